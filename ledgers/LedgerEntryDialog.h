#pragma once

#include "CorvaloDialog.h"

#include <QObject>
#include <QString>
#include <QWidget>

class QSqlRecord;
struct LedgerKind;

namespace Ui {
class AddEditCustomerLedgerEntry;
}

// The entry dialog of both ledger kinds: adds or changes one dated debit or
// credit entry and stores the ledger's balance with it, in one transaction.
// The concrete twins give their kind and their words.
class LedgerEntryDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    ~LedgerEntryDialog() override;

    // Fills the form from a row of a ledger dialog's entries grid.
    void setEntry(const QSqlRecord& entryRow);
    bool validateEntry();
    // Reads the ledger's stored balance into `balance`; kept when it cannot be read.
    void RefreshBalance();

    Ui::AddEditCustomerLedgerEntry* ui;
    bool editMode;
    int entryId;
    int ledgerId;
    // The ledger's stored balance as last read; the ledger dialog shows it.
    double balance = 0.0;

    struct Words
    {
        const char* context; // translation context of the twin
        const char* placeholder;
        const char* debitHint;
        const char* creditHint;
        int startType; // 0 DEBIT, 1 CREDIT
    };

protected:
    LedgerEntryDialog(QWidget* parent, bool edit, int ledgerId, int entryId, const LedgerKind& kind, const Words& words);

    QString text(const char* source) const;

protected slots:
    void on_pushClose_clicked();
    void on_pushAddEdit_clicked();
    void on_combo_entry_type_currentIndexChanged(int index);

private:
    const LedgerKind& kind;
    Words words;
};
