/*
 * Writes the report that the viewer currently shows as one HTML page, taking settings, labels and
 * table models from the viewer. The page is built strictly in order: head, the blocks that belong
 * to the kind of report, the results table and, for report type 1, the stock details. Rows must be
 * loaded before their table is written, and the currency sign must be read before any amount.
 * Texts from settings, labels and cells are escaped before they enter the markup, while a progress
 * window is kept painted.
 */
#include "ReportDocument.h"

#include "ReportViewer.h"
#include "ui_ReportViewer.h"

#include "CAppContext.h"
#include "FinancialSums.h"
#include "MainWindow.h"
#include "Progress.h"
#include "ReportType.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLineEdit>
#include <QModelIndex>
#include <QRadioButton>
#include <QSettings>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTextStream>
#include <QVariant>

#include <vector>

namespace {

// Lets windows repaint during the work. User input stays queued, so a click can't change the
// viewer while its contents are being written.
void documentEvents(int times = 1)
{
    for (int i = 0; i < times; ++i) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

QString escapedText(const QString& text)
{
    return text.toHtmlEscaped();
}

// The model that holds a table's rows: the proxy's source, or the view's own model.
QAbstractItemModel* documentSource(QAbstractItemModel* shown)
{
    // A proxy without a source counts as the model itself.
    auto* proxy = qobject_cast<QAbstractProxyModel*>(shown);
    return proxy && proxy->sourceModel() ? proxy->sourceModel() : shown;
}

// Every row, also beyond what the table has loaded. A query model that never
// had a query claims more rows for ever: stop when a fetch brings none.
void fetchEveryRow(QAbstractItemModel* model)
{
    while (model->canFetchMore(QModelIndex())) {
        const int before = model->rowCount();
        model->fetchMore(QModelIndex());
        if (model->rowCount() == before) {
            break;
        }
    }
}

} // namespace

ReportDocument::ReportDocument(ReportViewer* viewer) : m_viewer(viewer) {}

// Sets m_currency first, because the amount helpers below put it in front of figures. The caller
// owns the stream; a failed write is not reported here.
void ReportDocument::write(QTextStream& out)
{
    QSettings* settings = appSettings();
    m_currency = escapedText(settings->value(QStringLiteral("CURRENCY_SYMBOL"), QStringLiteral("$")).toString());

    Progress busy(CAppContext::instance()->mainWindow, QString(), false);
    busy.show();

    // The table is written from the rows the model holds at that moment, so rows not yet loaded
    // would be absent from the page.
    fetchEveryRow(m_viewer->resultsModel);

    writeHead(out);
    writeKindBlocks(out);
    writeTable(out, m_viewer->ui->tableViewItems, m_viewer->resultsModel, busy);

    QTableView* details = m_viewer->ui->tableViewInventory;
    // The stock table goes out for report type 1 alone, and just when a model has been set on its
    // view.
    if (reportType == 1 && details->model()) {
        // Loading is asked of the model behind a proxy, which also supplies the headings; the rows
        // are still read through the view's model, in its order.
        QAbstractItemModel* stock = documentSource(details->model());
        fetchEveryRow(stock);
        out << "<br>" << "<h3>" << tr("Stock details for selected product : ") << "</h3>" << "<br>";
        writeTable(out, details, stock, busy);
    }

    out << "</body>\n</html>\n";
    // Several rounds, as handling one event can post others.
    documentEvents(5);
    busy.hide();
}

// Writes everything up to the date line and leaves the body open; write() closes it. Logo and
// company details depend on separate viewer settings, so either can appear without the other.
void ReportDocument::writeHead(QTextStream& out)
{
    QSettings* settings = appSettings();
    const QString name =
        settings->value(QStringLiteral("REPORT_COMPANY_NAME"), QStringLiteral("My Company")).toString();
    // Escaped first, so only the line breaks become markup.
    QString address = escapedText(settings
                                      ->value(QStringLiteral("REPORT_COMPANY_ADDRESS"),
                                              QStringLiteral("Street Line \nPost Code\nCity Name"))
                                      .toString());
    address.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    const QString phone =
        settings->value(QStringLiteral("REPORT_PHONE_NUMBER"), QStringLiteral("Ph: 111-222-333")).toString();
    const QString title = escapedText(m_viewer->reportTitle);

    out << "<html>\n<head>\n<meta Content=\"Text/html; charset=Windows-1251\">\n";
    out << QStringLiteral("<title>%1</title>\n").arg(title);
    out << "</head>\n<body bgcolor=#ffffff link=#5000A0>\n";
    if (m_viewer->printCompanyLogo) {
        out << QStringLiteral("<img src=\"%1\" alt=\"Logo\" align=\"left\" width=\"%2\" height=\"%3\">")
                   .arg(escapedText(m_viewer->logoFile))
                   .arg(m_viewer->logoWidth)
                   .arg(m_viewer->logoHeight);
    }
    out << QStringLiteral("<H1 align=\"right\">%1</H1>").arg(title) << "<br><br>";
    if (m_viewer->printCompanyInfo) {
        const QString block = QStringLiteral("<div align=\"left\"><H3>%1</H3></div>");
        out << block.arg(escapedText(name)) << block.arg(address) << block.arg(escapedText(phone));
    }
    out << QStringLiteral("<div align=\"right\"><b>Date: </b>%1</div><br>")
               .arg(escapedText(m_viewer->ui->labelDate->text()));
}

// The tests are independent of one another, so more than one block can be written, in this order.
// A report that meets none of them goes straight from the head to its table.
void ReportDocument::writeKindBlocks(QTextStream& out)
{
    Ui::ReportViewer* ui = m_viewer->ui;
    CAppContext* context = CAppContext::instance();
    // Writes start and end of the period on one line in the application's formats; the times are
    // added on request, and the work hours report leaves them out.
    const auto period = [&](const char* from, const char* to, bool withTimes) {
        QString start = m_viewer->startDate.toString(context->dateFormat());
        QString end = m_viewer->endDate.toString(context->dateFormat());
        if (withTimes) {
            start += QLatin1Char(' ') + m_viewer->startTime.toString(context->timeFormat());
            end += QLatin1Char(' ') + m_viewer->endTime.toString(context->timeFormat());
        }
        // Both values go into one arg() call: a place marker inside a value would be replaced by a
        // second call.
        out << QStringLiteral("<br><b>%1 :</b> %2&nbsp;&nbsp;&nbsp;&nbsp;").arg(QLatin1String(from), escapedText(start))
            << QStringLiteral("<b>%1 :</b> %2").arg(QLatin1String(to), escapedText(end));
    };
    // The time log and the work hours name the chosen user, or all users.
    const auto userHeading = [&](const QString& forUser, const QString& forAll) {
        // An index of -1 means that no user is selected; the heading then names all users,
        // followed by whatever text the box holds.
        const bool chosen = ui->comboBoxVendors->currentIndex() != -1;
        out << "<div align=\"left\">" << "<br><br><b>" << (chosen ? forUser : forAll)
            << escapedText(ui->comboBoxVendors->currentText()) << "</b><br><br>" << "</div>";
    };

    if (m_viewer->stockValueMode) {
        out << QStringLiteral("<div align=\"left\">STOCK COUNT : %1</div><br>")
                   .arg(escapedText(ui->lineStockCount->text()));
        // The empty sign leaves the stock value without the currency, unlike the other amounts.
        out << QStringLiteral("<div align=\"left\">STOCK VALUE : %1</div><br>")
                   .arg(moneyText(ui->lineTotalPurchaseValue->text(), QString()));
        out << QStringLiteral("<div align=\"left\">CATEGORY : %1</div><br>")
                   .arg(escapedText(ui->comboBoxVendors->currentText()));
    }
    if (m_viewer->expensesShown) {
        period("START DATE", "END DATE", true);
        out << "<div align=\"left\">" << "<br><br>" << tr("Total Expenses : ")
            << moneyText(ui->lineTotalExpensesSummary->text()) << "<br><br>" << "</div>";
    }
    if (reportType == 9) {
        period("START TIME", "END TIME", true);
        userHeading(tr("Time Log Report for User Name : "), tr("Time Log Report for all users : "));
    }
    if (reportType == 10) {
        period("START DATE", "END DATE", false);
        userHeading(tr("Work Hours Report for User Name : "), tr("Work Hours Report for all users : "));
    }
    if (m_viewer->financialReport) {
        period("START DATE", "END DATE", true);
        writeFinancial(out);
    }
}

// Looks the label up by object name among the viewer's descendants. An unknown name gives an empty
// text, so a renamed label leaves a gap in the page instead of an error.
QString ReportDocument::labelText(const char* objectName) const
{
    auto* label = m_viewer->findChild<QLabel*>(QLatin1String(objectName));
    return label ? escapedText(label->text()) : QString();
}

// Like labelText(), but with the currency sign. A missing label gives an empty text and not a lone
// sign.
QString ReportDocument::amountText(const char* objectName) const
{
    auto* label = m_viewer->findChild<QLabel*>(QLatin1String(objectName));
    return label ? moneyText(label->text()) : QString();
}

// Uses the currency that write() has stored, so it must not be called before that.
QString ReportDocument::moneyText(const QString& shown) const
{
    return moneyText(shown, m_currency);
}

// A figure that could not be read keeps its replacement text without a sign. Otherwise "12.50"
// with the sign "$" becomes "$12.50". The sign is not escaped here, so callers must pass it
// escaped, as m_currency is.
QString ReportDocument::moneyText(const QString& shown, const QString& sign)
{
    if (shown == FinancialSums::notAvailable()) {
        return escapedText(shown);
    }
    return sign + escapedText(shown);
}

// Puts the figure before the last closing tag: "<h3>Total: </h3>" and "$5" give "<h3>Total:
// $5</h3>". A translated heading may lack the tag; the figure is then added at the end, so it is
// not lost.
QString ReportDocument::withFigure(QString heading, const QString& figure)
{
    const int end = heading.lastIndexOf(QLatin1String("</h3>"));
    return end < 0 ? heading + figure : heading.insert(end, figure);
}

// Prints the figures as the labels show them and calculates nothing, so page and screen agree. The
// summary part depends on its group box, the heading for the grouping on the chosen radio button.
void ReportDocument::writeFinancial(QTextStream& out)
{
    Ui::ReportViewer* ui = m_viewer->ui;
    // Asks whether the group would be seen if the viewer were, so the result doesn't depend on the
    // viewer being open on the screen.
    if (ui->group_summary->isVisibleTo(m_viewer)) {
        const QString tax = escapedText(m_viewer->taxName);
        out << "<br><br>" << "<h3>" << tr("Sales Summary : ") << "</h3>";
        out << "<br>" << tr("Total Sales : ") << amountText("labelTotalSales");
        out << "<br><br>" << tr("Total Items Sold : ") << labelText("labelItemsSold");
        out << "<br><br>" << tr("Total Purchase Cost (for sold items) : ") << amountText("labelPurchaseCost");
        // Without tax the line is left out for sales and returns alike, rather than shown as zero.
        if (m_viewer->taxEnabled) {
            out << "<br><br>" << tr("Total %1 (for sold items): ").arg(tax) << amountText("labelEditSalesTax");
        }
        out << "<br><br>" << tr("Total Discount (for sold items): ") << amountText("labelDiscount");
        out << "<br><br>" << "<h3>" << tr("Returns Summary : ") << "</h3>";
        out << "<br>" << tr("Total Returns : ") << amountText("labelTotalReturns");
        out << "<br><br>" << tr("Total Items Returned : ") << labelText("labelItemsReturned");
        out << "<br><br>" << tr("Total Purchase Cost (for returned items) : ") << amountText("labelPurchaseCost_return");
        if (m_viewer->taxEnabled) {
            out << "<br><br>" << tr("Total %1 (for returned items): ").arg(tax) << amountText("labelEditSalesTax_return");
        }
        out << "<br><br>" << tr("Total Discount (for returned items) : ") << amountText("labelDiscount_return");
        // Each figure inside its heading's block: a page never ends between the two.
        out << "<br>"
            << withFigure(tr("<h3 style='display-inline'>Total Adjustments: </h3>"),
                          amountText("labelEditAdjustments"));
        out << "<br>"
            << withFigure(tr("<h3 style='display-inline'>Total Received Amount: </h3>"),
                          amountText("label_total_recieved_amount"));
        out << "<br>"
            << withFigure(tr("<h3 style='display-inline'>Total Pending Amount: </h3>"),
                          amountText("label_total_pending_amount"));
        out << "<br>"
            << withFigure("<h3>" + tr("Net Sales (Sales - Adjustments - Returns) : ") + "</h3>",
                          amountText("labelNetSales"));
        out << "<br>"
            << withFigure("<h3>" + tr("Gross Profit (Net Sales - Net Purchase Cost) : ") + "</h3>",
                          amountText("label_gross_profit"));
        out << "<br><br><br><br>" << "<br><br><br><br><br>";
    }

    // Returns and sales share the same groupings, so the heading is put together from two parts,
    // such as "RETURNS" and " GROUPED BY USER".
    const QString word = ui->checkViewReturns->isChecked() ? tr("RETURNS") : tr("SALES");
    QString grouping;
    if (ui->radioDate->isChecked()) {
        grouping = tr(" GROUPED BY DATE");
    } else if (ui->radioCustomer->isChecked()) {
        grouping = tr(" GROUPED BY CUSTOMER");
    } else if (ui->radioProduct->isChecked()) {
        grouping = tr(" GROUPED BY PRODUCT");
    } else if (ui->radioUser->isChecked()) {
        grouping = tr(" GROUPED BY USER");
    } else if (ui->radioSalesCategory->isChecked()) {
        grouping = tr(" GROUPED BY CATEGORY");
    }
    // With none of the listed buttons checked, the table gets no heading of its own.
    if (!grouping.isEmpty()) {
        out << "<h3>" << word << grouping << "</h3>";
    }
    out << "<br>";
}

// Column count and headings come from `source`, cell texts from the view's model. This keeps the
// view's sorting and filtering, but it needs the same column numbers in both models.
void ReportDocument::writeTable(QTextStream& out, QTableView* view, QAbstractItemModel* source, Progress& busy)
{
    QAbstractItemModel* shown = view->model();
    const int columns = source->columnCount();
    // Collects the visible columns once, so headings and cells leave out the same ones and stay
    // aligned. If column 1 of 4 is hidden, the list is 0, 2, 3.
    std::vector<int> printed;
    for (int column = 0; column < columns; ++column) {
        if (!view->isColumnHidden(column)) {
            printed.push_back(column);
        }
    }

    out << "<table width=100% border=1 cellspacing=0 cellpadding=3>\n" << "<thead><tr bgcolor=#ffff7f>";
    for (int column : printed) {
        out << "<th>" << escapedText(source->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) << "</th>";
    }
    out << "</tr></thead>\n";

    // A view without a model gives a table with headings and no rows.
    const int rows = shown ? shown->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        // A long report keeps the window painted without paying for events on every row.
        if (row % rowsPerRefresh == 0) {
            busy.setText(tr("Processing line %1 of %2 for printing...").arg(row).arg(rows));
            documentEvents();
        }
        out << "<tr>";
        for (int column : printed) {
            // The display role gives the formatted text seen on the screen. Line breaks and runs
            // of blanks become single blanks, and a text of blanks alone becomes empty.
            const QString text = shown->index(row, column).data(Qt::DisplayRole).toString().simplified();
            // An empty cell gets a fixed space, since some HTML renderers draw no border around a
            // cell without content.
            out << "<td bkcolor=0>" << (text.isEmpty() ? QStringLiteral("&nbsp;") : escapedText(text)) << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</table>\n";
}
