#pragma once

#include "CorvaloDialog.h"

#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QWidget>

class Progress;
class QSqlQueryModel;
class QSqlRecord;
class SortingProxyModel;

namespace Ui {
class ManageCustomers;
}

// The customers dialog: lists, filters, adds, updates, deletes, exports,
// prints and imports customers and makes a customer's card. In select mode
// it is the customer picker: Select or a double click chooses a row, read
// back with selectedCustomer. Editing needs module 9, also in the picker.
class ManageCustomers : public CorvaloDialog
{
    Q_OBJECT

public:
    ManageCustomers(QWidget* parent, bool selectMode);
    ~ManageCustomers() override;

    // The chosen customer; writes nothing when none was chosen.
    void selectedCustomer(QString* id, QString* name, QString* address, QString* email, QString* contact,
                          float* discount) const;

public slots:
    void on_pushButtonAdd_clicked();
    void OnPushButtonUpdateClicked();
    void OnPushButtonDeleteClicked();
    void OnCustomerSelected();
    void OnRowDoubleClicked(const QModelIndex& index);
    void on_pushSelect_clicked();
    bool IsEmptyText();
    bool IsValidDiscount();
    void on_lineEditFilter_textChanged(const QString& text);
    void on_pushFilter_clicked();
    void on_checkEnableSorting_toggled(bool checked);
    void on_pushExport_clicked();
    void on_pushPrint_clicked();
    void on_pushSaveAsPDF_clicked();
    void on_pushImport_clicked();
    void ImportCustomerData();
    void on_pushGenCustomerCard_clicked();
    void on_pushButtonClose_clicked();
    void on_lineEditName_returnPressed();
    void on_lineEditEmail_returnPressed();
    void on_lineEditContact_returnPressed();

private:
    void reload();
    void clearFields();
    bool currentRecord(QSqlRecord* record) const;
    bool readFields(QString* discountText, double* discount);
    void print(bool toPdf);

    Ui::ManageCustomers* ui;
    QSqlQueryModel* model;
    SortingProxyModel* proxy;
    bool selectMode;
    bool mayEdit;
    bool chosen = false;
    QString rememberedId;
    QString importPath;
    Progress* progress = nullptr;
};
