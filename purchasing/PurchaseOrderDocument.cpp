/*
 * Turns the purchase order shown in its dialog into a report. print(), printToPdf() and, through
 * it, email() use a ReportEngine for one run, and prepare() gives it the row count, the template
 * and the connections to the dialog before the output starts. The report's values are asked for by
 * name: answer() supplies the texts and answerImage() the logo. They come from the dialog's
 * widgets, fields and item list, unsaved edits included; only the tax rate behind a unit price is
 * read from the database.
 */
#include "PurchaseOrderDocument.h"

#include "LogCategories.h"
#include "ui_AddEditPurchaseOrder.h"

#include "AddEditPurchaseOrder.h"
#include "CAppContext.h"
#include "MainWindow.h"
#include "ComposeEmail.h"
#include "PrintOutput.h"
#include "Progress.h"
#include "PurchaseItemsModel.h"
#include "PurchaseOrderStore.h"
#include "ReportEngine.h"
#include "ReportLogo.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDebug>
#include <QImage>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLineEdit>
#include <QLocale>
#include <QModelIndex>
#include <QObject>
#include <QTextEdit>
#include <QVariant>

namespace {

// Display text of a cell of the dialog's item list.
QString lineText(const PurchaseItemsModel* model, int row, int column)
{
    // The columns are those of PurchaseOrderStore::itemQuery(), counted from 0: 2 is the product
    // code, 3 the name, 4 the quantity, 6 the unit price, 7 the line total, 12 the unit's name and
    // 13 the flag for printing it. A change to that SELECT has to be followed here.
    return model->data(model->index(row, column), Qt::DisplayRole).toString();
}

}

QString PurchaseOrderDocument::templatePath(bool taxEnabled, int taxChoice)
{
    // Both conditions are needed: choice 1 while tax is off, or any other choice while it is on,
    // gives the template without tax.
    return taxEnabled && taxChoice == 1 ? QStringLiteral(":/xml/reports/purchase_order.xml")
                                        : QStringLiteral(":/xml/reports/purchase_order_no_tax.xml");
}

void PurchaseOrderDocument::prepare(ReportEngine& engine, AddEditPurchaseOrder& dialog)
{
    PurchaseItemsModel* model = dialog.itemsModel;
    // The model may have loaded only part of its rows, and rowCount() knows just those. All must
    // be in before the count is taken, or a long order would lose its last lines on paper.
    while (model->canFetchMore()) {
        model->fetchMore();
    }
    engine.reportRowCounts << model->rowCount();
    if (!engine.openTemplate(templatePath(dialog.taxEnabled, dialog.ui->comboBoxTaxStatus->currentIndex()))) {
        qCDebug(corvaloPurchasing) << "Report's file not found";
    }
    // Connected before any output starts, as the report's texts and logo are asked for through
    // these signals.
    QObject::connect(&engine, &ReportEngine::setValue, &dialog, &AddEditPurchaseOrder::setValue);
    QObject::connect(&engine, &ReportEngine::setValueImage, &dialog, &AddEditPurchaseOrder::setValueImage);
}

bool PurchaseOrderDocument::print(AddEditPurchaseOrder& dialog, bool preview)
{
    QWidget* mainWindow = CAppContext::instance()->mainWindow;
    // The engine lives only as long as this call, which is enough because the preview is modal. A
    // preview returns true whatever the user does in it; only the printer run can report a
    // failure.
    ReportEngine engine(mainWindow);
    prepare(engine, dialog);
    if (preview) {
        engine.showPrintPreview(mainWindow);
        return true;
    }
    return engine.printToPrinter(1);
}

bool PurchaseOrderDocument::printToPdf(AddEditPurchaseOrder& dialog, const QString& fileName, bool openAfterPrinting)
{
    ReportEngine engine(&dialog);
    prepare(engine, dialog);
    return engine.printToPdf(fileName, openAfterPrinting, false);
}

void PurchaseOrderDocument::email(AddEditPurchaseOrder& dialog)
{
    auto* progress = new Progress(&dialog, AddEditPurchaseOrder::tr("Generating PDF file..."), false);
    progress->show();
    // Creating the PDF keeps this function busy, so the progress window gets its chance to be
    // painted first.
    QApplication::processEvents();
    QApplication::processEvents();

    // The seconds keep a later mail of the same order from overwriting the earlier file: order 57
    // gives POrder_57_ followed by the current count of seconds.
    const QString fileName =
        QStringLiteral("POrder_%1_%2.pdf").arg(dialog.orderId).arg(QDateTime::currentSecsSinceEpoch());
    // The output has warned when the PDF could not be written; nothing is composed then.
    if (!printToPdf(dialog, fileName, false)) {
        delete progress;
        dialog.showStatus(AddEditPurchaseOrder::tr("The e-mail message could not be created."), 0);
        return;
    }
    const QString attachment = PrintOutput::dataFilePath(fileName);
    const QString subject = AddEditPurchaseOrder::tr("POrder No. %1").arg(dialog.orderId);
    const QString body =
        AddEditPurchaseOrder::tr("Please find attached the purchase order.\r\nATTACHED FILE PATH: %1").arg(attachment);

    QApplication::processEvents();
    progress->setText(AddEditPurchaseOrder::tr("Launching email client..."));
    QApplication::processEvents();
    QApplication::processEvents();

    const bool composed = composeEmail(dialog.vendorEmail, QString(), subject, body, attachment);
    delete progress;
    if (!composed) {
        dialog.showStatus(AddEditPurchaseOrder::tr("The e-mail message could not be created."), 0);
    }
}

// Names are compared exactly, case included, so "Name" is a field of a line and "Name_H" its
// caption. Names that concern the whole order are tried first and answered whatever recNo is; what
// is left is taken for a line field.
void PurchaseOrderDocument::answer(const AddEditPurchaseOrder& d, int recNo, const QString& name, QVariant& value)
{
    const Ui::AddEditPurchaseOrder& ui = *d.ui;
    CAppContext* context = CAppContext::instance();
    // A total reads as on the dialog with the currency symbol and a space before it, such as "$
    // 12.50".
    auto shown = [&d](const QLineEdit* edit) { return d.currencySymbol + QLatin1Char(' ') + edit->text(); };
    auto is = [&name](const char* field) { return name == QLatin1String(field); };

    // Company, vendor, shipping and the order.
    if (is("company_name")) {
        // Switched off, the company fields are still answered, with an empty text, so nothing the
        // value held before gets printed.
        value = d.printCompanyInfo ? d.companyName : QString();
    } else if (is("company_address")) {
        value = d.printCompanyInfo ? d.companyAddress : QString();
    } else if (is("company_contact")) {
        value = d.printCompanyInfo ? d.companyPhone : QString();
    } else if (is("add_line_1")) {
        value = d.additionalLine1;
    } else if (is("add_line_2")) {
        value = d.additionalLine2;
    } else if (is("report_message")) {
        value = QString();
    } else if (is("vendor_name")) {
        value = d.vendorName;
    } else if (is("vendor_address")) {
        value = d.vendorAddress;
    } else if (is("vendor_contact")) {
        value = d.vendorContact;
    } else if (is("deliver_date")) {
        value = ui.dateDeliver->date().toString(context->dateFormat());
    } else if (is("porder")) {
        value = d.orderId;
    } else if (is("date")) {
        value = ui.dateTimePOTimeStamp->dateTime().toString(context->dateFormat() + QLatin1Char(' ')
                                                            + context->timeFormat());
    } else if (is("ship_name")) {
        value = ui.lineEditShippingName->text();
    } else if (is("ship_address")) {
        value = ui.textEditShippingAddress->toPlainText();
    } else if (is("ship_contact")) {
        value = ui.lineEditShippingContact->text();
    } else if (is("ship_via")) {
        value = ui.lineEditShipVia->text();
    } else if (is("notes")) {
        value = ui.textEditNotes->toPlainText();
    }
    // Totals.
    else if (is("sub_total")) {
        value = shown(ui.lineSubTotal);
    } else if (is("tax")) {
        value = shown(ui.lineTax);
    } else if (is("total")) {
        value = shown(ui.lineTotal);
    } else if (is("Tax_Name")) {
        value = d.taxName;
    }
    // Captions.
    else if (is("po_title")) {
        value = AddEditPurchaseOrder::tr("PURCHASE ORDER");
    } else if (is("Sent_D_H")) {
        value = AddEditPurchaseOrder::tr("Sent Date");
    } else if (is("Vendor")) {
        value = AddEditPurchaseOrder::tr("Vendor Details");
    } else if (is("Ship_To")) {
        value = AddEditPurchaseOrder::tr("Shipping Address");
    } else if (is("Delivery_D_H")) {
        value = AddEditPurchaseOrder::tr("Delivery Date");
    } else if (is("Ship_Via_H")) {
        value = AddEditPurchaseOrder::tr("Ship Via");
    } else if (is("PO_Number")) {
        value = AddEditPurchaseOrder::tr("P.Order Nr.");
    } else if (is("Qunatity")) {
        value = AddEditPurchaseOrder::tr("Quantity");
    } else if (is("Product_Code")) {
        value = AddEditPurchaseOrder::tr("Product Code");
    } else if (is("Name_H")) {
        value = AddEditPurchaseOrder::tr("Name");
    } else if (is("Unit_Price_H")) {
        value = AddEditPurchaseOrder::tr("Unit Price");
    } else if (is("Line_Total")) {
        value = AddEditPurchaseOrder::tr("Line Total");
    } else if (is("Sub_Total_H")) {
        value = AddEditPurchaseOrder::tr("Sub Total");
    } else if (is("Total_H")) {
        value = AddEditPurchaseOrder::tr("Total");
    } else if (is("Notes_H")) {
        value = AddEditPurchaseOrder::tr("Notes");
    } else {
        // Line fields, from the item list's display texts.
        const PurchaseItemsModel* model = d.itemsModel;
        // A recNo outside the loaded rows has no cells to read.
        if (recNo < 0 || recNo >= model->rowCount()) {
            return;
        }
        if (is("Qty")) {
            QString quantity = lineText(model, recNo, 4);
            // The unit follows without a space, and only when the product's flag is 1: a quantity
            // of 5 with the unit kg prints as 5kg.
            if (lineText(model, recNo, 13) == QLatin1String("1")) {
                quantity += lineText(model, recNo, 12);
            }
            value = quantity;
        } else if (is("Code")) {
            value = lineText(model, recNo, 2);
        } else if (is("Name")) {
            value = lineText(model, recNo, 3);
        } else if (is("UnitPrice")) {
            double price = d.locale.toDouble(lineText(model, recNo, 6));
            // With this choice the listed price includes tax, and the paper shows it without:
            // 118.00 at a rate of 18 gives 118 / 1.18 = 100.00. If the rate cannot be read, the
            // value is left alone rather than filled with a price that still has the tax in it.
            if (ui.comboBoxTaxStatus->currentIndex() == 1) {
                double rate = 0.0;
                if (!PurchaseOrderStore::findTaxRateOfCode(lineText(model, recNo, 2), &rate)) {
                    return;
                }
                price /= 1.0 + rate / 100.0;
            }
            value = d.locale.toString(price, 'f', d.decimals);
        } else if (is("LineTotal")) {
            value = lineText(model, recNo, 7);
        }
    }
}

void PurchaseOrderDocument::answerImage(const AddEditPurchaseOrder& dialog, const QString& name, QImage& value)
{
    if (name != QLatin1String("image")) {
        return;
    }
    // A logo that is off, sized 0 or unreadable draws nothing (the engine
    // would otherwise draw the blank picture it offers).
    value = dialog.printCompanyLogo && dialog.logoImage ? reportLogo(*dialog.logoImage, dialog.logoSize) : QImage();
}
