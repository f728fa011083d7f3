/*
 * Takes one item from the entry boxes into the sale and shows the result on the screen. enter()
 * settles which sale receives the item, has the screen check the boxes, makes sure a transaction
 * exists, and hands a fresh reading of the boxes to ItemEntry; the cart, totals and displays
 * change only when the outcome says it was added. The sale state, reversal flags and transaction
 * ID belong to CPOS and are shared through it. validate() and shown() turn a check's outcome into
 * a message and a focused box.
 */
#include "ItemEntryForm.h"

#include "CPOS.h"
#include "CustomerScreen.h"
#include "ui_CPOS.h"

#include <QDateTime>
#include <QLocale>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>

// Both are kept as references, so the screen and its form must outlive this object.
ItemEntryForm::ItemEntryForm(CPOS& screen, Ui::CPOS& form)
    : screen(screen)
    , ui(form)
{
}

// Box contents go over as plain text, so nothing is parsed or refused here. The reversal flags,
// tax rate, customer discount and line ID come from the screen's own fields.
ItemEntry::Input ItemEntryForm::input() const
{
    ItemEntry::Input input;
    input.code = ui.lineEditBarCode->text();
    input.quantity = ui.lineEditItems->text();
    input.subQuantity = ui.lineEditSubItems->text();
    input.customPrice = ui.lineSelectedSalePrice->text();
    input.percentDiscount = ui.lineEditDiscount->text();
    input.amountDiscount = ui.lineEditAbsDiscount->text();
    input.wholesale = ui.push_pricing->isChecked();
    input.returnMode = ui.checkReturnMode->isChecked();
    input.reversalMode = screen.reversalMode;
    input.reversingReturnedLine = screen.reversingReturnedLine;
    input.customTaxRateOn = ui.push_tax_rate->isChecked();
    input.customTaxRate = screen.customTaxRate;
    input.customerSelected = ui.pushCustomers->isChecked();
    input.customerDiscount = screen.customerDiscount;
    input.lineId = screen.reversalLineId;
    return input;
}

void ItemEntryForm::enter()
{
    const bool reversal = screen.reversalMode || screen.reversingReturnedLine;
    // A reversal and a line edit's re-entry change the sale on screen, even a saved one.
    const bool inSavedSale = screen.saleState == 2 && (reversal || screen.lineEditReentry);

    // An item after a save starts the next sale (below, with the item).
    if (screen.saleState == 2 && !inSavedSale) {
        // The texts are copied before the reset and written back after it, so the item typed for
        // the next sale does not depend on what the reset leaves in the boxes.
        const QString code = ui.lineEditBarCode->text();
        const QString amountDiscount = ui.lineEditAbsDiscount->text();
        const QString percentDiscount = ui.lineEditDiscount->text();
        const QString quantityText = ui.lineEditItems->text();
        const QString subQuantityText = ui.lineEditSubItems->text();
        if (screen.resetSale(false, true) != 0) {
            return;
        }
        ui.lineEditBarCode->setText(code);
        ui.lineEditAbsDiscount->setText(amountDiscount);
        ui.lineEditDiscount->setText(percentDiscount);
        ui.lineEditItems->setText(quantityText);
        ui.lineEditSubItems->setText(subQuantityText);
    }

    // Checked before a transaction is started, so a refused entry does not open a sale.
    if (!screen.validateInput()) {
        return;
    }
    // A left sale that comes back instead of a new one is shown first.
    if (screen.transactionId.isEmpty() && !screen.startTransaction()) {
        return;
    }

    ItemEntry::Prompts prompts;
    prompts.confirmOutOfStock = [this]() {
        // Only Yes gives true; No and closing the box both stop the sale of the item.
        return QMessageBox::warning(&screen, CPOS::tr("Out of Stock Item"),
                                    CPOS::tr("This item is out of stock. Do you still want to proceed with the sale? "
                                             "Press Yes to proceed, and No to cancel."),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
               == QMessageBox::Yes;
    };
    prompts.notice = [this](const QString& notice) { screen.showStatusMessage(notice, true, true); };
    // A reversal works on the existing line's index. A line edit's re-entry is not a reversal and
    // takes the next index, even in a saved sale.
    const int itemIndex = reversal ? screen.reversalItemIndex : screen.nextItemIndex();
    const ItemEntry::Outcome entry =
        screen.itemEntry->enter(input(), screen.transactionId.toLongLong(), itemIndex, prompts);
    // A refusal returns before the cart and the boxes are touched, so the entry can be corrected
    // and tried again.
    if (!entry.added) {
        screen.showStatusMessage(entry.message, true, true);
        if (entry.focus == ItemEntry::Field::AmountDiscount) {
            ui.lineEditAbsDiscount->setFocus();
        }
        return;
    }

    screen.refreshSalesTable();
    // Columns sized to their contents and the last line in view: once the
    // entry is done, before the cart is painted again.
    if (!screen.columnResizePending) {
        // While this is set no second resize is queued, so several quick entries share one.
        screen.columnResizePending = true;
        QMetaObject::invokeMethod(&screen, &CPOS::ResizeTableViewColumns, Qt::QueuedConnection);
    }
    // Comes before the displays below, which are given the text of the total box.
    screen.recalculateTotals();

    // With two decimal places, 12.5 becomes "12.50" in a locale that uses a decimal point.
    const QString lineAmount = screen.locale->toString(entry.lineAmount, 'f', screen.decimalPlaces);
    screen.showPriceOnPole(lineAmount, ui.lineEditTotal->text());
    if (screen.customerScreenEnabled && screen.customerScreen) {
        screen.customerScreen->showItem(entry.lineName, entry.quantityText, lineAmount, ui.lineEditTotal->text(),
                                        entry.imageFile);
    }
    // Called directly because the paid text has not changed, so no signal would fire although the
    // total may differ.
    screen.on_lineEditPaid_textChanged(ui.lineEditPaid->text());
    // A reversal deletes a line instead of adding one, so it has no new index to record.
    if (!reversal) {
        screen.itemIndexes.push_back(itemIndex);
    }

    ui.lineEditBarCode->clear();
    // A changed saved sale stays saved-and-modified: the next switch saves it first.
    screen.saleState = inSavedSale ? 2 : 1;
    if (!entry.outOfStockNotice) {
        ui.labelStatus->clear();
        ui.labelStatus->hide();
    }
    ui.comboBoxProducts->clearEditText();
    // Without this setting the quantities, discounts and price stay in the boxes for the next
    // item.
    if (screen.resetQuantity) {
        ui.lineEditAbsDiscount->setText(QStringLiteral("0"));
        ui.lineEditDiscount->setText(QStringLiteral("0"));
        ui.lineEditItems->setText(QStringLiteral("1"));
        ui.lineEditSubItems->setText(QStringLiteral("0"));
        ui.lineSelectedSalePrice->clear();
        ui.lineEdit_unit_cost->clear();
    }

    const QDateTime now = QDateTime::currentDateTime();
    ui.dateTimeInvoiceLastUpdated->setDateTime(now);
    ui.dateTimeReceiptLastUpdated->setDateTime(now);
    // The early returns above leave lastEntryAdded as it was, so a caller that relies on it must
    // clear it before the entry.
    screen.saleModified = true;
    screen.lastEntryAdded = true;

    // The search list shows stock; it is read again when next used.
    if (!ui.comboBoxProducts->isHidden()) {
        screen.productSearchStale = true;
    }
}

bool ItemEntryForm::validate()
{
    // For a check, added means that the boxes passed; no line has been written.
    const ItemEntry::Outcome check = screen.itemEntry->validate(input());
    if (!check.added && check.clearCode) {
        ui.lineEditBarCode->clear();
    }
    return shown(check);
}

bool ItemEntryForm::shown(const ItemEntry::Outcome& check)
{
    if (check.added) {
        return true;
    }
    screen.showStatusMessage(check.message, true, true);
    switch (check.focus) {
    case ItemEntry::Field::CustomPrice:
        ui.lineSelectedSalePrice->setFocus();
        break;
    case ItemEntry::Field::PercentDiscount:
        ui.lineEditDiscount->setFocus();
        break;
    case ItemEntry::Field::AmountDiscount:
        ui.lineEditAbsDiscount->setFocus();
        break;
    case ItemEntry::Field::Quantity:
        ui.lineEditItems->setFocus();
        break;
    case ItemEntry::Field::SubQuantity:
        ui.lineEditSubItems->setFocus();
        break;
    case ItemEntry::Field::None:
        break;
    }
    return false;
}
