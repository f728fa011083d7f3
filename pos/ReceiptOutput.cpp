/*
 * Sends the current sale to paper, to PDF or to an e-mail message, and opens the cash drawer.
 * Printing and preview both go through printOnce, which picks the small receipt or the template by
 * a setting; e-mail goes straight to the template because it needs a file name of its own. The
 * sale data and the output switches are read from the sales screen, and preview changes two of
 * those switches for the length of its run.
 */
#include "ReceiptOutput.h"

#include "CAppContext.h"
#include "CPOS.h"
#include "ComposeEmail.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "PrintOutput.h"
#include "Progress.h"
#include "SaleTemplate.h"
#include "SmallReceipt.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QWidget>
#include <QVariant>

namespace {

bool smallReceipt()
{
    // Read again for each output, so a changed setting counts from the next print on.
    return CAppContext::instance()->settings->value(QStringLiteral("SMALL_RECEIPT"), 0).toInt() == 1;
}

void printOnce(CPOS& screen, bool preview, bool secondary)
{
    if (smallReceipt()) {
        SmallReceipt::print(screen, preview, secondary);
    } else {
        // The empty name means no particular file is asked for, unlike in email; the template's
        // result is not passed on.
        SaleTemplate::print(screen, preview, QString(), secondary);
    }
}

}

void ReceiptOutput::print(CPOS& screen)
{
    printOnce(screen, false, false);
    if (screen.autoPrintSecondary) {
        printOnce(screen, false, true);
    }
    screen.openDrawerAfterPrinting();
}

void ReceiptOutput::preview(CPOS& screen)
{
    // The screen's own switches are kept and restored at the end, since leaving them on would turn
    // later prints into PDF files as well.
    const bool receiptToPdf = screen.receiptPrintToPdf;
    const bool secondaryToPdf = screen.secondaryPrintToPdf;
    screen.receiptPrintToPdf = true;
    screen.secondaryPrintToPdf = true;
    printOnce(screen, true, false);
    if (screen.autoPrintSecondary) {
        printOnce(screen, true, true);
    }
    screen.receiptPrintToPdf = receiptToPdf;
    screen.secondaryPrintToPdf = secondaryToPdf;
}

void ReceiptOutput::email(CPOS& screen, bool invoice)
{
    QWidget* mainWindow = CAppContext::instance()->mainWindow;
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    ErrorDialog tip(
        QStringLiteral("err_msg_46"), CPOS::tr("Email"),
        CPOS::tr("<p><b>Email to Customer: </b> System will now generate a PDF document with unique name. It will "
                 "also open default Email client on your machine  with a ready to send message and attach this PDF "
                 "document with this email as well. This feature works with Microsoft Outlook and many other email "
                 "clients. </p><p><b>Location of Generated PDFs: </b> PDF documents will be generated in following "
                 "directory by default.<br><b>%1</b></p>")
            .arg(dataFolder),
        mainWindow, false, true);
    tip.exec();

    // The tip above appears even when the sale turns out to lack a customer or a number; both are
    // checked before any PDF is made.
    if (screen.customerId.isEmpty()) {
        screen.showStatusMessage(CPOS::tr("No customer selected."), true, true);
        return;
    }
    if (screen.transactionId.isEmpty()) {
        screen.showStatusMessage(invoice ? CPOS::tr("Please start new invoice first.")
                                         : CPOS::tr("Please start new receipt first."),
                                 true, true);
        return;
    }

    auto* progress = new Progress(&screen, CPOS::tr("Generating PDF file..."), false);
    progress->show();
    // Lets the progress window paint, because the PDF work that follows holds up the event loop.
    QApplication::processEvents();
    QApplication::processEvents();

    // The seconds since 1970 keep repeated mails of one sale apart: transaction 57 at 1700000000
    // gives "Invoice_57_1700000000.pdf". Two within the same second would share a name.
    const QString fileName = (invoice ? QStringLiteral("Invoice_%1_%2.pdf") : QStringLiteral("Receipt_%1_%2.pdf"))
                                 .arg(screen.transactionId)
                                 .arg(QDateTime::currentSecsSinceEpoch());
    // The output has warned when the PDF could not be written; nothing is composed then.
    if (!SaleTemplate::print(screen, false, fileName, false)) {
        delete progress;
        screen.showStatusMessage(CPOS::tr("The e-mail message could not be created."), true, true);
        return;
    }
    // Must be given the same fileName as the print above, so that the attachment path leads to the
    // PDF just written.
    const QString attachment = PrintOutput::dataFilePath(fileName);
    const QString subject = (invoice ? CPOS::tr("Invoice No. %1") : CPOS::tr("Receipt No. %1")).arg(screen.transactionId);
    const QString body = (invoice ? CPOS::tr("Please find attached the invoice.\r\nATTACHED FILE PATH: %1")
                                  : CPOS::tr("Please find attached the receipt.\r\nATTACHED FILE PATH: %1"))
                             .arg(attachment);

    QApplication::processEvents();
    // The progress window's first label is looked up by type; without one, the old text simply
    // stays.
    if (auto* label = progress->findChild<QLabel*>()) {
        label->setText(CPOS::tr("Launching email client..."));
    }
    QApplication::processEvents();
    QApplication::processEvents();

    const bool composed = composeEmail(screen.customerEmail, QString(), subject, body, attachment);
    // Deleted before the result is looked at, so the window goes away on failure as well.
    delete progress;
    if (!composed) {
        screen.showStatusMessage(CPOS::tr("The e-mail message could not be created."), true, true);
    }
}

void ReceiptOutput::openDrawer(CPOS& screen)
{
    // With a serial drawer the printer is not tried and no message follows; the message below
    // belongs to the printer's drawer.
    if (screen.serialCashDrawer) {
        screen.openDrawerAfterPrinting();
        return;
    }
    if (!screen.openCashDrawerViaPrinter()) {
        screen.showStatusMessage(CPOS::tr("Cash drawer is not available."), true, true);
    }
}
