#pragma once

#include "CorvaloDialog.h"

#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QWidget>

class CLedgerDetailsModel;
class LedgerEntryDialog;
class QSqlRecord;
class SortingProxyModel;
struct LedgerKind;

namespace Ui {
class AddEditCustomerLedger;
}

// The ledger dialog of both kinds: creates or edits a ledger of a party and
// lists, adds, edits, deletes, prints and exports its entries. The twins
// give their kind, their words, their party picker and their entry dialog.
class LedgerDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    ~LedgerDialog() override;

    struct Words
    {
        const char* context;
        const char* title;
        const char* partyId;
        const char* partyName;
        const char* selectParty;
        const char* balance;
        const char* noParty;
        const char* anotherActive;
        const char* onlyOneActive;
        const char* referenceExists;
        const char* nameLine;
        const char* amountLine;
    };

    // The form; openers hide groupBox_ledger_entries for a new ledger.
    Ui::AddEditCustomerLedger* ui;
    bool editMode;
    int ledgerId = -1;

protected:
    LedgerDialog(QWidget* parent, const QSqlRecord& ledgerRow, bool edit, const LedgerKind& kind, const Words& words);

    // Runs the party picker; false when nothing was chosen.
    virtual bool pickParty(QString* id, QString* name) = 0;
    virtual LedgerEntryDialog* makeEntryDialog(QWidget* parent, bool edit, int ledgerId, int entryId) = 0;
    QString text(const char* source) const;

public slots:
    void on_pushSelectCustomer_clicked();
    void on_pushAddUpdateLedger_clicked();
    void on_pushClose_clicked();
    void on_pushAddEntry_clicked();
    void on_pushEditEntry_clicked();
    void on_pushDeleteEntry_clicked();
    void OnRowDoubleClicked(const QModelIndex& index);
    void OnItemSeleted();
    void on_pushPrint_clicked();
    void on_pushSaveAsPDF_clicked();
    void on_pushExport_clicked();
    bool Validate();
    void on_checkEnableSorting_toggled(bool checked);

private:
    void loadEntries();
    void runEntryDialog(bool edit, int entryId, const QSqlRecord* row);
    void showBalance(double balance);
    void print(bool toPdf);
    QWidget* messageParent();

    const LedgerKind& kind;
    Words words;
    int decimalPlaces;
    CLedgerDetailsModel* model;
    SortingProxyModel* proxy;
};
