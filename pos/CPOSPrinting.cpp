// The sales screen's printing slots: each hands its work to the printing
// classes beside the screen (SaleTemplate, SmallReceipt, ReceiptOutput).
#include "CPOS.h"

#include "LogCategories.h"
#include "PrintOutput.h"
#include "ReceiptOutput.h"
#include "SaleTemplate.h"
#include "SmallReceipt.h"

#include <QDebug>
#include <QImage>
#include <QRegularExpression>
#include <QVariant>
#include <QLatin1String>
#include <QString>

void CPOS::on_pushPrint_clicked()
{
    qCDebug(corvaloPos).noquote() << "Print requested for sale" << transactionId;
    ReceiptOutput::print(*this);
}

void CPOS::on_pushPrintPreview_clicked()
{
    ReceiptOutput::preview(*this);
}

// Receipt and invoice mail share one call; the flag alone tells them apart, false here and true in
// the invoice slot.
void CPOS::on_pushEmailReceiptToCustomer_clicked()
{
    ReceiptOutput::email(*this, false);
}

void CPOS::on_pushEmailInvoiceToCustomer_clicked()
{
    ReceiptOutput::email(*this, true);
}

void CPOS::on_CtrlE()
{
    ReceiptOutput::openDrawer(*this);
}

bool CPOS::openCashDrawerViaPrinter()
{
    return SmallReceipt::printDrawerPage(*this);
}

// The shorter overloads fill in the arguments they lack and end here, so a change to how a sale is
// printed belongs in this form.
void CPOS::printTemplate(bool preview, QString file_name, bool, bool secondary_print)
{
    SaleTemplate::print(*this, preview, file_name, secondary_print);
}

void CPOS::printTemplate(bool preview, QString file_name, bool open_afer_printing)
{
    printTemplate(preview, file_name, open_afer_printing, false);
}

void CPOS::printTemplate(bool preview, QString file_name)
{
    printTemplate(preview, file_name, false, false);
}

void CPOS::printTemplate(bool preview)
{
    printTemplate(preview, QString(), false, false);
}

void CPOS::setValue(int& recNo, QString& paramName, QVariant& paramValue, int)
{
    SaleTemplate::answer(*this, recNo, paramName, paramValue);
}

void CPOS::setValueImage(int&, QString& paramName, QImage& paramValue, int)
{
    // For another parameter name, or with the large logo switched off, paramValue is left
    // untouched and the caller keeps the image it passed in.
    if (paramName == QLatin1String("image") && printCompanyLogoLarge) {
        paramValue = SaleTemplate::logo(companyLogo, logoSizeLarge);
    }
}

void CPOS::printReceiptDirect(bool preview, bool secondary)
{
    SmallReceipt::print(*this, preview, secondary);
}

bool CPOS::setupPrinter(QPrinter* printer, bool preview, bool secondary, bool drawerJob)
{
    // The wrapper lives on the stack for this one call, so nothing may hold on to it after
    // setupPrinter returns.
    PrintOutput output(printer);
    return SmallReceipt::setupPrinter(*this, printer, output, preview, secondary, drawerJob);
}

QString CPOS::preparePdfOutput(bool secondary)
{
    // No printer takes part in preparing the PDF, hence the null.
    PrintOutput output(nullptr);
    return SmallReceipt::preparePdfOutput(output, secondary);
}

// Non-empty lines of the promotion text and of the company address.
void CPOS::splitPromoMessage()
{
    // The class matches one character at a time, so "\r\n" counts as two breaks with an empty part
    // between them, which SkipEmptyParts drops. "A\r\nB\n\nC" gives 3 lines. A line holding just
    // spaces still counts.
    const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    // Both counts are snapshots and go stale when either text changes, until this runs again.
    promoLineCount = promoText.split(lineBreak, Qt::SkipEmptyParts).size();
    addressLineCount = companyAddress.split(lineBreak, Qt::SkipEmptyParts).size();
}
