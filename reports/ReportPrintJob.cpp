/*
 * Prints the viewer's HTML either to a printer or to the shared PDF file. print() and saveAsPdf()
 * first prepare the output and stop if that fails; run() then builds the HTML, lets a
 * DocumentPrinter thread print it and checks the result. Only after run() reports success is
 * openPdf() called. The HTML, the printer and the worker all live on the calling thread's stack,
 * so run() must not return before the thread has ended.
 */
#include "ReportPrintJob.h"

#include "CAppContext.h"
#include "DocumentPrinter.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "PrintOutput.h"
#include "Progress.h"
#include "ReportViewer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QIODevice>
#include <QPrinter>
#include <QSettings>
#include <QTextDocument>
#include <QTextStream>
#include <QThread>
#include <QVariant>

namespace {

void printJobEvents(int times = 1)
{
    for (int i = 0; i < times; ++i) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

} // namespace

ReportPrintJob::ReportPrintJob(ReportViewer* viewer) : m_viewer(viewer) {}

QString ReportPrintJob::pdfPath()
{
    return PrintOutput::dataFilePath(QStringLiteral("report.pdf"));
}

QString ReportPrintJob::lockedText() const
{
    return tr("File [%1] is already opened, or locked. Please close this PDF file and print again.");
}

void ReportPrintJob::print()
{
    QPrinter printer(QPrinter::ScreenResolution);
    PrintOutput output(&printer);
    QSettings* settings = appSettings();
    bool ready = false;
    // PDF output is the default when the setting is missing.
    if (settings->value(QStringLiteral("ReportPrintToPDF"), 1).toBool()) {
        ErrorDialog tip(QStringLiteral("err_msg_2"), tr("Print to PDF"),
                        tr("Please change Report Printer settings from Settings dialog. Currently it is configured to "
                           "print to PDF file."),
                        CAppContext::instance()->mainWindow, false, false);
        tip.exec();
        // The file is prepared before the printer is pointed at it; a failure is remembered in
        // "ready" and ends the print below.
        ready = output.preparePdfFile(pdfPath(), true, lockedText());
        output.usePdfFile(pdfPath());
    } else {
        // No printer name, or no such printer here: the print goes to the file.
        ready = output.usePrinter(settings->value(QStringLiteral("reportPrinter")).toString(), pdfPath(), true,
                                  lockedText());
    }
    if (!ready) {
        return; // the old file stays, unopened: the warning has said why
    }
    if (run(printer, output, tr("Printing document, please wait..."), false)) {
        output.openPdf();
    }
}

void ReportPrintJob::saveAsPdf()
{
    QPrinter printer(QPrinter::ScreenResolution);
    PrintOutput output(&printer);
    if (!output.preparePdfFile(pdfPath(), true, lockedText())) {
        return;
    }
    output.usePdfFile(pdfPath());
    if (run(printer, output, tr("Generating PDF document, please wait..."), true)) {
        output.openPdf();
    }
}

bool ReportPrintJob::run(QPrinter& printer, PrintOutput& output, const QString& busyText, bool verbose)
{
    QString html;
    {
        // The stream's scope closes before the worker is given the text it wrote to.
        QTextStream stream(&html, QIODevice::ReadWrite);
        m_viewer->buildHtml(stream);
    }

    Progress busy(CAppContext::instance()->mainWindow, busyText, false);
    busy.show();
    printJobEvents();

    DocumentPrinter worker;
    // Must be false before start(): clearing it afterwards could overwrite the worker's own
    // signal, and the loop below would never end.
    worker.done = false;
    worker.verbose = verbose;
    worker.html = &html;
    worker.printer = &printer;
    worker.start(QThread::InheritPriority);
    while (!worker.done) {
        printJobEvents();
        // Waits at most 5 ms per round, so the busy window keeps painting without the loop
        // spinning at full speed.
        worker.wait(5);
    }
    // "done" can be set while the thread is still finishing. This wait lasts until it has ended;
    // only then may the document be deleted and the locals it uses go away.
    worker.wait();
    delete worker.document;
    printJobEvents(6);
    busy.hide();

    // The old file was removed before: a file standing there now is this print's.
    bool written = false;
    if (output.isPdf()) {
        const QFileInfo file(output.pdfPath());
        // An empty file counts as not written.
        written = file.isFile() && file.size() > 0;
    } else {
        written = printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
    }
    // The result is stored in the output before the caller goes on to openPdf().
    output.setWritten(written);
    if (!written) {
        output.reportNotOpened();
    }
    return written;
}
