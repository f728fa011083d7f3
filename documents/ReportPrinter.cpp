/*
 * Prints the contents of a table view as a list, on a printer or into a PDF file. printTable
 * settles the columns and the target, has buildHtml turn the view into one HTML text, and hands
 * that text to a DocumentPrinter thread. The HTML is built before the thread starts, so the view
 * and its models are read only on the calling thread. Meanwhile the caller keeps processing events
 * so that the progress window stays alive. A PDF is then judged by the file found on disk, and
 * PrintOutput carries the target and that result.
 */
#include "ReportPrinter.h"

#include "CAppContext.h"
#include "DocumentPrinter.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "PrintOutput.h"
#include "Progress.h"
#include "Selector.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QSettings>
#include <QTableView>
#include <QTextDocument>
#include <QTextStream>
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLatin1Char>
#include <QModelIndex>
#include <QThread>
#include <QWidget>
#include <QVariant>

namespace {

// The waiting loops keep windows repainting but hold back clicks and keys, so the user cannot
// start another print halfway through.
constexpr auto kNoInput = QEventLoop::ExcludeUserInputEvents;

void processEvents(int times = 1)
{
    for (int i = 0; i < times; ++i) {
        QCoreApplication::processEvents(kNoInput);
    }
}

// The model that holds the table's rows: the proxy's source, or the view's
// own model when it is not a proxy.
QAbstractItemModel* dataModel(QAbstractItemModel* shown)
{
    auto* proxy = qobject_cast<QAbstractProxyModel*>(shown);
    return proxy && proxy->sourceModel() ? proxy->sourceModel() : shown;
}

void setBusyText(Progress& busy, const QString& text)
{
    // The label is searched by type; a window without one is left unchanged.
    if (auto* label = busy.findChild<QLabel*>()) {
        label->setText(text);
    }
}

} // namespace

ReportPrinter::ReportPrinter(QWidget* parent) : QObject(parent), parentWidget(parent) {}

ReportPrinter::~ReportPrinter() = default;

// Rows and cell texts come from the model the view shows, so its sorting and filtering carry over
// to the print, while headings come from the source model. Both are addressed with the same column
// numbers, so a proxy has to keep the source's columns in place.
void ReportPrinter::buildHtml(QString title, QTextStream* out, QTableView* view,
                              const std::vector<ColumnChoice>& choices, QString line1, QString line2)
{
    QSettings* settings = appSettings();
    const QString companyName = settings->value("REPORT_COMPANY_NAME", "My Company").toString();
    const QString address = settings->value("REPORT_COMPANY_ADDRESS", "Street Line \nPost Code\nCity Name").toString();
    const QString phone = settings->value("REPORT_PHONE_NUMBER", "Ph: 111-222-333").toString();
    QString logoPath = settings->value("REPORT_COMPANY_LOGO").toString();
    if (logoPath.isEmpty()) {
        logoPath = QStringLiteral(":/resources/images/logos/sample_logo.png");
    }
    const int sizeFactor = settings->value("logoSizeLarge", 20).toInt();

    int logoWidth = 0;
    int logoHeight = 0;
    const QImage logo(logoPath);
    if (!logo.isNull() && sizeFactor != 0) {
        // Six pixels per unit of the setting: 20 gives 60 / 0.5 = 120 wide, and a logo of 400 by
        // 100 becomes 30 high.
        const int width = int(60.0 / (10.0 / sizeFactor));
        const int height = int(logo.height() * (double(width) / logo.width()));
        // Only the size of the scaled image is used; the page refers to the original file and
        // states this width and height.
        const QImage scaled = logo.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        logoWidth = scaled.width();
        logoHeight = scaled.height();
    }

    Progress busy(CAppContext::instance()->mainWindow, QString(), false);
    busy.show();

    QAbstractItemModel* shown = view->model();
    QAbstractItemModel* source = dataModel(shown);
    // Models may load their rows in portions, and the row count below would miss those not fetched
    // yet.
    while (source->canFetchMore(QModelIndex())) {
        source->fetchMore(QModelIndex());
    }
    const int rows = shown->rowCount();
    const int columns = source->columnCount();

    std::vector<int> printed;
    for (int i = 0; i < columns; ++i) {
        // An empty list of choices prints all visible columns. Otherwise a column needs its tick,
        // and a hidden one stays out even when ticked.
        const bool chosen = choices.empty() || (size_t(i) < choices.size() && choices[size_t(i)].checked);
        if (!view->isColumnHidden(i) && chosen) {
            printed.push_back(i);
        }
    }

    const auto escape = [](const QString& text) { return text.toHtmlEscaped(); };
    QString escapedAddress = escape(address);
    // Done after escaping, or the inserted break tags would be escaped too and appear as text.
    escapedAddress.replace(QLatin1Char('\n'), QStringLiteral("<br>"));

    QTextStream& html = *out;
    html << "<html>\n<head>\n<meta Content=\"Text/html; charset=Windows-1251\">\n";
    html << QStringLiteral("<title>%1</title>\n").arg(escape(title));
    html << "</head>\n<body bgcolor=#ffffff link=#5000A0>\n";
    html << QStringLiteral("<img src=\"%1\" alt=\"Logo\" align=\"left\" width=\"%2\" height=\"%3\">")
                .arg(escape(logoPath))
                .arg(logoWidth)
                .arg(logoHeight);
    html << QStringLiteral("<H1 align=\"right\">%1</H1>").arg(escape(title));
    html << "<br><br>";
    const QString leftBlock = QStringLiteral("<div align=\"left\"><H3>%1</H3></div>");
    html << leftBlock.arg(escape(companyName));
    html << leftBlock.arg(escapedAddress);
    html << leftBlock.arg(escape(phone));
    html << QStringLiteral("<div align=\"right\"><H3>%1: %2</H3></div><br>")
                .arg(escape(tr("Date")), escape(QDate::currentDate().toString(CAppContext::instance()->dateFormat())));
    if (!line1.isEmpty()) {
        html << leftBlock.arg(escape(line1));
    }
    if (!line2.isEmpty()) {
        html << leftBlock.arg(escape(line2));
    }
    html << "<br>";
    html << "<table width=100% border=1 cellspacing=0 cellpadding=3>\n";
    html << "<thead><tr bgcolor=#ffff7f>";
    for (int column : printed) {
        html << QStringLiteral("<th>%1</th>").arg(escape(source->headerData(column, Qt::Horizontal).toString()));
    }
    html << "</tr></thead>\n";

    for (int r = 0; r < rows; ++r) {
        setBusyText(busy, tr("Processing line %1 of %2 for printing...").arg(r).arg(rows));
        // Without this the progress window would not repaint, as the loop keeps the GUI thread
        // busy.
        processEvents();
        html << "<tr>";
        for (int column : printed) {
            // Line breaks and runs of spaces shrink to one space. An empty cell gets a
            // non-breaking space so that it still has content to be laid out.
            const QString text = shown->index(r, column).data(Qt::DisplayRole).toString().simplified();
            html << QStringLiteral("<td bkcolor=0>%1</td>").arg(text.isEmpty() ? QStringLiteral("&nbsp;") : escape(text));
        }
        html << "</tr>\n";
    }
    html << "</table>\n</body>\n</html>\n";

    processEvents(5);
    busy.hide();
}

void ReportPrinter::printTable(const QString& title, QTableView* view, bool askColumns, bool toPdf, QString line1,
                               QString line2)
{
    if (!view || !view->model()) {
        return;
    }
    QAbstractItemModel* shown = view->model();
    std::vector<ColumnChoice> choices;
    for (int i = 0; i < shown->columnCount(); ++i) {
        // The position in choices is the column number, which buildHtml relies on; the ticks start
        // from what the view shows.
        choices.push_back({shown->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), !view->isColumnHidden(i)});
    }
    if (askColumns) {
        Selector chooser(parentWidget);
        chooser.setColumns(&choices);
        chooser.exec();
        // Leaves before a printer is set up or the old PDF file is touched.
        if (chooser.cancelled) {
            return;
        }
    }

    QPrinter printer(QPrinter::ScreenResolution);
    PrintOutput output(&printer);
    const QString pdfPath = PrintOutput::dataFilePath(QStringLiteral("report.pdf"));
    const QString lockedText =
        tr("File [%1] is already opened, or locked. Please close this PDF file and print again.");
    QSettings* settings = appSettings();
    // False when an old file could not be removed (open in a viewer).
    bool replaced = true;
    // An explicit PDF request bypasses the printer setting and its tip.
    if (toPdf) {
        replaced = output.preparePdfFile(pdfPath, true, lockedText);
        output.usePdfFile(pdfPath);
    } else if (settings->value("ReportPrintToPDF", 1).toBool()) {
        ErrorDialog tip(QStringLiteral("err_msg_2"), tr("Print to PDF"),
                        tr("Please change Report Printer settings from Settings dialog. Currently it is configured to "
                           "print to PDF file."),
                        CAppContext::instance()->mainWindow, false, false);
        tip.exec();
        replaced = output.preparePdfFile(pdfPath, true, lockedText);
        output.usePdfFile(pdfPath);
    } else {
        // The PDF path is passed along because the output can still end up in the file; that is
        // why isPdf, not toPdf, decides after printing.
        output.usePrinter(settings->value("reportPrinter").toString(), pdfPath, true, lockedText);
    }

    // The worker gets only a pointer to this string, so it has to outlive the thread.
    QString html;
    {
        // The stream ends with its block, so no text is left in its buffer when the worker reads
        // the string.
        QTextStream stream(&html);
        buildHtml(title, &stream, view, choices, line1, line2);
    }

    Progress busy(parentWidget, tr("Printing document, please wait..."), false);
    busy.show();
    processEvents();

    // One second of slack for file systems that store times coarsely: with a start at 12:00:05.2,
    // a file stamped 12:00:05.0 still counts as new.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    DocumentPrinter worker;
    // The fields are set before start, because the thread may read them from then on.
    worker.done = false;
    worker.verbose = false;
    worker.html = &html;
    worker.printer = &printer;
    worker.start(QThread::InheritPriority);
    while (!worker.done) {
        processEvents();
        // Waits up to 5 ms a round, so the loop neither spins at full load nor freezes the
        // progress window.
        worker.wait(5);
    }
    // done may turn true before the thread has ended, and destroying a QThread that still runs
    // aborts the program.
    worker.wait();
    processEvents(6);
    busy.hide();

    // A PDF counts as printed only when this print wrote it: the old file was
    // removed before, so a new one must stand there now.
    if (output.isPdf()) {
        const QFileInfo written(output.pdfPath());
        output.setWritten(replaced && written.isFile() && written.size() > 0 && written.lastModified() >= started);
        if (!output.succeeded()) {
            output.reportNotOpened();
        }
        output.openPdf();
    }

    // The document is freed here, not by the worker, and only after the thread that used it has
    // ended.
    delete worker.document;
}
