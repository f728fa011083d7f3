#pragma once

#include "CorvaloDialog.h"

#include <QSqlRecord>
#include <QString>
#include <QDateTime>
#include <QVariant>
#include <QWidget>

class QCompleter;
class QSqlQueryModel;
class QSqlTableModel;
class StatusLine;
struct StockRowValues;

namespace Ui {
class CAddNewItemsBatch;
}

// "Edit Inventory": adds stock rows (`tbl_10`) to a product and edits them.
// The product is chosen by code, by the search box or through the product
// picker; then "Add New Stock" or one of its stock codes. Reading and
// writing the rows is StockStore's work, the price rules StockPrices'.
class CAddNewItemsBatch : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit CAddNewItemsBatch(QWidget* parent);
    ~CAddNewItemsBatch() override;

    // Selects the product with this code: its details, its stock list and
    // its first stock row (or the add state when it has none).
    void selectProduct(QString productCode);
    // Selects the product, then the stock row with this code.
    void selectProductStock(QString productCode, QString stockCode);

    Ui::CAddNewItemsBatch* ui;

public slots:
    void on_pushButtonAdd_clicked();
    void on_pushButtonUpdate_clicked();
    void on_push_duplicate_clicked();
    void on_lineEditSalePrice_textChanged(const QString& text);
    void on_lineEditSalePriceWitTax_textChanged(const QString& text);
    void on_lineEditWholeSalePrice_textChanged(const QString& text);
    void on_lineEditWholeSalePriceWitTax_textChanged(const QString& text);
    void on_lineEditPurchasePrice_textChanged(const QString& text);
    void on_lineEditPurchasePriceWithTax_textChanged(const QString& text);
    void on_radioButtonSalePriceWithTax_toggled(bool checked);
    void on_radioButtonWholeSalePriceWithTax_toggled(bool checked);
    void on_radioPurchaseWithoutTax_toggled(bool checked);
    void on_lineEditSalePrice_editingFinished();
    void on_lineEditSalePriceWitTax_editingFinished();
    void on_radioButtonWholeSalePriceWithoutTax_toggled(bool checked);

    void ShowHelpMessage();
    void UpdateLayout();
    void on_pushButtonClose_clicked();
    void on_pushSelectProduct_clicked();
    void on_editProductCode_returnPressed();
    void on_comboBoxProducts_activated(int index);
    void on_comboBoxStocks_currentIndexChanged(int index);
    void on_checkExpiryDate_toggled(bool checked);
    void on_checkAutoGenerate_toggled(bool checked);
    void on_push_add_new_clicked();
    void on_push_manage_locations_clicked();
    // The vendor picker; the vendor box takes the chosen vendor.
    void on_push_selectVendors_clicked();
    void on_editProductCode_textChanged(const QString& text);
    void on_pushSelect_clicked();
    void on_groupShowMore_toggled(bool checked);

private:
    // Ctrl+B, sent by scanners before a code: focus and select the stock code.
    // Connected to its shortcut (not by name).
    void on_CtrlB();
    void save();
    bool validateFields();
    bool validateStockCode();
    bool readRow(StockRowValues* values, QString* stockCode);
    void storeDefaults();
    void reloadAfterVanished(const QString& stockCode);
    // The code of the product the form shows; empty when none is selected.
    QString selectedProductCode() const;
    void selectVendor(qlonglong vendorId);
    // Row of the vendor list holding this vendor ID (the whole list fetched); -1 when none.
    int vendorRow(qlonglong vendorId);
    void updateSalePriceWithTax();
    void updateSalePriceWithoutTax();
    void updateWholeSalePriceWithTax();
    void updateWholeSalePriceWithoutTax();
    void updatePurchasePriceWithTax();
    void updatePurchasePriceWithoutTax();
    void clearStockFields();
    void fillStockFields(const QSqlRecord& row);
    void showProductImage(const QString& imageFile);
    void loadStorageLocations();
    void showStatus(const QString& message, int kind);
    void setAddState();
    QString priceText(double value) const;
    QString displayDateTime(const QDateTime& time) const;

    StatusLine* status = nullptr;
    bool updateMode = false;
    QString stockRowId;
    int productId = -1;
    QString productCode;
    bool serviceItem = false;
    QString loadedStockCode;
    int decimalPlaces = 2;
    int roundingMode = 0;
    QString imagesFolder;
    double salePriceExclTax = 0.0;
    double wholesaleExclTax = 0.0;
    bool duplicating = false;
    bool skipNextSave = false;
    bool wholesalePricing = false;
    double taxRate = 0.0;
    // The loaded row's quantities and wholesale price: an update changes
    // quantities by the typed difference and keeps a hidden wholesale price.
    qlonglong loadedQuantity = 0;
    qlonglong loadedSubItems = 0;
    double loadedWholesale = 0.0;
    // LAST_MODIFIED of the loaded row: an update expects it still stored.
    QVariant loadedStamp;
    QSqlTableModel* vendorModel = nullptr;
    QSqlQueryModel* productModel = nullptr;
    QCompleter* productCompleter = nullptr;
    // Set while the stock list is read again after a row could not be loaded.
    bool reloadingStocks = false;
};
