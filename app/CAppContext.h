#pragma once

#include "ColumnChoice.h"

#include <QString>

#include <list>
#include <vector>

class MainWindow;
class QLocale;
class QSettings;
class QTableView;
class QTextStream;
class QWidget;

// The one application context of the process: settings store, operating mode,
// locale, date and time formats, theme, main window and the logged-in session.
// Used from the GUI thread only; worker threads open a store of their own.
class CAppContext
{
public:
    static CAppContext* instance();

    QString dateFormat() const;
    QString timeFormat() const;
    // Re-read "DATE_FORMAT" / "time_format" after the settings dialog stored a choice.
    void loadDateFormat();
    void loadTimeFormat();
    // Sets `locale` from "locale_lang_index", in place: holders keep it.
    void reloadLocale();
    // The locale of a "locale_lang_index": 1 English/United States, any other
    // number that language of the toolkit with any country.
    static QLocale localeForIndex(int index);
    QString theme() const;
    // Fills in "DEFAULT USER" when nobody is named yet.
    QString userName();
    QString userRole() const;
    QString currentLoginLogId() const;
    bool hasPermission(int moduleId) const;
    void setModulePermissions(std::list<int> ids);
    // Select-list term formatting a date column by "DATE_FORMAT" in the SQL
    // dialect of `databaseType`; column and alias are fixed names, never user text.
    QString sqlDateFormatExpression(QString column, QString alias) const;

    // The Export action of a table screen: asks for a folder and writes the
    // view's visible columns to "<title>_data_export_<yyMMdd_hh_mm_ss>.csv" there.
    void exportTableToCsv(QString title, QTableView* view, QWidget* parent);
    // Writes the header and every row of the view, in the view's order, with
    // the delimiter of "delimiter" (0 comma, 1 semicolon, 2 tab).
    void writeModelAsCsv(QTextStream* stream, QTableView* view);

    // Rounding of amounts to `decimals` places (negative: tens, hundreds, ...).
    // The sign is kept; a scaled value within 1e-9 of an integer counts as that integer.
    static double roundUp(double value, int decimals);      // away from zero
    static double roundNearest(double value, int decimals); // halves away from zero
    static double roundDown(double value, int decimals);    // toward zero

    MainWindow* mainWindow = nullptr;
    QString loginName;
    QString roleId = QStringLiteral("-1");
    QString loginLogId;
    QString roleName;
    std::list<int> modulePermissions;
    QString timeFormatString;
    QString dateFormatString;
    QLocale* locale = nullptr;
    std::vector<ColumnChoice> salesTableColumns;
    std::vector<ColumnChoice> saleItemsTableColumns;
    std::vector<ColumnChoice> inventoryTableColumns;
    std::vector<ColumnChoice> productsTableColumns;
    std::vector<ColumnChoice> productStockTableColumns;
    std::vector<ColumnChoice> reportTableColumns;
    QString themeName = QStringLiteral("light");
    int databaseType = 1;
    QSettings* settings = nullptr;

private:
    CAppContext();
    ~CAppContext();
    CAppContext(const CAppContext&) = delete;
    CAppContext& operator=(const CAppContext&) = delete;

    QString sqlDateFormat() const;
};

// The settings store of the process (GUI thread only; worker threads open their own).
inline QSettings* appSettings()
{
    return CAppContext::instance()->settings;
}

// Style sheet of the yellow search line edits.
QString searchEditStyleSheet();
