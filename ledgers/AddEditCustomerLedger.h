/*
 * Declares the customer form of LedgerDialog, which adds no state and overrides just the two steps
 * that depend on the kind of party.
 */
#pragma once

#include "LedgerDialog.h"

#include <QObject>
#include <QString>
#include <QWidget>

class QSqlRecord;

// A customer's ledger (receivable) with its entries.
class AddEditCustomerLedger : public LedgerDialog
{
    Q_OBJECT

public:
    AddEditCustomerLedger(QWidget* parent, const QSqlRecord& ledgerRow, bool edit);

protected:
    bool pickParty(QString* id, QString* name) override;
    LedgerEntryDialog* makeEntryDialog(QWidget* parent, bool edit, int ledgerId, int entryId) override;
};
