#pragma once

#include <QModelIndex>
#include <QObject>
#include <QScrollArea>
#include <QString>
#include <QVariantList>
#include <QWidget>

class CLedgerModel;
class LedgerDialog;
class QSqlRecord;
class SortingProxyModel;
struct LedgerKind;

namespace Ui {
class CLedgerManagement;
}

// The ledger page of both kinds: lists every ledger with its party and
// balance, searches, opens the ledger dialog, deletes ledgers with their
// entries and exports or prints the list. The twins give kind and words.
class LedgerPage : public QScrollArea
{
    Q_OBJECT

public:
    ~LedgerPage() override;

    struct Words
    {
        const char* context;
        const char* heading;
        const char* partyIdTitle;   // "Customer ID"
        const char* partyNameTitle; // "Customer Name"
        const char* partyAlias;     // "Customer"
        const char* balanceTitle;   // "Receivable"
        const char* deleteTitle;
        const char* exportTitle;
        const char* printTitle;
        const char* tipId;
        const char* tipText;
    };

    Ui::CLedgerManagement* ui;

protected:
    LedgerPage(QWidget* parent, const LedgerKind& kind, const Words& words);

    virtual LedgerDialog* makeLedgerDialog(QWidget* parent, const QSqlRecord& row, bool edit) = 0;
    QString text(const char* source) const;

public slots:
    void OnItemSeleted();
    void on_buttonSearch_clicked();
    void on_buttonShowAll_clicked();
    void on_buttonAddNew_clicked();
    void on_buttonEdit_clicked();
    void on_buttonDelete_clicked();
    void OnRowDoubleClicked(const QModelIndex& index);
    void on_pushExport_clicked();
    void on_pushSaveAsPDF_clicked();
    void on_pushPrint_clicked();
    void on_checkEnableSorting_toggled(bool checked);
    void on_edit_customer_name_returnPressed();
    void on_line_customer_id_returnPressed();
    void ShowHelpMessage();

private:
    void runCurrentQuery();
    void print(bool toPdf);

    const LedgerKind& kind;
    Words words;
    QString baseQuery;
    QString currentQuery;
    QVariantList currentValues;
    CLedgerModel* model;
    SortingProxyModel* proxy;
};
