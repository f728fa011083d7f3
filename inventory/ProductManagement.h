#pragma once

#include <QModelIndex>
#include <QScrollArea>
#include <QString>
#include <QPoint>
#include <QWidget>

class ProductModel;
class SortingProxyModel;
class StockModel;

namespace Ui {
class ProductManagement;
}

// The product screen: products with a search, and the current product's
// stock rows on a second tab. Built in select mode it is the product picker:
// the caller hosts it in a dialog and reads selectedProductCode() afterwards.
class ProductManagement : public QScrollArea
{
    Q_OBJECT

public:
    ProductManagement(QWidget* parent, bool selectMode);
    ~ProductManagement() override;

    QString selectedProductCode() const;

    Ui::ProductManagement* ui;

public slots:
    void ShowMessage();
    void OnProductSeleted();
    void on_buttonSearch_clicked();
    void on_buttonAddNew_clicked();
    void on_buttonEdit_clicked();
    void on_buttonDelete_clicked();
    void on_buttonShowAll_clicked();
    void OnRowDoubleClicked(QModelIndex index);
    void OnInventoryRowDoubleClicked(QModelIndex index);
    void on_pushButton_clicked();
    void on_pushExport_clicked();
    void on_pushImport_clicked();
    void on_pushSaveAsPDF_clicked();
    void on_pushPrint_clicked();
    void on_checkEnableSorting_toggled(bool checked);
    void ShowContextMenuOnProductsTable(QPoint pos);
    void ShowContextMenuOnProductsStockTable(QPoint pos);
    void on_CtrlB();
    void on_groupBox_toggled(bool arg1);
    void on_group_image_toggled(bool arg1);
    void on_push_show_clicked();
    void on_lineEditCategory_returnPressed();
    void on_editName_returnPressed();
    void on_editCode_returnPressed();
    void on_line_description_returnPressed();
    void on_line_sub_category_returnPressed();
    void on_line_attrib_2_returnPressed();
    void on_line_attrib_3_returnPressed();
    void on_line_attrib_1_returnPressed();
    void on_push_generate_barcodes_clicked();

private:
    bool onStockTab() const;
    void reloadProducts();
    void reloadStock();
    void showPicture(const QString& imageFile);
    void deleteProducts();
    void deleteStockRows();
    // One product; false with its warning shown when it was not deleted.
    bool deleteProduct(qlonglong id, const QString& code);
    void applyColumnLayout();
    void printTable(bool toPdf);

    QString selectedCode;
    QString imagesFolder;
    bool selectMode;
    bool wholesalePricing = false;
    bool productColumnsChanged = false;
    bool stockColumnsChanged = false;
    qlonglong currentProductId = -1;
    ProductModel* productModel = nullptr;
    SortingProxyModel* proxy = nullptr;
    StockModel* stockModel = nullptr;
};
