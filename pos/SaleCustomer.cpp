/*
 * Ties a customer to the open sale and takes it off again, driven by a toggle button. Pressing it
 * runs choose, which copies the picker's result into the screen's customer fields and then into
 * the boxes of the current mode; releasing it runs drop, which empties both. Code that releases
 * the button itself either wants drop to run, as choose does after an empty pick, or uses
 * releaseQuietly to prevent it. Both paths mark a loaded sale as modified.
 */
#include "SaleCustomer.h"

#include "TextLengthLimit.h"
#include "CPOS.h"
#include "ui_CPOS.h"

#include "DialogRegistry.h"
#include "PosTips.h"

#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <QVariant>
#include <QVariantMap>

namespace {
const QString SALE_CUSTOMER_PICKER = QStringLiteral("customer_picker");
}

SaleCustomer::SaleCustomer(CPOS& screen, Ui::CPOS& form)
    : screen(screen)
    , ui(form)
{
}

void SaleCustomer::toggled(bool checked)
{
    if (screen.suppressCustomerPicker) {
        return;
    }
    if (checked) {
        choose();
    } else {
        drop();
    }
}

void SaleCustomer::clearRecord()
{
    screen.customerId.clear();
    screen.customerName.clear();
    screen.customerAddress.clear();
    screen.customerEmail.clear();
    screen.customerContact.clear();
    screen.customerDiscount = 0.0f;
}

void SaleCustomer::releaseQuietly()
{
    // setChecked(false) on a pressed button fires the toggle, which would run drop and empty the
    // customer boxes. The flag makes toggled return early; it ends up false whatever it was
    // before.
    screen.suppressCustomerPicker = true;
    ui.pushCustomers->setChecked(false);
    screen.suppressCustomerPicker = false;
}

void SaleCustomer::choose()
{
    QVariantMap selection;
    // When no picker can be created, the selection stays empty and is handled like a picker closed
    // without a choice.
    if (QDialog* picker = DialogRegistry::instance().createDialog(SALE_CUSTOMER_PICKER, &screen)) {
        picker->setModal(true);
        if (screen.numberPadShown) {
            screen.showNumberPad(picker);
        }
        picker->exec();
        // The number pad is taken off the picker before the picker is deleted.
        if (screen.numberPadShown) {
            screen.showNumberPad(nullptr);
        }
        // The result is a property of the dialog, so it must be read before the delete below.
        selection = picker->property("selection").toMap();
        delete picker;
    }

    clearRecord();
    // A key missing from the selection reads as empty text, or as 0 for the discount, so an empty
    // selection leaves an empty record.
    screen.customerId = selection.value(QStringLiteral("id")).toString();
    screen.customerName = selection.value(QStringLiteral("name")).toString();
    screen.customerAddress = selection.value(QStringLiteral("address")).toString();
    screen.customerEmail = selection.value(QStringLiteral("email")).toString();
    screen.customerContact = selection.value(QStringLiteral("contact")).toString();
    screen.customerDiscount = selection.value(QStringLiteral("discount")).toFloat();
    screen.showStatusMessage(CPOS::tr("Selected customer : ") + screen.customerName, false, true);

    // The id decides whether there is a customer. Releasing the button is not suppressed here, so
    // drop runs, clears the mode's boxes and replaces the status message just shown.
    if (screen.customerId.isEmpty()) {
        // Closed without a choice: as if the button were released.
        ui.pushCustomers->setChecked(false);
        return;
    }

    PosTips::show(
        QStringLiteral("err_msg_11"), CPOS::tr("Customer Selection"),
        CPOS::tr("<p><b>Customer Selection: </b>Customer has been selected. Customer data will be printed on the large "
                 "size sales invoice or receipt and stored in database.  In case of small tickets or receipts, "
                 "customer name will be printed. </p><p><b>How to deselect?</b> This is a toggle button, once "
                 "pressed remains in that state (selected state). Please press this button again to deselect "
                 "existing customer and the button will return to it's normal state.</p>"),
        &screen, true);

    ui.tabWidget->setCurrentIndex(screen.showPosButtons ? 1 : 0);
    // Invoice and receipt mode have separate boxes. This choice must match the one in drop, or a
    // dropped customer would stay visible.
    if (screen.invoiceMode) {
        TextLengthLimit::setText(ui.lineShipName, screen.customerName);
        ui.lineCustomerEmailInvoice->setText(screen.customerEmail);
        TextLengthLimit::setText(ui.lineShipContact, screen.customerContact);
        TextLengthLimit::setText(ui.textShipAddress, screen.customerAddress);
        ui.checkShipToCustomerAddress->setChecked(true);
    } else {
        TextLengthLimit::setText(ui.lineCustomerName, screen.customerName);
        ui.lineCustomerEmail->setText(screen.customerEmail);
        TextLengthLimit::setText(ui.lineCustomerContact, screen.customerContact);
        TextLengthLimit::setText(ui.textCustomerAddress, screen.customerAddress);
    }
    screen.UpdateCustomerSelection(screen.invoiceMode, true);
    touchLoadedSale();
}

void SaleCustomer::drop()
{
    // The record is emptied before UpdateCustomerSelection is called, so the screen no longer
    // holds the old customer by then.
    clearRecord();
    if (screen.invoiceMode) {
        TextLengthLimit::setText(ui.lineShipName, QString());
        TextLengthLimit::setText(ui.lineShipContact, QString());
        ui.lineCustomerEmailInvoice->clear();
        ui.textShipAddress->clear();
    } else {
        TextLengthLimit::setText(ui.lineCustomerName, QString());
        ui.lineCustomerEmail->clear();
        TextLengthLimit::setText(ui.lineCustomerContact, QString());
        ui.textCustomerAddress->clear();
    }
    screen.UpdateCustomerSelection(screen.invoiceMode, false);
    screen.showStatusMessage(CPOS::tr("Customer deselected."), false, true);
    touchLoadedSale();
}

void SaleCustomer::touchLoadedSale()
{
    // A sale that was not loaded from storage keeps its times and its modified flag.
    if (!screen.saleLoaded) {
        return;
    }
    // Read once, so both pages show the same moment whichever mode is on.
    const QDateTime now = QDateTime::currentDateTime();
    ui.dateTimeInvoiceLastUpdated->setDateTime(now);
    ui.dateTimeReceiptLastUpdated->setDateTime(now);
    screen.saleModified = true;
}
