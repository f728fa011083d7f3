#pragma once

#include <QModelIndex>
#include <QScrollArea>
#include <QString>
#include <QVariantList>
#include <QPoint>
#include <QWidget>

class InventoryModel;
class SortingProxyModel;

namespace Ui {
class InventoryManagement;
}

// The stock screen: every stock row with its product, vendor, category,
// sub-category and attributes; search, add, edit, delete, print, labels.
// Built in select mode it is the stock picker: the caller hosts it in a
// dialog and reads selectedStockCode() afterwards.
class InventoryManagement : public QScrollArea
{
    Q_OBJECT

public:
    InventoryManagement(QWidget* parent, bool selectMode);
    ~InventoryManagement() override;

    QString selectedStockCode() const;

    Ui::InventoryManagement* ui;

public slots:
    void on_currentRowChanged(QModelIndex current, QModelIndex previous);
    void OnItemSeleted();
    void on_buttonSearch_clicked();
    void on_editName_returnPressed();
    void on_editCode_returnPressed();
    void on_lineProductCode_returnPressed();
    void on_lineCategory_returnPressed();
    void on_lineEditVendor_returnPressed();
    void on_lineLocation_returnPressed();
    void on_lineEditBatchNumber_returnPressed();
    void on_buttonShowAll_clicked();
    void on_buttonAddNew_clicked();
    void on_buttonEdit_clicked();
    void on_buttonDelete_clicked();
    void OnRowDoubleClicked(QModelIndex index);
    void on_pushClose_clicked();
    void on_checkBoxExpiry_toggled(bool checked);
    void on_pushExport_clicked();
    void on_pushBarcodes_clicked();
    void on_pushImport_clicked();
    void on_pushSaveAsPDF_clicked();
    void on_pushPrint_clicked();
    void on_pushSelect_clicked();
    void on_checkEnableSorting_clicked();
    void on_checkEnableSorting_toggled(bool checked);
    void on_AdjustImageSize();
    void ShowContextMenuOnInventoryTable(QPoint pos);
    void on_CtrlB();
    void on_groupBox_toggled(bool arg1);
    void on_push_show_clicked();
    void on_group_image_toggled(bool arg1);

private:
    // Runs currentQuery with its bound values; the table follows.
    void runCurrentQuery();
    void refreshTable();
    QModelIndex sourceIndex(const QModelIndex& viewIndex) const;
    void chooseRow(const QModelIndex& viewIndex);
    void showPicture(const QString& imageFile);
    void printTable(bool toPdf);

    QString baseQuery;
    QString selectedCode;
    QString currentQuery;
    QVariantList currentValues;
    bool selectMode;
    bool wholesalePricing = false;
    InventoryModel* model = nullptr;
    SortingProxyModel* proxy = nullptr;
    QString imagesFolder;
    bool columnsChanged = false;
};
