/*
 * Prints the sale on screen as a receipt or invoice from an XML report template. print() adds up
 * the cart, picks the template and the output, and connects the engine's value signals to the
 * screen; answer() turns a field name and a row number into the value to print. Both work on the
 * screen's own state: print() sets printSubTotal, which answer() prints later, and
 * lineInSubUnitsOnly carries a finding from a line's quantity to its price. A template therefore
 * has to ask for "Items" before "Price/Item" on each line.
 */
#include "SaleTemplate.h"

#include "LogCategories.h"
#include "ui_CPOS.h"

#include "CAppContext.h"
#include "CPOS.h"
#include "ReportEngine.h"
#include "ReportLogo.h"
#include "SaleLineText.h"
#include "SalesModel.h"

#include <QDebug>
#include <QImage>
#include <QLocale>
#include <QSqlRecord>
#include <QVariant>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLineEdit>
#include <QObject>

namespace {

// Text that is empty or not a number in this locale counts as 0, so a half-filled box does not
// stop the printing.
double valueOf(const QLocale& locale, const QString& text)
{
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok ? value : 0.0;
}

}

// Each combination has its own template, and the suffix order is part of the name: a receipt
// without tax and with an adjustment of 5 uses
// sales_receipt_no_subitems_no_tax_adjusted_total.xml. A negative adjustment gets the adjusted
// template as well.
QString SaleTemplate::templatePath(bool invoiceMode, bool taxEnabled, double adjustment)
{
    QString name = invoiceMode ? QStringLiteral("sales_invoice") : QStringLiteral("sales_receipt_no_subitems");
    if (!taxEnabled) {
        name += QStringLiteral("_no_tax");
    }
    if (adjustment != 0.0) {
        name += QStringLiteral("_adjusted_total");
    }
    return QStringLiteral(":/xml/reports/") + name + QStringLiteral(".xml");
}

// A file name wins over `preview`, and `preview` over the choice of printer; `secondary` has no
// effect when a file name is given.
bool SaleTemplate::print(CPOS& screen, bool preview, const QString& fileName, bool secondary)
{
    SalesModel* cart = screen.cartModel();
    // Both fields live on the screen and outlast a print, so they are reset; otherwise the sums of
    // two prints would add up.
    screen.printSubTotal = 0.0;
    screen.lineInSubUnitsOnly = false;
    for (int row = 0; row < cart->rowCount(); ++row) {
        screen.printSubTotal += cart->record(row).value(QStringLiteral("SUB_TOTAL")).toDouble();
    }
    const double adjustment = valueOf(*screen.locale, screen.ui->lineEditAdjustment->text());

    ReportEngine engine(&screen);
    // This is the count of the same cart that answer() reads, so row numbers from 0 to one below
    // it find a line there.
    engine.reportRowCounts << cart->rowCount();
    if (!engine.openTemplate(templatePath(screen.invoiceMode, screen.taxEnabled, adjustment))) {
        qCDebug(corvaloPos) << "Report's file not found";
    }
    // The connections have to be made before one of the print calls below, as the values are asked
    // for through them. They end with the engine, which is local to this call.
    QObject::connect(&engine, &ReportEngine::setValue, &screen, &CPOS::setValue);
    QObject::connect(&engine, &ReportEngine::setValueImage, &screen, &CPOS::setValueImage);

    if (!fileName.isEmpty()) {
        return engine.printToPdf(fileName, false, false);
    }
    if (preview) {
        return engine.printToPdf(QString(), true, secondary);
    }
    if (secondary) {
        return engine.printToSecondaryPrinter();
    }
    return engine.printToPrinter(0);
}

QImage SaleTemplate::logo(const QImage& companyLogo, int logoSizeLarge)
{
    return reportLogo(companyLogo, logoSizeLarge);
}

// `value` is changed only when there is something to print. An unknown name, a line field with a
// row outside the cart, "customer_title" without a customer and "total_discount" without savings
// leave it as the caller passed it. Names are matched exactly, including case: "notes" is the text
// and "_Notes_" its heading, "Total" is a line's total and "_Total_" a heading.
void SaleTemplate::answer(CPOS& s, int recNo, const QString& name, QVariant& value)
{
    const Ui::CPOS& ui = *s.ui;
    const QLocale& locale = *s.locale;
    const int n = s.decimalPlaces;
    auto money = [&](double amount, int decimals) {
        return s.currencySymbol + QLatin1Char(' ') + locale.toString(amount, 'f', decimals);
    };
    // Prints the box as it stands, with no parsing or rounding, unlike money(), which formats a
    // number to the given decimals.
    auto shown = [&](const QLineEdit* edit) { return s.currencySymbol + QLatin1Char(' ') + edit->text(); };
    auto amount = [&](const QLineEdit* edit) { return valueOf(locale, edit->text()); };
    // Invoices and receipts have separate note boxes, and only the one of the current mode is
    // printed here.
    const QString notes = s.invoiceMode ? ui.textNotes->toPlainText() : ui.textReceiptNotes->toPlainText();

    // Title, company and document.
    if (name == QLatin1String("receipt_title")) {
        value = s.receiptTitle;
    } else if (name == QLatin1String("invoice_title")) {
        value = s.invoiceTitle;
    } else if (name == QLatin1String("company_name")) {
        // With the large company details switched off, name, address and contact are set to an
        // empty text rather than left unset.
        value = s.printCompanyInfoLarge ? s.companyName : QString();
    } else if (name == QLatin1String("company_address")) {
        value = s.printCompanyInfoLarge ? s.companyAddress : QString();
    } else if (name == QLatin1String("company_contact")) {
        value = s.printCompanyInfoLarge ? s.companyPhone : QString();
    } else if (name == QLatin1String("add_line_1")) {
        value = s.additionalLine1;
    } else if (name == QLatin1String("add_line_2")) {
        value = s.additionalLine2;
    } else if (name == QLatin1String("report_message")) {
        value = QString();
    } else if (name == QLatin1String("receipt") || name == QLatin1String("invoice_number")) {
        value = s.transactionId;
    } else if (name == QLatin1String("date")) {
        value = s.invoiceMode ? ui.dateSentDate->text() : ui.dateTimeReceiptTimeStamp->text();
    } else if (name == QLatin1String("due_date")) {
        // Formatted with the application's date format, whereas "date" above takes the text just
        // as its box shows it.
        value = ui.dateDueDate->date().toString(CAppContext::instance()->dateFormat());
    } else if (name == QLatin1String("customer_name")) {
        value = s.customerName;
    } else if (name == QLatin1String("customer_address")) {
        value = s.customerAddress;
    } else if (name == QLatin1String("customer_contact")) {
        value = s.customerContact;
    } else if (name == QLatin1String("ship_name")) {
        value = ui.lineShipName->text();
    } else if (name == QLatin1String("ship_address")) {
        value = ui.textShipAddress->toPlainText();
    } else if (name == QLatin1String("ship_contact")) {
        value = ui.lineShipContact->text();
    } else if (name == QLatin1String("ship_via")) {
        value = ui.lineShipVia->text();
    } else if (name == QLatin1String("notes")) {
        value = notes;
    } else if (name == QLatin1String("payment_type")) {
        value = ui.comboPaymentType->currentText();
    } else if (name == QLatin1String("Tax_Name")) {
        value = s.salesTaxName;
    } else if (name == QLatin1String("promo")) {
        value = s.promoText;
    } else if (name == QLatin1String("Thank_You")) {
        value = CPOS::tr("Notes: \n") + ui.textReceiptNotes->toPlainText();
    }
    // Headings.
    else if (name == QLatin1String("Sent_D_H")) {
        value = CPOS::tr("Sent Date");
    } else if (name == QLatin1String("Customer")) {
        value = CPOS::tr("Customer Details");
    } else if (name == QLatin1String("Ship_To")) {
        value = CPOS::tr("Shipping Address");
    } else if (name == QLatin1String("_Due_D_")) {
        value = CPOS::tr("Due Date");
    } else if (name == QLatin1String("Ship_Via_H")) {
        value = CPOS::tr("Ship Via");
    } else if (name == QLatin1String("_Invoice_Number_")) {
        value = CPOS::tr("Invoice Number");
    } else if (name == QLatin1String("_D_and_T_")) {
        value = CPOS::tr("Date and Time");
    } else if (name == QLatin1String("_Receipt_Number_")) {
        value = CPOS::tr("Receipt Number");
    } else if (name == QLatin1String("_SN_")) {
        // These cases have to match the column chosen for "SN" below, or the heading would name
        // something other than the values under it.
        value = s.largeSizeReceiptConfig == 1   ? CPOS::tr("Stock Code")
                : s.largeSizeReceiptConfig == 2 ? CPOS::tr("Batch No.")
                                                : CPOS::tr("Serial No.");
    } else if (name == QLatin1String("_Product_")) {
        value = CPOS::tr("Product");
    } else if (name == QLatin1String("_Quantity_")) {
        value = CPOS::tr("Qty");
    } else if (name == QLatin1String("_Unit_Price")) {
        value = CPOS::tr("Unit Price");
    } else if (name == QLatin1String("_Discount_")) {
        value = CPOS::tr("Discount");
    } else if (name == QLatin1String("_Line_Total_")) {
        value = CPOS::tr("Line Total");
    } else if (name == QLatin1String("_Line_Tax_")) {
        value = CPOS::tr("Line ") + s.salesTaxName;
    } else if (name == QLatin1String("_Sub_Total_")) {
        value = CPOS::tr("Sub Total");
    } else if (name == QLatin1String("_Total_")) {
        value = CPOS::tr("Total");
    } else if (name == QLatin1String("_AdjustedTotal_")) {
        value = CPOS::tr("Discounted Total");
    } else if (name == QLatin1String("_Paid_")) {
        value = CPOS::tr("Paid");
    } else if (name == QLatin1String("_Amount_Due_")) {
        // A minus in the box means money goes back to the customer. With -30.00 the heading is
        // "Change" and the "change" field prints 30.00; with 30.00 the heading is "Amount Due".
        value = ui.lineEditChange->text().contains(QLatin1Char('-')) ? CPOS::tr("Change") : CPOS::tr("Amount Due");
    } else if (name == QLatin1String("_Payment_Method")) {
        value = CPOS::tr("Payment Method");
    } else if (name == QLatin1String("_Notes_")) {
        value = CPOS::tr("Notes");
    } else if (name == QLatin1String("customer_title")) {
        if (!s.customerId.isEmpty()) {
            value = CPOS::tr("Customer:");
        }
    }
    // Totals.
    else if (name == QLatin1String("sub_total")) {
        // The sum print() made over the cart, so it is only right for the cart as it was when
        // printing began.
        value = money(s.printSubTotal, n);
    } else if (name == QLatin1String("tax")) {
        value = shown(ui.lineEditTax);
    } else if (name == QLatin1String("grand_total")) {
        value = shown(ui.lineEditTotal);
    } else if (name == QLatin1String("adjusted_total")) {
        // A total of 100.00 with an adjustment of 12.50 gives 87.50. The decimals come from
        // finalAmountPrecision, not from the places used for other amounts.
        value = money(amount(ui.lineEditTotal) - amount(ui.lineEditAdjustment), s.finalAmountPrecision);
    } else if (name == QLatin1String("paid")) {
        // Parsed and formatted again, so a typed 50 prints as 50.00 with two decimals, and an
        // empty box as 0.00.
        value = money(amount(ui.lineEditPaid), n);
    } else if (name == QLatin1String("change")) {
        const double change = amount(ui.lineEditChange);
        // The sign is dropped because the heading already tells the direction. An unreadable text
        // counts as 0 and prints as zero.
        value = change <= 0 ? money(qAbs(change), n) : shown(ui.lineEditChange);
    } else if (name == QLatin1String("total_discount")) {
        // Adds the adjustment of the whole sale to the discount total held by the screen: 5.00 and
        // 2.50 print as 7.50. At zero or below no savings line is produced.
        const double savings = amount(ui.lineEditAdjustment) + s.totalDiscount;
        if (savings > 0) {
            value = CPOS::tr("YOUR TOTAL SAVINGS: %1 %2").arg(s.currencySymbol, locale.toString(savings, 'f', n));
        }
    } else {
        // Record fields.
        SalesModel* cart = s.cartModel();
        // Names not matched above end up here too, so a field outside the line rows, or a cart
        // without lines, must not reach record().
        if (recNo < 0 || recNo >= cart->rowCount()) {
            return;
        }
        const QSqlRecord line = cart->record(recNo);
        if (name == QLatin1String("SN")) {
            // Setting 1 prints the bar code, 2 the batch number, and any other value the item
            // index.
            const char* column = s.largeSizeReceiptConfig == 1   ? "BAR_CODE"
                                 : s.largeSizeReceiptConfig == 2 ? "BATCH_NUMBER"
                                                                 : "ITEM_INDEX";
            value = line.value(QLatin1String(column)).toString();
        } else if (name == QLatin1String("Product")) {
            value = line.value(QStringLiteral("PRODUCT_NAME")).toString();
        } else if (name == QLatin1String("Items")) {
            const SaleLineText::Quantity q = SaleLineText::quantity(line, locale);
            if (q.subUnitsOnly) {
                // Only ever set here, never cleared, since "Price/Item" takes it over and resets
                // it.
                s.lineInSubUnitsOnly = true;
            }
            value = q.number + q.unitName;
        } else if (name == QLatin1String("SubItems")) {
            value = locale.toString(line.value(QStringLiteral("SUB_ITEMS")).toLongLong());
        } else if (name == QLatin1String("Price/Item")) {
            SaleLineText::Quantity q = SaleLineText::quantity(line, locale);
            // The price follows what "Items" recorded for this line, not the flag just worked out
            // by quantity(), so `q` is a changeable copy. If "Items" was not asked for, the flag
            // is false.
            q.subUnitsOnly = s.lineInSubUnitsOnly;
            value = SaleLineText::unitPrice(line, locale, s.unitPriceTaxExclusive, n, q);
            // Cleared once used, or the next line would take over this line's sub-unit pricing.
            s.lineInSubUnitsOnly = false;
        } else if (name == QLatin1String("Discount")) {
            value = locale.toString(line.value(QStringLiteral("DISCOUNT")).toDouble(), 'f', n);
        } else if (name == QLatin1String("Total")) {
            // Takes the same tax setting as the unit price above, so both columns treat tax alike.
            // Line amounts carry no currency symbol, unlike the totals.
            value = locale.toString(SaleLineText::lineTotal(line, s.unitPriceTaxExclusive), 'f', n);
        } else if (name == QLatin1String("line_tax")) {
            value = locale.toString(line.value(QStringLiteral("SUB_TAX")).toDouble(), 'f', n);
        }
    }
}
