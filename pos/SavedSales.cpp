/*
 * Brings stored sales back onto the sales screen, whether picked in a dialog, requested by id,
 * handed over by a restarting screen or left unfinished by an earlier run. These routes meet in
 * load(), which checks the row, lets the current sale leave the screen, fills the boxes and ends
 * with the sale marked as loaded and unmodified. The ids of sales started here and the restart
 * hand-over are kept in file-level variables shared by the screens of the process, so they outlive
 * a single SavedSales object. Recovery skips the ids in that set and waits while a hand-over is
 * pending.
 */
#include "SavedSales.h"

#include "TextLengthLimit.h"
#include "CPOS.h"
#include "LogCategories.h"
#include "ui_CPOS.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CardCharges.h"
#include "CorvaloDialog.h"
#include "DialogRegistry.h"
#include "PendingPayments.h"
#include "PendingStock.h"
#include "PosClosing.h"
#include "PosForm.h"
#include "Progress.h"
#include "SaleCustomer.h"
#include "SaleModes.h"
#include "SaleRecord.h"
#include "SalesModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDialog>
#include <QEventLoop>
#include <QGridLayout>
#include <QLocale>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QTimer>
#include <QVariant>

namespace {
const QString SAVED_SALES_PICKER = QStringLiteral("sale_picker");
// Sales started or recovered by screens of this process: not left by a crash.
QSet<QString> salesStartedHere;
// The sale a restarting screen hands to the next one.
QString restartedSaleId;
// Has meaning only while restartedSaleId is not empty; clearing the id is enough to cancel the
// hand-over.
bool restartedInvoiceMode = false;
const int SAVED_SALES_MODULE = 3;

// Lets windows paint between blocking steps by running the event loop by hand. User input is left
// out, so a click or key press cannot start another action in the middle of the one running.
void processSavedSalesEvents()
{
    for (int pass = 0; pass < 5; ++pass) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}
}

SavedSales::SavedSales(CPOS& screen, Ui::CPOS& form, PreparedQueries* statements)
    : screen(screen)
    , ui(form)
    , lookup(statements)
{
}

void SavedSales::enableSearch()
{
    // The receipt search depends on the picker alone, while the invoice search also needs the
    // screen to be in invoice mode.
    const bool registered = DialogRegistry::instance().isRegistered(SAVED_SALES_PICKER);
    ui.pushInvoiceSearch->setEnabled(registered && screen.invoiceMode);
    ui.pushSearchReceipt->setEnabled(registered);
}

// Runs in a fixed order: permission, picker, saving the sale on screen, then loading the pick.
// Saving comes after the picker, so cancelling the choice leaves the current sale untouched and
// unsaved.
void SavedSales::search(bool invoice)
{
    if (!CAppContext::instance()->hasPermission(SAVED_SALES_MODULE)) {
        QMessageBox::information(
            &screen, CPOS::tr("Permission"),
            invoice ? CPOS::tr("You are not allowed to open invoices. Please contact ADMINISTRATOR user of Corvalo "
                               "and request Sales Management permissions.")
                    : CPOS::tr("You are not allowed open receipts. Please contact ADMINISTRATOR user of Corvalo and "
                               "request Sales Management permissions."),
            QMessageBox::Ok);
        return;
    }
    if (!DialogRegistry::instance().isRegistered(SAVED_SALES_PICKER)) {
        return;
    }

    // Declared outside the block so that the choice survives it: the dialogs and the progress
    // window are gone before the sale on screen is saved and the new one is loaded.
    QString saleId;
    {
        Progress progress(&screen, CPOS::tr("Please wait..."), false);
        progress.show();
        processSavedSalesEvents();

        auto* host = new CorvaloDialog(&screen);
        host->setModal(true);
        new QGridLayout(host);
        QDialog* picker =
            DialogRegistry::instance().createDialog(SAVED_SALES_PICKER, host, QVariant(invoice ? 2 : 1));
        if (!picker) {
            delete host;
            return;
        }
        // The number pad is attached to the picker while it runs and detached again before the
        // picker is deleted, so it does not keep pointing at a destroyed dialog.
        if (screen.numberPadShown) {
            screen.showNumberPad(picker);
        }
        processSavedSalesEvents();
        progress.hide();
        picker->showMaximized();
        picker->exec();
        if (screen.numberPadShown) {
            screen.showNumberPad(nullptr);
        }
        // The choice travels in a dynamic property, so it has to be read before the dialog is
        // deleted. A picker closed without a choice leaves the property unset, which reads as an
        // empty id.
        saleId = picker->property("selection").toString();
        // The registry may hand back the host itself as the picker; without this test it would be
        // deleted twice. A separate picker goes first, while its parent still exists.
        if (picker != host) {
            delete picker;
        }
        delete host;
    }
    if (saleId.isEmpty()) {
        return;
    }

    // A changed sale that cannot be saved stays on screen with its message.
    const int saved = screen.saveTransaction();
    if (saved == 1 || saved == 4) {
        return;
    }
    // A held sale is claimed as the pending buttons claim it.
    screen.pendingPayments->openClaimed(saleId, [&]() { return load(saleId, invoice); });
}

bool SavedSales::openInvoice(const QString& saleId) { return load(saleId, true); }
bool SavedSales::openReceipt(const QString& saleId) { return load(saleId, false); }

// Works in two stages. Up to the mode check only the database is read, so a bad id, a missing row
// or the wrong kind returns false with the screen untouched. After that the current sale is stored
// and released, and the screen is refilled from the row; the last way to fail is that store, which
// happens before transactionId changes.
bool SavedSales::load(const QString& saleId, bool invoice)
{
    const QString notValid = invoice ? CPOS::tr("This is not a valid invoice.") : CPOS::tr("This is not a valid receipt.");
    bool isNumber = false;
    // The id is converted to a number and later written back from it, so " 0042 " becomes "42" and
    // compares equal to ids made with QString::number.
    const qlonglong id = saleId.trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        screen.showStatusMessage(notValid, true, true);
        return false;
    }

    QSqlQuery query(*CDBManager::instance()->salesDatabase());
    query.prepare(QStringLiteral("SELECT * FROM tbl_21 WHERE ID = :id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        qCDebug(corvaloPos).noquote() << query.lastQuery() << query.lastError().text();
    }
    if (!query.next()) {
        screen.showStatusMessage(notValid, true, true);
        return false;
    }
    // The row is copied before the query is finished; the value lambda and the boxes below read
    // from this copy.
    const QSqlRecord row = query.record();
    query.finish();
    auto value = [&row](const char* column) { return row.value(QLatin1String(column)); };
    const int mode = value("INVOICE_MODE").toInt();
    if (invoice && mode != 1) {
        screen.showStatusMessage(notValid, true, true);
        return false;
    }
    if (!invoice && mode != 0) {
        screen.showStatusMessage(CPOS::tr("This is not a valid receipt, but an invoice."), true, true);
        return false;
    }

    // The sale that was on screen leaves it, its changes stored first; one
    // that cannot be stored stays on screen with the save's message.
    const QString normalizedId = QString::number(id);
    // Loading the sale that is already on screen skips this block: nothing is stored and nothing
    // is released. showConflict depends on that, since its reload must replace the local changes
    // and not try to save them again.
    if (screen.transactionId != normalizedId) {
        if (!screen.transactionId.isEmpty() && screen.saleModified && screen.storeAsItStands() != 0) {
            return false;
        }
        screen.pendingPayments->left(screen.transactionId);
        screen.tellUnstoredCardCharges(screen.transactionId);
        screen.saleRecord->leave(screen.transactionId);
    }
    // Down while the boxes are being filled, and raised again only at the end, so a half-filled
    // screen does not count as a loaded sale.
    screen.saleLoaded = false;
    screen.transactionId = normalizedId;
    // The row remembered for the next save's check is the one shown.
    screen.saleRecord->remember(normalizedId, row);

    // The customer of the previous sale goes before the row's texts come in.
    screen.saleCustomer->releaseQuietly();
    screen.saleCustomer->clearRecord();
    (invoice ? ui.lineCustomerEmailInvoice : ui.lineCustomerEmail)->clear();

    const QLocale& locale = *screen.locale;
    // The pattern must match the text the database gives for a timestamp, with a "T" between date
    // and time for type 2 and a space otherwise. A text that does not fit yields an invalid
    // QDateTime.
    const QString timeFormat = CAppContext::instance()->databaseType == 2 ? QStringLiteral("yyyy-MM-ddThh:mm:ss")
                                                                           : QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    auto time = [&](const char* column) { return QDateTime::fromString(value(column).toString(), timeFormat); };
    auto money = [&](const char* column, int decimals) {
        return locale.toString(value(column).toDouble(), 'f', decimals);
    };

    ui.lineEditTotal->setText(money("GRAND_TOTAL", screen.finalAmountPrecision));
    ui.lineEditAdjustment->setText(money("TOTAL_ADJUSTMENT", screen.decimalPlaces));
    ui.lineEditPaid->setText(money("PAID", screen.finalAmountPrecision));
    ui.lineEditChange->setText(money("AMOUNT_DUE", screen.finalAmountPrecision));
    ui.lineEditTax->setText(money("TOTAL_TAX", screen.decimalPlaces));

    const QString paymentType = value("PAYMENT_TYPE").toString();
    // An empty type is shown as OTHER. MatchFixedString ignores case, so "cash" finds "CASH"; a
    // type that is not in the list leaves the combo box on its previous entry.
    const int typeIndex = ui.comboPaymentType->findText(
        paymentType.isEmpty() ? QStringLiteral("OTHER") : paymentType, Qt::MatchFixedString);
    if (typeIndex >= 0) {
        ui.comboPaymentType->setCurrentIndex(typeIndex);
    }

    if (invoice) {
        ui.lineInvoiceNumber->setText(screen.transactionId);
        TextLengthLimit::setText(ui.textNotes, value("NOTES").toString());
        ui.comboInvoiceStatus->setCurrentIndex(value("STATUS").toInt());
        ui.dateTimeInvoiceTimeStamp->setDateTime(time("TIME_STAMP"));
        ui.dateTimeInvoiceLastUpdated->setDateTime(time("LAST_MODIFIED"));
        // Only the first ten characters are parsed, so a value carrying a time, such as
        // "2024-03-05 00:00:00", still gives the date.
        ui.dateSentDate->setDate(QDate::fromString(value("SENT_DATE").toString().left(10), dateFormat));
        ui.dateDueDate->setDate(QDate::fromString(value("DUE_DATE").toString().left(10), dateFormat));
        ui.checkShipToCustomerAddress->setChecked(value("SHIP_TO_CUSTOMER_ADDR").toInt() != 0);
        TextLengthLimit::setText(ui.lineShipName, value("SHIP_NAME").toString());
        TextLengthLimit::setText(ui.lineShipContact, value("SHIP_CONTACT").toString());
        TextLengthLimit::setText(ui.textShipAddress, value("SHIP_ADDRESS").toString());
        TextLengthLimit::setText(ui.lineShipVia, value("SHIP_VIA").toString());
        TextLengthLimit::setText(ui.lineRefNumber_invoice, value("REFERENCE_NUMBER").toString());
    } else {
        ui.lineReceiptNumber->setText(screen.transactionId);
        TextLengthLimit::setText(ui.textReceiptNotes, value("NOTES").toString());
        ui.comboReceiptStatus->setCurrentIndex(value("STATUS").toInt());
        ui.dateTimeReceiptTimeStamp->setDateTime(time("TIME_STAMP"));
        ui.dateTimeReceiptLastUpdated->setDateTime(time("LAST_MODIFIED"));
        // Receipts keep their customer name, contact and address in the same SHIP_ columns that
        // hold an invoice's shipping details; only the boxes differ.
        TextLengthLimit::setText(ui.lineCustomerName, value("SHIP_NAME").toString());
        TextLengthLimit::setText(ui.lineCustomerContact, value("SHIP_CONTACT").toString());
        TextLengthLimit::setText(ui.textCustomerAddress, value("SHIP_ADDRESS").toString());
        TextLengthLimit::setText(ui.lineRefNumber_receipt, value("REFERENCE_NUMBER").toString());
    }

    // Taken from the box texts, so the totals in memory carry the displayed rounding: a stored
    // 12.346 shown with two decimals becomes 12.35. The discount is taken straight from the row.
    screen.grandTotal = locale.toDouble(ui.lineEditTotal->text());
    screen.totalTax = locale.toDouble(ui.lineEditTax->text());
    screen.totalDiscount = value("TOTAL_DISCOUNT").toDouble();

    const QString customerId = value("CUSTOMER_ID").toString();
    // A sale without a customer id skips the lookup and gets a default Customer, which then takes
    // the branch for no customer below.
    const CodeLookup::Customer customer =
        customerId.isEmpty() ? CodeLookup::Customer() : lookup.customer(customerId);
    if (customer.found) {
        screen.customerId = customer.id;
        screen.customerName = customer.name;
        screen.customerEmail = customer.email;
        screen.customerAddress = customer.address;
        screen.customerContact = customer.contact;
        screen.customerDiscount = float(customer.discount);
        (invoice ? ui.lineCustomerEmailInvoice : ui.lineCustomerEmail)->setText(customer.email);
        // Checking the button in code emits its signals just as a click does. The flag is up only
        // during this call, which lets the two be told apart.
        screen.suppressCustomerPicker = true;
        ui.pushCustomers->setChecked(true);
        screen.suppressCustomerPicker = false;
        screen.UpdateCustomerSelection(invoice, true);
    } else {
        screen.UpdateCustomerSelection(invoice, false);
    }

    screen.refreshSalesTable();
    ui.tableViewItems->resizeColumnsToContents();
    // Rebuilt after the table has been refreshed, since it is read from the cart rows: entry n
    // holds the ITEM_INDEX of row n.
    screen.itemIndexes.clear();
    SalesModel* cart = screen.cartModel();
    const int indexColumn = cart->record().indexOf(QStringLiteral("ITEM_INDEX"));
    for (int row = 0; row < cart->rowCount(); ++row) {
        screen.itemIndexes.push_back(cart->record(row).value(indexColumn).toInt());
    }

    if (invoice) {
        screen.showStatusMessage(screen.pendingPaymentOpen ? CPOS::tr("Pending invoice opened")
                                                           : CPOS::tr("Invoice opened"),
                                 false, true);
    } else {
        screen.showStatusMessage(screen.pendingPaymentOpen ? CPOS::tr("Pending payment opened")
                                                           : CPOS::tr("Sales receipt has been opened."),
                                 false, true);
    }
    screen.saleState = 1;
    screen.saleLoaded = true;
    // Cleared after the boxes, customer and table have been set, so that a change noted while
    // filling them does not make a freshly loaded sale look edited.
    screen.saleModified = false;
    return true;
}

void SavedSales::startedHere(const QString& saleId)
{
    // Ids are matched as text against QString::number in recoverStartedSale, so they must be plain
    // decimal: "0042" would not hold back sale 42.
    salesStartedHere.insert(saleId);
}

void SavedSales::offerAgain(const QString& saleId)
{
    // Lifts the skip in recoverStartedSale; the sale is offered again only if its started-sale
    // record still exists. Removing an id that is not in the set does nothing.
    salesStartedHere.remove(saleId);
}

void SavedSales::reopenAfterRestart(const QString& saleId, bool invoiceMode)
{
    // One sale can wait at a time, and a second call replaces the first. Until openRestarted or
    // dropHandedOver clears the id, recoverStartedSale returns at once.
    restartedSaleId = saleId;
    restartedInvoiceMode = invoiceMode;
}

void SavedSales::dropHandedOver()
{
    // The id leaves the set before it is cleared, since it is the key for that removal. Once it is
    // out, recovery no longer takes the sale for one on a screen of this process.
    salesStartedHere.remove(restartedSaleId);
    restartedSaleId.clear();
}

void SavedSales::openRestarted()
{
    if (restartedSaleId.isEmpty()) {
        return;
    }
    // Copied and cleared before opening, so the hand-over is used up even if the opening fails;
    // otherwise it would keep blocking recovery.
    const QString saleId = restartedSaleId;
    restartedSaleId.clear();
    openSale(saleId, restartedInvoiceMode);
    // openSale reports no result, so success is judged by whether the screen now holds the sale.
    if (screen.transactionId == saleId) {
        screen.showStatusMessage(CPOS::tr("The sale on screen before the restart has been opened again."), false, true);
    }
}

bool SavedSales::recoverStartedSale()
{
    // The sale a restart handed over comes first; left ones at the next start.
    if (!restartedSaleId.isEmpty()) {
        return false;
    }
    // Unread while the server cannot be reached: tried again at the next start.
    bool read = false;
    QSet<qlonglong> handedOver;
    const QList<qlonglong> started = screen.pendingStock->startedSales(&read, &handedOver);
    // At most one sale is recovered per call, because the screen holds one. A sale that cannot be
    // offered or loaded does not stop the search; the next one is tried.
    for (const qlonglong saleId : started) {
        const QString id = QString::number(saleId);
        if (id == screen.transactionId || salesStartedHere.contains(id)) {
            continue;
        }
        if (recoverSale(saleId, handedOver.contains(saleId))) {
            return true;
        }
    }
    return false;
}

// False has two outcomes. When there is nothing to offer, the started-sale record is ended and the
// sale will not come up again; when the query, the mode switch or the load fails, the record stays
// and a later call can try again.
bool SavedSales::recoverSale(qlonglong saleId, bool handedOver)
{
    QSqlQuery query(*CDBManager::instance()->salesDatabase());
    // The result is read by position: 0 mode, 1 paid, 2 status, 3 has lines, 4 held, 5 has an
    // approved charge. Changing the select list means changing those numbers below.
    query.prepare(QStringLiteral("SELECT INVOICE_MODE, PAID, STATUS, "
                                 "EXISTS (SELECT 1 FROM tbl_22 WHERE TRANSACTION_ID = :line_sale_id), "
                                 "EXISTS (SELECT 1 FROM tbl_23 WHERE TRANSACTION_ID = :held_sale_id), "
                                 "EXISTS (SELECT 1 FROM tbl_card_charge WHERE TRANSACTION_ID = :charge_sale_id "
                                 "AND STATUS = :approved) "
                                 "FROM tbl_21 WHERE ID = :id"));
    query.bindValue(QStringLiteral(":line_sale_id"), saleId);
    query.bindValue(QStringLiteral(":held_sale_id"), saleId);
    query.bindValue(QStringLiteral(":charge_sale_id"), saleId);
    query.bindValue(QStringLiteral(":approved"), int(CardCharges::Outcome::Approved));
    query.bindValue(QStringLiteral(":id"), saleId);
    if (!query.exec()) {
        qCDebug(corvaloPos).noquote() << query.lastQuery() << query.lastError().text();
        return false;
    }
    // Deleted, held, or with neither a line nor an approved charge: nothing
    // to offer. A sale stored by the cashier (not handed over) was finished:
    // only its record was left.
    const bool found = query.next();
    const bool holdsSomething = found && (query.value(3).toBool() || query.value(5).toBool());
    const bool open = found && query.value(2).toInt() == -1;
    // With a line and not held, status -1 goes on, status 0 without a hand-over ends the record,
    // and status 2 with a hand-over goes on and is shown as paid. When no row was found the first
    // test decides, so value(4) is not read from a missing row.
    if (!holdsSomething || query.value(4).toBool() || (!open && !handedOver)) {
        query.finish();
        screen.pendingStock->endStartedSale(saleId);
        return false;
    }
    const bool invoice = query.value(0).toInt() == 1;
    const bool neverPaid = query.value(1).toDouble() == 0.0;
    const bool paid = query.value(2).toInt() == 2;
    // The columns still needed were copied above, because the row cannot be read once the query is
    // finished.
    query.finish();
    // The button and the screen's own mode are both compared, as the button can change without the
    // screen following. If the screen stays in the other mode the recovery gives up and keeps the
    // record.
    if (ui.pushInvoiceMode->isChecked() != invoice || screen.invoiceMode != invoice) {
        ui.pushInvoiceMode->setChecked(invoice);
        if (screen.invoiceMode != invoice) {
            return false;
        }
    }
    const QString id = QString::number(saleId);
    if (!load(id, invoice)) {
        return false;
    }
    // Marked only after a successful load, so later calls skip this sale; a failed load leaves it
    // open to another attempt.
    startedHere(id);
    screen.closing->saleStarted(id);
    if (paid) {
        // Stored as paid: shown as stored, and the next item starts a new sale.
        screen.saleState = 2;
        screen.pendingStock->endStartedSale(saleId);
    } else {
        // A sale never paid starts on the payment type of a new sale, not on OTHER.
        if (neverPaid) {
            PosForm::showDefaultPaymentType(ui);
        }
        // The row may hold no totals yet: they come from its lines, and closing saves them.
        screen.recalculateTotals();
    }
    screen.showStatusMessage(CPOS::tr("Sale %1 was not saved when the program ended. It has been recovered.").arg(id),
                             false, true);
    return true;
}

// The caller states whether the row is gone. If it still exists, the reload overwrites the unsaved
// changes with the stored row; if the reload fails, load() has already shown its own message and
// none is added here.
void SavedSales::showConflict(bool deleted)
{
    if (deleted) {
        screen.resetSale(true, false);
        screen.showStatusMessage(CPOS::tr("This sale was deleted on another terminal. A new sale has been started."),
                                 true, true);
        return;
    }
    const bool opened = load(screen.transactionId, screen.invoiceMode);
    if (opened) {
        screen.showStatusMessage(CPOS::tr("This sale was changed on another terminal, and has not been saved here. "
                                          "It is shown again as stored."),
                                 true, true);
    }
}

void SavedSales::openSale(const QString& saleId, bool invoiceMode)
{
    if (ui.pushInvoiceMode->isChecked() != invoiceMode || screen.invoiceMode != invoiceMode) {
        ui.pushInvoiceMode->setChecked(invoiceMode);
        // A switch stopped by a failed save leaves the button as it was.
        if (ui.pushInvoiceMode->isChecked() != invoiceMode || screen.invoiceMode != invoiceMode) {
            return;
        }
    }
    // A held sale is claimed as the pending buttons claim it.
    screen.pendingPayments->openClaimed(saleId, [&]() { return load(saleId, invoiceMode); });
    // The tab is chosen and the columns are resized whether or not the sale could be opened; only
    // a refused mode switch returns earlier.
    ui.tabWidget->setCurrentIndex(screen.showPosButtons ? 1 : 0);
    // Delayed by 100 ms so that pending layout work can run first. With the screen as context
    // object, the call is dropped if the screen is destroyed in the meantime.
    QTimer::singleShot(100, &screen, &CPOS::ResizeTableViewColumns);
}
