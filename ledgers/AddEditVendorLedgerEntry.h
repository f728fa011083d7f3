#pragma once

#include "LedgerEntryDialog.h"

#include <QObject>
#include <QWidget>

// An entry of a vendor ledger (debit on a payment, credit on a purchase order).
class AddEditVendorLedgerEntry : public LedgerEntryDialog
{
    Q_OBJECT

public:
    AddEditVendorLedgerEntry(QWidget* parent, bool edit, int ledgerId, int entryId);
};
