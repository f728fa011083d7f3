/*
 * Fits the shared ledger dialog to vendors, using the same form class as the customer ledger. The
 * vendor picker is not included directly but looked up by name in DialogRegistry, so this code
 * depends on a name and a property instead of a class. The constructor enables the select button
 * only when such a picker is registered, and pickParty opens it and passes back the ID and name.
 */
#include "AddEditVendorLedger.h"
#include "ui_AddEditCustomerLedger.h"

#include "AddEditVendorLedgerEntry.h"
#include "CAppContext.h"
#include "DialogRegistry.h"
#include "LedgerKind.h"
#include "MainWindow.h"

#include <QDialog>
#include <QPushButton>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace {
#define VENDOR_LEDGER_TEXT(text) QT_TRANSLATE_NOOP("AddEditVendorLedger", text)
// The order must match Words, as the strings go by position. The first one equals the context in
// VENDOR_LEDGER_TEXT, under which the marked texts are translated.
const LedgerDialog::Words vendorLedgerWords = {
    "AddEditVendorLedger",
    VENDOR_LEDGER_TEXT("Vendor Ledger"),
    VENDOR_LEDGER_TEXT("Vendor ID"),
    VENDOR_LEDGER_TEXT("Vendor Name"),
    VENDOR_LEDGER_TEXT("Select Vendor..."),
    VENDOR_LEDGER_TEXT("Payable"),
    VENDOR_LEDGER_TEXT("No vendor selected. Please select a vendor first."),
    VENDOR_LEDGER_TEXT("There exists another ACTIVE ledger against this vendor. That ledger will be set to INACTIVE "
                       "state. Do you want to proceed?"),
    VENDOR_LEDGER_TEXT("Only one ledger can be active against one vendor at a time. You must deactivate already "
                       "active ledger against this vendor before adding or updating this ledger."),
    VENDOR_LEDGER_TEXT("Purchase order exists against this ledger entry (LEDGER RECORD ID: %1). By deleting this entry "
                       "your purchase order record and ledger will be inconsistent.\nDo you really want to delete this "
                       "record from ledger?"),
    VENDOR_LEDGER_TEXT("Vendor Name: %1"),
    VENDOR_LEDGER_TEXT("Payable Amount: %2"),
};
#undef VENDOR_LEDGER_TEXT
// Both the check in the constructor and the creation in pickParty use this name, so they cannot
// drift apart.
const QString vendorPickerName = QStringLiteral("vendor_picker");
}

AddEditVendorLedger::AddEditVendorLedger(QWidget* parent, const QSqlRecord& ledgerRow, bool edit)
    : LedgerDialog(parent, ledgerRow, edit, LedgerKind::vendors(), vendorLedgerWords)
{
    ui->pushSelectCustomer->setEnabled(DialogRegistry::instance().isRegistered(vendorPickerName));
}

bool AddEditVendorLedger::pickParty(QString* id, QString* name)
{
    MainWindow* window = CAppContext::instance()->mainWindow;
    // The unique_ptr deletes the picker on every way out, although it also has a parent window.
    std::unique_ptr<QDialog> picker(DialogRegistry::instance().createDialog(vendorPickerName, window));
    if (!picker) {
        return false;
    }
    picker->setModal(true);
    picker->exec();
    // The picker answers with a string list, ID first and name second. Fewer than two items, as
    // when the property was never set, count as no choice and leave the caller's strings
    // untouched.
    const QStringList selection = picker->property("selection").toStringList();
    if (selection.size() < 2) {
        return false;
    }
    *id = selection.at(0);
    *name = selection.at(1);
    return !id->isEmpty();
}

LedgerEntryDialog* AddEditVendorLedger::makeEntryDialog(QWidget* parent, bool edit, int ledgerId, int entryId)
{
    return new AddEditVendorLedgerEntry(parent, edit, ledgerId, entryId);
}
