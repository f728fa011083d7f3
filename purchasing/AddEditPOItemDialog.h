#pragma once

#include "CorvaloDialog.h"
#include "PurchaseOrderClaim.h"

#include <QString>
#include <QWidget>

class QCompleter;
class QLineEdit;
class QLocale;
class CheckedQueryModel;
class QSqlQueryModel;
class QSqlRecord;
class StatusLine;
struct PurchaseLineValues;

namespace Ui {
class AddEditPOItemDialog;
}

// One line of a purchase order (`tbl_15`): added one after another, updated,
// viewed read only, or received into stock. The product is found by code,
// search or picker; the unit price is typed with or without the order's tax.
class AddEditPOItemDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    AddEditPOItemDialog(QWidget* parent, QString orderId, bool orderTaxDisabled);
    ~AddEditPOItemDialog() override;

    // Loads a row of the order dialog's item list and switches to update mode.
    void setUpdateMode(QSqlRecord itemRow);
    // After setUpdateMode: the line read only.
    void setViewMode();
    void setReceiveMode();
    void showStatus(QString message, int kind);
    bool validateReceiveStock();
    void loadStorageLocations();

    QString orderId;
    // The order dialog's stored state of the order, which every write here
    // claims and moves on; unset, the state as read when this dialog opened.
    PurchaseOrderState* orderState = nullptr;
    QString itemId;
    QString vendorId;
    bool orderTaxEnabled = false;
    bool taxEnabled = true;
    int roundingMode = 0;
    int decimals = 2;
    int taxDecimals = 3;
    bool receiveMode = false;
    double unitPriceWithTax = 0.0;
    double salePrice = 0.0;
    double wholeSalePrice = 0.0;
    CheckedQueryModel* stockRowsModel = nullptr;
    QSqlQueryModel* productSearchModel = nullptr;

    Ui::AddEditPOItemDialog* ui;

private slots:
    void on_pushButton_clicked();
    void on_comboBoxProducts_activated(int index);
    void on_pushSelect_clicked();
    void on_lineOrderQuantity_textChanged(QString arg1);
    void on_lineProductCode_textChanged(QString arg1);
    void on_pushSearchItem_clicked();
    void on_pushUpdate_clicked();
    void on_pushClose_clicked();
    void on_lineUnitPrice_textChanged(QString arg1);
    void on_radioUnitPriceWithoutTax_toggled(bool checked);
    void on_radioSalePriceWithoutTax_toggled(bool checked);
    void on_lineUnitPriceWithTax_textChanged(QString arg1);
    void on_lineSalePrice_textChanged(QString arg1);
    void on_lineEditSalePriceWithTax_textChanged(QString arg1);
    void on_checkAddToExistingStock_toggled(bool checked);
    void on_comboSelectStock_currentIndexChanged(int index);
    void ShowHelpMessage();
    void on_comboStockPrices_currentIndexChanged(int index);
    void on_pushInventorySearch_clicked();
    void on_checkBoxExpiry_pressed();
    void on_pushRSSearchStock_clicked();
    void on_checkCreateNewStock_toggled(bool checked);
    void on_pushUpdateStock_clicked();
    void on_lineRSReceivedQty_textChanged(QString arg1);
    void on_lineRSNewStockCode_textChanged(QString arg1);
    void on_checkAutoGenerateNewStockCode_clicked();
    void on_checkAutoGenerateNewStockCode_toggled(bool checked);
    void on_CtrlB();
    void on_lineUnitPriceWithTax_returnPressed();
    void on_lineUnitPrice_returnPressed();
    void on_lineOrderQuantity_returnPressed();
    void on_lineWholeSalePrice_textChanged(QString arg1);
    void on_lineEditWholeSalePriceWithTax_textChanged(QString arg1);
    void on_radioWholeSalePriceWithoutTax_toggled(bool checked);
    void on_push_manage_locations_clicked();

private:
    // The configured rounding of `value` to `places` decimals.
    double rounded(double value, int places) const;
    // A typed number in the application locale; 0 when it is none.
    double number(const QString& text) const;
    QString fixed(double value) const;
    // The order's tax on the unit price, as a fraction (0 without tax).
    double orderTaxFraction() const;
    // The product's tax rate as a fraction, for the sale prices.
    double productTaxFraction() const;
    qlonglong quantity() const;
    // Line total and line tax of the net unit price.
    void showLine(double net);
    static void setTextQuietly(QLineEdit* edit, const QString& text);
    void updateSalePriceWithTax();
    void updateSalePriceWithoutTax();
    void updateWholeSalePriceWithTax();
    void updateWholeSalePriceWithoutTax();
    bool validateItem();
    // Collects the line's values; false (with the message shown) when the
    // product code is missing or the input does not check out.
    bool lineValues(PurchaseLineValues* values);
    void storePriceChoices();
    void browseStock();
    // The line's stored receiving columns into the stock fields.
    void loadReceivingFields();
    // Discount, reorder level and reorder quantity.
    void setStockDetailsEnabled(bool enabled);

    // Claims the order and runs `work` in one transaction; a changed order
    // is reported and closes this dialog.
    bool writeClaimed(const std::function<bool()>& work);

    const QLocale& locale;
    StatusLine* statusLine;
    PurchaseOrderState ownOrderState;
    QCompleter* productCompleter = nullptr;
};
