#pragma once

#include <QCoreApplication>
#include <QString>

class Progress;
class QAbstractItemModel;
class QTableView;
class QTextStream;
class ReportViewer;

// The HTML document of what a report viewer shows: logo and company block,
// title and date, the blocks of the loaded report kind, the results table
// and, for the product list with stock details, the stock table. Every text
// taken from data or settings is escaped.
class ReportDocument
{
    // The texts belong to the viewer.
    Q_DECLARE_TR_FUNCTIONS(ReportViewer)

public:
    explicit ReportDocument(ReportViewer* viewer);

    // Writes the whole document to `out`, behind a busy window.
    void write(QTextStream& out);

    // The busy window's line count is refreshed (and events processed) once per this many rows.
    static constexpr int rowsPerRefresh = 200;

private:
    void writeHead(QTextStream& out);
    void writeKindBlocks(QTextStream& out);
    void writeFinancial(QTextStream& out);
    // The table's visible columns in model order: header texts from `source`,
    // cells through the view's own (sorting) model.
    void writeTable(QTextStream& out, QTableView* view, QAbstractItemModel* source, Progress& busy);
    QString labelText(const char* objectName) const;
    // The label's amount through moneyText.
    QString amountText(const char* objectName) const;
    // A shown amount, escaped, with the currency sign; a figure that could
    // not be read stands alone.
    QString moneyText(const QString& shown) const;
    // The same with `sign` in place of the currency sign (none when empty).
    static QString moneyText(const QString& shown, const QString& sign);
    // A heading with its figure placed inside the heading's block.
    static QString withFigure(QString heading, const QString& figure);

    ReportViewer* m_viewer;
    QString m_currency;
};
