#pragma once

#include "CorvaloDialog.h"

#include <QDate>
#include <QPoint>
#include <QString>
#include <QTime>
#include <QVariantMap>

class QShowEvent;
class QSqlDatabase;
class QSqlQueryModel;
class QSqlTableModel;
class QTableView;
class QTextStream;
class StockModel;

namespace Ui {
class ReportViewer;
}

// The one dialog every report is shown in: logo and heading, the period, a
// results table formatted by report type, the sales summary and the filter
// and option boxes of the different report kinds. Callers write the public
// members, call setPeriod and one mode operation, then exec() it.
class ReportViewer : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit ReportViewer(QWidget* parent);
    ~ReportViewer() override;

    Ui::ReportViewer* ui;
    QString reportTitle;
    QString reportSql;
    // Values of the named placeholders of reportSql; empty for a plain text.
    QVariantMap reportBindings;
    bool financialReport = false;
    QDate startDate;
    QDate endDate;
    QTime startTime;
    QTime endTime;
    bool expensesShown = false;
    QString purchaseOrderId = QStringLiteral("-1");
    QString logoPath;
    int logoSize = 20;
    int logoWidth = 0;
    int logoHeight = 0;
    QString logoFile;
    QString taxName;
    int decimalPlaces = 2;
    bool printCompanyInfo = true;
    bool printCompanyLogo = true;
    bool subItemsMode = true;
    bool stockValueMode = false;
    QSqlQueryModel* resultsModel = nullptr;
    bool taxEnabled = true;
    bool tableColumnsChanged = false;
    bool detailsColumnsChanged = false;

    void setPeriod(QTime startTime, QTime endTime, QDate startDate, QDate endDate);

    void loadColumnConfig(QString tableName);
    void saveColumnConfig(QString tableName);
    void applyTableColumnVisibility();
    void applyDetailsColumnVisibility();

    // Sales mode.
    void setReturnsSummary(QString totalReturns, QString purchaseCost, QString discount, QString salesTax,
                           QString itemsReturned);
    void showSales();
    void setSalesSummary(QString totalSales, QString purchaseCost, QString discount, QString salesTax,
                         QString itemsSold, QString itemsReturned);
    void updatePaymentTotals();

    // Expenses, time log, work hours, stock lists and the purchase order.
    void showExpenses();
    void updateExpenseTotal();
    void showTimeLog();
    void showWorkHours();
    void loadReport(bool stockValue, bool withStockDetails);
    void setPurchaseOrderId(QString id);

    // A statement that fills a list or a figure failed: the driver's text goes
    // to the debug output and the user gets one warning per report (before
    // the viewer runs) or per view change (over the viewer).
    void noteReadFailure(const QString& driverText);

    // The column tip, 500 ms after construction.
    void on_ShowMessage();

    // The printed document of what the viewer shows.
    void buildHtml(QTextStream& out);

public slots:
    void on_buttonClose_clicked();
    void on_radioProduct_toggled(bool checked);
    void on_radioCustomer_toggled(bool checked);
    void on_radioUser_toggled(bool checked);
    void on_radioDate_toggled(bool checked);
    void on_pushAddToPurchaseOrder_clicked();
    void on_radioIndividualExpenses_toggled(bool checked);
    void on_radioCategory_toggled(bool checked);
    void on_radioDate_2_toggled(bool checked);
    void on_comboBoxVendors_currentIndexChanged(int index);
    void on_checkEnableSorting_toggled(bool checked);
    void on_radioSalesCategory_toggled(bool checked);
    void on_group_summary_toggled(bool checked);
    void ShowContextMenuOnTable(QPoint pos);
    void ShowContextMenuOnDetailsTable(QPoint pos);
    void on_checkViewReturns_toggled(bool checked);
    void on_tabWidget_currentChanged(int index);
    void OnProductSeleted();
    void on_push_delete_user_log_clicked();
    void on_buttonPrint_clicked();
    void on_pushPrintToPDF_clicked();
    void on_pushExport_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Prepares `sql`, binds `bindings`, runs it on `db` and hands the query to
    // resultsModel; it becomes the current query (run again after deletes).
    bool runResults(const QString& sql, const QVariantMap& bindings, const QSqlDatabase& db);
    // The first value of a bound statement; invalid, `ok` false and the
    // failure noted on error.
    QVariant sumOf(const QString& sql, const QVariantMap& bindings, const QSqlDatabase& db, bool* hasRow = nullptr,
                   bool* ok = nullptr);
    void runGrouping(int type);
    // The stock count and purchase value of the stock-value report.
    void showStockTotals(const QString& countSql, const QString& valueSql, const QVariantMap& bindings);
    void runExpenseView(int view);
    void loadUsers(int type);
    void startViewChange();
    QString periodStartText() const;
    QString periodEndText() const;
    QString money(double value) const;
    // The number a summary label shows; `available` false when the label
    // shows no figure (one that could not be read).
    double labelNumber(const QString& objectName, bool* available) const;

    QString currentSql;
    QVariantMap currentBindings;
    bool currentOnSales = false;
    QSqlTableModel* filterModel = nullptr;
    StockModel* stockModel = nullptr;
    bool failureShownBeforeRun = false;
    bool failureShownThisChange = false;
};
