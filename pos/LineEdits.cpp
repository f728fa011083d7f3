/*
 * Takes a line off the sale by running its own data through the bar-code entry with the reversal
 * flags set, and changes a line by removing it that way and entering it anew. deleteItem fills the
 * entry boxes from the cart row, runs the entry, reads screen.lastEntryAdded for the outcome and
 * puts boxes and flags back. edit checks the typed value, copies the last line, calls deleteItem,
 * refills the boxes the user did not change and adds the item. Both talk to the entry through
 * fields and boxes of the screen, so the order of writing, calling and resetting matters.
 */
#include "LineEdits.h"

#include "CAppContext.h"
#include "CPOS.h"
#include "MainWindow.h"
#include "ItemEntry.h"
#include "ItemEntryForm.h"
#include "PosTips.h"
#include "SalesModel.h"
#include "ui_CPOS.h"

#include <QDateTime>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSqlRecord>

#include <cmath>
#include <QModelIndex>
#include <QString>
#include <QVariant>

namespace {

// Numbers handed to hasPermission: the first is asked for when a saved sale is changed, the second
// when a returned line is entered again.
const int EDIT_SALES_MANAGEMENT = 3;
const int EDIT_RETURNS_MANAGEMENT = 18;

// The entry boxes a delete keeps and puts back.
struct Boxes
{
    QString quantity;
    QString subQuantity;
    QString percent;
    QString amount;
    QString price;
};

// Takes the texts unparsed, so restore gives back exactly what was typed. The initializer is
// positional: its order must match the members of Boxes.
Boxes keep(const Ui::CPOS& ui)
{
    return {ui.lineEditItems->text(), ui.lineEditSubItems->text(), ui.lineEditDiscount->text(),
            ui.lineEditAbsDiscount->text(), ui.lineSelectedSalePrice->text()};
}

void restore(Ui::CPOS& ui, const Boxes& boxes)
{
    ui.lineEditItems->setText(boxes.quantity);
    ui.lineEditSubItems->setText(boxes.subQuantity);
    ui.lineEditDiscount->setText(boxes.percent);
    ui.lineEditAbsDiscount->setText(boxes.amount);
    ui.lineSelectedSalePrice->setText(boxes.price);
}

}

LineEdits::LineEdits(CPOS& screen, Ui::CPOS& form) : screen(screen), ui(form) {}

bool LineEdits::savedSaleAllowed()
{
    if (screen.saleState != 2 || CAppContext::instance()->hasPermission(EDIT_SALES_MANAGEMENT)) {
        return true;
    }
    QMessageBox::information(&screen, CPOS::tr("Permission"),
                             CPOS::tr("You are not allowed to make any changes to already paid or saved invoices and "
                                      "receipts. Please contact ADMINISTRATOR user of Corvalo and request Sales "
                                      "Management permissions."),
                             QMessageBox::Ok);
    return false;
}

QString LineEdits::linePrice(const QSqlRecord& line) const
{
    // With customPriceTaxExclusive off, tax is added: a SALE_PRICE of 10.00 at a TAX_RATE of 20
    // gives 10.00 * 1.20 = 12.00. With it on, the box gets 10.00.
    const double salePrice = line.value(QStringLiteral("SALE_PRICE")).toDouble();
    const double taxRate = line.value(QStringLiteral("TAX_RATE")).toDouble();
    const double price = screen.customPriceTaxExclusive ? salePrice : salePrice * (taxRate / 100.0 + 1.0);
    return screen.locale->toString(price, 'f', screen.decimalPlaces);
}

bool LineEdits::deleteItem()
{
    if (!savedSaleAllowed()) {
        return false;
    }
    ui.pushPriceCheck->setChecked(false);
    screen.priceCheckMode = false;
    screen.reversingReturnedLine = false;

    const QModelIndex current = ui.tableViewItems->currentIndex();
    if (!current.isValid()) {
        screen.showStatusMessage(CPOS::tr("No row selected from the sales table."), true, true);
        return false;
    }
    PosTips::show(QStringLiteral("err_msg_27"), CPOS::tr("Delete Item"),
                  CPOS::tr("When an Item is deleted which has already been sold, a reverse transaction is executed. It "
                           "means stock, grand total, tax, discount are adjusted accordingly and item is added back to "
                           "inventory.  Corvalo updates the inventory in real time, so all these steps are necessary. "
                           "System executes all these steps automatically in the background. "),
                  CAppContext::instance()->mainWindow, false);
    ui.checkReturnMode->setChecked(false);

    // A copy of the row, taken before the entry run below deletes it.
    const QSqlRecord line = screen.cartModel()->record(current.row());
    const bool returned = line.value(QStringLiteral("RETURNED")).toInt() == 1;
    const int itemIndex = line.value(QStringLiteral("ITEM_INDEX")).toInt();
    screen.reversingReturnedLine = returned;

    // The entry reads the same boxes the user types in, so their texts and the tax rate are set
    // aside here. edit relies on getting its typed value back.
    const Boxes kept = keep(ui);
    const QString keptCode = ui.lineEditBarCode->text();
    const double keptTaxRate = screen.customTaxRate;
    const QLocale& locale = *screen.locale;
    ui.lineEditItems->setText(locale.toString(line.value(QStringLiteral("QUANTITY")).toInt()));
    ui.lineEditSubItems->setText(locale.toString(line.value(QStringLiteral("SUB_ITEMS")).toInt()));
    // The stored discount is an amount, so it goes into the amount box, and a percentage the user
    // typed must not join in the reversal.
    ui.lineEditDiscount->setText(QStringLiteral("0"));
    ui.lineEditAbsDiscount->setText(
        locale.toString(line.value(QStringLiteral("DISCOUNT")).toDouble(), 'f', screen.decimalPlaces));
    screen.customTaxRate = line.value(QStringLiteral("TAX_RATE")).toDouble();
    ui.lineSelectedSalePrice->setText(linePrice(line));
    // Just one of the two flags is up: reversalMode for a sold line, reversingReturnedLine for a
    // returned one.
    screen.reversalMode = !returned;
    ui.lineEditBarCode->setText(line.value(QStringLiteral("BAR_CODE")).toString());
    screen.reversalLineId = line.value(QStringLiteral("ID")).toLongLong();
    screen.reversalItemIndex = itemIndex;

    // The entry checks, changes the stock and deletes the line, or leaves both.
    screen.lastEntryAdded = false;
    // The outcome comes back through lastEntryAdded, which is why it is reset first: a true left
    // by an earlier entry would read as success.
    screen.on_lineEditBarCode_returnPressed();
    const bool reversed = screen.lastEntryAdded;
    if (reversed) {
        screen.removeItemIndex(itemIndex);
    } else {
        // The code goes back only on failure; after a reversal the box keeps what the entry left
        // in it.
        ui.lineEditBarCode->setText(keptCode);
    }

    // Runs on success and failure alike, before either return, or the next normal entry would
    // still carry the reversal flags and line id.
    screen.reversalMode = false;
    screen.reversingReturnedLine = false;
    screen.reversalLineId = 0;
    screen.reversalItemIndex = 0;
    restore(ui, kept);
    screen.customTaxRate = keptTaxRate;
    if (!reversed) {
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    ui.dateTimeInvoiceLastUpdated->setDateTime(now);
    ui.dateTimeReceiptLastUpdated->setDateTime(now);
    screen.saleModified = true;
    return true;
}

void LineEdits::edit(Edit edit)
{
    bool reentry = false;
    bool returned = false;
    // An empty bar-code box with lines in the cart means the value is for the last line. Otherwise
    // Enter just adds the item being entered.
    if (ui.lineEditBarCode->text().isEmpty() && !screen.itemIndexes.empty()) {
        if (!savedSaleAllowed()) {
            return;
        }
        // Checked before anything is deleted, so a refused value leaves the line as it was.
        const bool valid = edit == Edit::Price      ? validateSalePrice()
                           : edit == Edit::Discount ? validateDiscount()
                                                    : validateQuantity();
        if (!valid) {
            return;
        }
        SalesModel* model = screen.cartModel();
        // The model may load its rows in portions; the last row has to be there before its record
        // is read.
        while (model->canFetchMore()) {
            model->fetchMore();
        }
        // Relies on itemIndexes having one entry per cart row: three entries make row 2 the last
        // line.
        const int row = int(screen.itemIndexes.size()) - 1;
        const QSqlRecord line = model->record(row);
        returned = line.value(QStringLiteral("RETURNED")).toInt() == 1;
        if (returned && !CAppContext::instance()->hasPermission(EDIT_RETURNS_MANAGEMENT)) {
            QMessageBox::information(&screen, CPOS::tr("Permission"),
                                     CPOS::tr("You are not allowed to access returns function. Please contact "
                                              "ADMINISTRATOR user of Corvalo and request Returns Management "
                                              "permissions."),
                                     QMessageBox::Ok);
            return;
        }
        const QLocale& locale = *screen.locale;
        const QString code = line.value(QStringLiteral("BAR_CODE")).toString();
        const QString quantity = locale.toString(line.value(QStringLiteral("QUANTITY")).toInt());
        const QString subQuantity = locale.toString(line.value(QStringLiteral("SUB_ITEMS")).toInt());
        // A returned line's discount is stored negative; the re-entry takes its amount.
        double discount = line.value(QStringLiteral("DISCOUNT")).toDouble();
        // A stored -1.50 goes into the box as 1.50.
        if (returned) {
            discount = std::fabs(discount);
        }
        const QString discountText = locale.toString(discount, 'f', screen.decimalPlaces);
        const QString price = linePrice(line);

        // deleteItem works on the table's current row, so the last line is made current whatever
        // the user had selected.
        ui.tableViewItems->selectionModel()->setCurrentIndex(
            model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (!deleteItem()) {
            return;
        }

        // deleteItem gave the boxes back as typed. The edited one keeps its value and the rest
        // come from the old line: when quantity 2 is changed to 5, the 5 stays, while discount and
        // price are the old ones.
        ui.lineEditBarCode->setText(code);
        if (edit != Edit::Quantity) {
            ui.lineEditItems->setText(quantity);
            ui.lineEditSubItems->setText(subQuantity);
        }
        if (edit != Edit::Discount) {
            ui.lineEditDiscount->setText(QStringLiteral("0"));
            ui.lineEditAbsDiscount->setText(discountText);
        }
        if (edit != Edit::Price) {
            ui.lineSelectedSalePrice->setText(price);
        }
        if (returned) {
            // deleteItem unticked return mode. Signals are blocked so that ticking it for this one
            // entry does not set off the handlers of a user's click.
            const QSignalBlocker blocker(ui.checkReturnMode);
            ui.checkReturnMode->setChecked(true);
        }
        reentry = true;
    }

    screen.lastEntryAdded = false;
    screen.lineEditReentry = reentry;
    screen.on_pushAddItem_clicked();
    screen.lineEditReentry = false;
    // Return mode was on for this entry only; left ticked, it would carry over to the next item.
    if (returned) {
        const QSignalBlocker blocker(ui.checkReturnMode);
        ui.checkReturnMode->setChecked(false);
    }
    if (screen.lastEntryAdded) {
        ui.comboBoxProducts->setFocus();
    }
}

bool LineEdits::validateSalePrice()
{
    // The check works on the current box contents, and the result of shown decides whether edit
    // may go on to the delete.
    return screen.entryForm->shown(screen.itemEntry->checkPrice(screen.entryInput()));
}

bool LineEdits::validateDiscount()
{
    return screen.entryForm->shown(screen.itemEntry->checkDiscount(screen.entryInput(), false));
}

bool LineEdits::validateQuantity()
{
    return screen.entryForm->shown(screen.itemEntry->checkQuantity(screen.entryInput()));
}
