#pragma once

#include "CorvaloDialog.h"
#include "PurchaseOrderClaim.h"

#include <QDate>
#include <QImage>
#include <QModelIndex>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class CheckedTableModel;
class PurchaseItemsModel;
class QLocale;
class QSqlRecord;
class QSqlTableModel;
class StatusLine;
struct PurchaseOrderRow;

namespace Ui {
class AddEditPurchaseOrder;
}

// One purchase order (`tbl_14`) with its lines (`tbl_15`): vendor, dates,
// shipping, notes, status, totals, tax choice and payments. Built without a
// row it writes a new order; with a row of the orders list it edits that one.
class AddEditPurchaseOrder : public CorvaloDialog
{
    Q_OBJECT

public:
    AddEditPurchaseOrder(QWidget* parent, QSqlRecord* row);
    ~AddEditPurchaseOrder() override;

    void loadPurchaseOrder(QSqlRecord* row);
    void showStatus(QString message, int kind);
    void setViewMode();
    void showItemImage(QString imageFile);
    void fillShippingFromCompany();
    void updateTotals();

    QString orderId;
    QString vendorId;
    QString vendorName;
    QString vendorAddress;
    QString vendorContact;
    QString vendorEmail;
    QString statusText;
    QString itemQuery;
    bool modified = false;
    bool viewMode = false;
    bool taxEnabled = true;
    QString taxName;
    int decimals = 2;
    QString imagesFolder;
    QString companyName;
    QString companyAddress;
    QString companyPhone;
    QString additionalLine1;
    QString additionalLine2;
    bool printCompanyInfo = true;
    bool printCompanyLogo = true;
    QImage* logoImage = nullptr;
    int logoSize = 20;
    QString currencySymbol;
    const QLocale& locale;

public slots:
    void ShowMessage();
    void OnItemSelected(QModelIndex current);
    void on_RowChanged(QModelIndex index1, QModelIndex index2);
    void OnRowDoubleClicked(QModelIndex index);
    void on_pushClose_clicked();
    void on_pushSearchVendor_clicked();
    void on_comboVendors_currentIndexChanged(QString arg1);
    void on_pushAddItem_clicked();
    void on_pushEditItem_clicked();
    void on_pushDeleteItem_clicked();
    void on_pushReceiveStock_clicked();
    void on_pushSave_clicked();
    void on_line_paid_amount_returnPressed();
    void on_comboStatus_currentTextChanged(QString arg1);
    void on_comboStatus_currentIndexChanged(int index);
    void on_comboPaymentStatus_currentIndexChanged(int index);
    void on_checkBoxShipToCompanyAddress_toggled(bool checked);
    void on_tabWidget_currentChanged(int index);
    void on_pushUpdateTimestamp_clicked();
    void on_pushButton_clicked();
    void on_pushSearchInventory_clicked();
    void on_textEditNotes_textChanged();
    void on_lineEditShippingName_textChanged(QString arg1);
    void on_textEditShippingAddress_textChanged();
    void on_lineEditShippingContact_textChanged(QString arg1);
    void on_lineEditShipVia_textChanged(QString arg1);
    void on_dateSent_dateChanged(QDate date);
    void on_dateDeliver_dateChanged(QDate date);
    void on_comboBoxTaxStatus_currentIndexChanged(int index);
    void on_line_paid_amount_textChanged(QString arg1);
    void on_pushButton_2_clicked();
    void printTemplate(bool preview);
    void on_pushPreview_clicked();
    void on_pushPrint_clicked();
    void on_pushPrintToPDF_clicked();
    void PrintToPDF(QString& file_name, bool open_after_printing);
    void PrintToPDF(QString& file_name);
    void on_pusSendEmail_clicked();
    void setValue(int& recNo, QString& paramName, QVariant& paramValue, int reportPage);
    void setValueImage(int& recNo, QString& paramName, QImage& paramValue, int reportPage);

private:
    friend class PurchaseOrderDocument;

    // The order row as the fields show it, stamped with `lastModified`.
    PurchaseOrderRow collectRow(const QString& lastModified) const;
    // Writes the order (insert or update) stamped now; no message.
    bool storeOrder();
    // Saves with the status line; `modified` clears only on success.
    bool saveOrder();
    // Runs `work` in one transaction on the inventory database; a new
    // order's ID is forgotten again when it rolls back.
    bool inTransaction(const std::function<bool()>& work);
    void reloadItems();
    void setItemHeaders();
    void showTaxRows(int index);
    void selectVendor(qlonglong id, const QString& name);
    // Takes the vendor fields and boxes from this row of the vendor list.
    void showVendor(int row);
    // Row of the vendor list holding this vendor ID; -1 when it is not there.
    int vendorRow(qlonglong id) const;
    double amountOf(const QString& text) const;
    QString printAmount(double value) const;
    void stampNow();
    // SENT's expense step: the order saved when it has no number yet, then
    // behind module 5 the tip and the expense dialog prefilled with the total.
    void runExpenseStep();
    QString stampFormat() const;
    // After a write the store refused because the order was changed, closed
    // or removed elsewhere: says so and closes, so nothing shown from before
    // is written.
    void closeAsChanged();
    // The order as stored now in place of the list's row; a row that cannot
    // be read again is only shown.
    QSqlRecord storedOrder(const QSqlRecord& listed);

    Ui::AddEditPurchaseOrder* ui;
    StatusLine* statusLine;
    PurchaseItemsModel* itemsModel = nullptr;
    CheckedTableModel* vendorModel = nullptr;
    int taxIndex = 0;
    PurchaseOrderState orderState;
};
