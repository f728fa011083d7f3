#pragma once

#include "LedgerDialog.h"

#include <QObject>
#include <QString>
#include <QWidget>

class QSqlRecord;

// A vendor's ledger (payable) with its entries. The vendor comes from the
// registered "vendor_picker"; while none is registered it cannot be chosen.
class AddEditVendorLedger : public LedgerDialog
{
    Q_OBJECT

public:
    AddEditVendorLedger(QWidget* parent, const QSqlRecord& ledgerRow, bool edit);

protected:
    bool pickParty(QString* id, QString* name) override;
    LedgerEntryDialog* makeEntryDialog(QWidget* parent, bool edit, int ledgerId, int entryId) override;
};
