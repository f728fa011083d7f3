#pragma once

#include "LedgerEntryDialog.h"

#include <QObject>
#include <QWidget>

// An entry of a customer ledger (debit on an invoice, credit on a payment).
class AddEditCustomerLedgerEntry : public LedgerEntryDialog
{
    Q_OBJECT

public:
    AddEditCustomerLedgerEntry(QWidget* parent, bool edit, int ledgerId, int entryId);

public slots:
    void RefreshBalance();
};
