// The outputs of the report engine: PDF files, printers and the print preview.
#include "ReportEngine.h"

#include "CAppContext.h"
#include "ErrorDialog.h"
#include "PrintOutput.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <QIcon>
#include <QLatin1String>
#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QVariant>

namespace {
// Two names, so that a secondary print does not land on the file of the other outputs.
const QString PDF_PRINT = QStringLiteral("pdf_print.pdf");
const QString PDF_PRINT_SECONDARY = QStringLiteral("pdf_print_secondary.pdf");
}

QString ReportEngine::lockedFileText()
{
    // The %1 stays unfilled here; the text goes to PrintOutput together with the path.
    return tr("File [%1] is already opened, or locked. Please close this PDF file and print again.");
}

// Adds to the margin already set instead of replacing it: 5 mm with 20 added become 25 mm, and a
// second call on the same printer would add again.
void ReportEngine::addLeftMargin(QPrinter* printer, double millimetres)
{
    QMarginsF margins = printer->pageLayout().margins(QPageLayout::Millimeter);
    margins.setLeft(margins.left() + millimetres);
    printer->setPageMargins(margins, QPageLayout::Millimeter);
}

bool ReportEngine::printToPdf(QString fileName, bool openAfterPrinting, bool secondary)
{
    // A given name wins over secondary, which only picks between the default names.
    const QString path = PrintOutput::dataFilePath(!fileName.isEmpty() ? fileName
                                                   : secondary          ? PDF_PRINT_SECONDARY
                                                                        : PDF_PRINT);
    QPrinter printer(QPrinter::HighResolution);
    PrintOutput output(&printer);
    output.preparePdfFile(path, true, lockedFileText());
    output.usePdfFile(path);
    addLeftMargin(&printer, 20);
    if (!renderToOutput(&printer, output)) {
        return false;
    }
    if (openAfterPrinting) {
        output.openPdf();
    }
    return true;
}

bool ReportEngine::printToPrinter(int printerKind)
{
    if (printerKind == 0) {
        return printToConfiguredPrinter(
            QStringLiteral("ReceiptPrintToPDF"), QStringLiteral("err_msg_1"), tr("Print to PDF"),
            tr("Please change Point of Sale printer settings from Settings dialog. Currently it is configured to "
               "print to PDF file."),
            PDF_PRINT, QStringLiteral("receiptPrinter"));
    }
    return printToConfiguredPrinter(
        QStringLiteral("ReportPrintToPDF"), QStringLiteral("err_msg_2"), tr("Print to PDF"),
        tr("Please change Report printer settings from Settings dialog. Currently it is configured to print to PDF "
           "file."),
        PDF_PRINT, QStringLiteral("reportPrinter"));
}

bool ReportEngine::printToSecondaryPrinter()
{
    return printToConfiguredPrinter(
        QStringLiteral("SecondaryPrintToPDF"), QStringLiteral("err_msg_47"), tr("Secondary Print to PDF"),
        tr("Please change Secondary Point of Sale printer settings from Settings dialog. Currently it is configured "
           "to print to PDF file."),
        PDF_PRINT_SECONDARY, QStringLiteral("secondaryPrinter"));
}

// Common path of the printer outputs: the two keys name the settings to read, and the tip texts
// fill the dialog shown when the PDF switch is on. The target has to be settled, first by the
// switch and then by usePrinter, before rendering begins.
bool ReportEngine::printToConfiguredPrinter(const QString& pdfSwitchKey, const QString& tipId, const QString& tipTitle,
                                            const QString& tipText, const QString& pdfFileName,
                                            const QString& printerKey)
{
    QSettings* settings = appSettings();
    const QString path = PrintOutput::dataFilePath(pdfFileName);
    QPrinter printer(QPrinter::HighResolution);
    PrintOutput output(&printer);
    // Defaults to on, so without a stored setting the tip appears and the PDF file is prepared.
    if (settings->value(pdfSwitchKey, 1).toBool()) {
        ErrorDialog tip(tipId, tipTitle, tipText, parentWidget(), false, false);
        tip.exec();
        output.preparePdfFile(path, false, lockedFileText());
        output.usePdfFile(path);
        addLeftMargin(&printer, 20);
    }
    // An installed printer of that name wins over the PDF switch; without one
    // the output goes to the PDF file.
    output.usePrinter(settings->value(printerKey, QString()).toString(), path, false, lockedFileText());
    if (!renderToOutput(&printer, output)) {
        return false;
    }
    output.openPdf(); // only when it is a PDF file
    return true;
}

// Runs a modal dialog that asks printPreview for its pages through paintRequested. The printer
// lives on this stack and the dialog refers to it, so the dialog has to be deleted before the
// method returns.
void ReportEngine::showPrintPreview(QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString()); // printing from the preview makes a PDF
    previewDialog = new QPrintPreviewDialog(&printer, parent);
    // The dialog has no accessor for its page view or tool bars, so both are searched among its
    // children, and the code copes with finding none.
    const QList<QPrintPreviewWidget*> pageWidgets = previewDialog->findChildren<QPrintPreviewWidget*>();
    if (!pageWidgets.isEmpty()) {
        pageWidgets.first()->setZoomMode(QPrintPreviewWidget::FitToWidth);
    }
    connect(previewDialog, &QPrintPreviewDialog::paintRequested, this, &ReportEngine::printPreview);

    const QList<QToolBar*> toolBars = previewDialog->findChildren<QToolBar*>();
    if (!toolBars.isEmpty()) {
        auto* close = new QAction(QIcon(QStringLiteral(":/resources/images/close.png")), tr("&Close..."), previewDialog);
        toolBars.first()->addAction(close);
        toolBars.first()->update();
        connect(close, &QAction::triggered, this, &ReportEngine::closePreview);
    }

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // With an available area of 1920 by 1040 at the origin, the window reaches from pixel 5, 30 to
    // pixel 1913, 1033.
    previewDialog->setGeometry(QRect(QPoint(5, 30), QPoint(available.right() - 6, available.bottom() - 6)));

    previewWidget = pageWidgets.isEmpty() ? nullptr : pageWidgets.first();
    // Filled before exec, because the Show event that eventFilter waits for arrives while the
    // dialog opens.
    previewActions = previewDialog->findChildren<QAction*>();
    if (previewWidget) {
        previewWidget->installEventFilter(this);
    }
    previewDialog->exec();
    delete previewDialog;
    // closePreview and eventFilter test these members, so they must not keep pointing into the
    // deleted dialog.
    previewDialog = nullptr;
    previewWidget = nullptr;
    previewActions.clear();
}

// Runs on each paintRequested, so both passes are repeated whenever the preview needs its pages
// again. The page settings have to be in place before the painter begins; if it cannot begin,
// nothing is drawn.
void ReportEngine::printPreview(QPrinter* printer)
{
    prepareFirstPage(printer);
    if (!painter.begin(printer)) {
        return;
    }
    renderAllReports(printer);
    painter.end();
}

void ReportEngine::closePreview()
{
    if (previewDialog) {
        // Only ends exec, after which showPrintPreview deletes the dialog. Deleting it here would
        // destroy the close action while its signal is still being handled.
        previewDialog->close();
    }
}

bool ReportEngine::eventFilter(QObject* watched, QEvent* event)
{
    if (previewWidget && watched == previewWidget && event->type() == QEvent::Show) {
        for (QAction* action : qAsConst(previewActions)) {
            // The action is recognised by its English label, since the list holds all actions of
            // the dialog.
            if (action->text().contains(QLatin1String("Previous page"), Qt::CaseInsensitive)) {
                action->trigger();
            }
        }
        previewWidget->setCurrentPage(0);
        // Consumes the event, so the page view itself does not get to handle it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
