/*
 * Declares a page whose table shows the model through a sorting proxy. Slots named
 * on_object_signal are connected by name in setupUi, so renaming a widget or such a slot breaks
 * the link without a compile error.
 */
#pragma once

#include <QModelIndex>
#include <QObject>
#include <QScrollArea>
#include <QWidget>

#include "PurchaseList.h"

class PurchaseModel;
class SortingProxyModel;

namespace Ui {
class PurchaseManagement;
}

// The purchase-orders page: lists, filters, adds, edits and deletes orders,
// and exports or prints the list.
class PurchaseManagement : public QScrollArea
{
    Q_OBJECT

public:
    explicit PurchaseManagement(QWidget* parent);
    ~PurchaseManagement() override;

public slots:
    // This slot and OnRowDoubleClicked are connected explicitly in the constructor.
    void OnItemSeleted();
    void on_buttonSearch_clicked();
    void on_buttonShowAll_clicked();
    void on_buttonAddNew_clicked();
    void on_buttonEdit_clicked();
    void on_buttonDelete_clicked();
    void OnRowDoubleClicked(QModelIndex index);
    void on_pushExport_clicked();
    void on_checkDelivery_toggled(bool checked);
    void on_checkSent_toggled(bool checked);
    void on_pushSaveAsPDF_clicked();
    void on_pushPrint_clicked();
    void on_checkEnableSorting_toggled(bool checked);
    void on_group_search_toggled(bool arg1);
    void on_comboStatus_currentIndexChanged(int index);
    void on_combo_payment_status_currentIndexChanged(int index);
    void on_editName_returnPressed();

private:
    // Runs the current query again and shows the table.
    void reload();

    Ui::PurchaseManagement* ui;
    // Takes source rows; map a view index through proxy first.
    PurchaseModel* model;
    SortingProxyModel* proxy;
    // The last filter run, so a reload repeats that search.
    PurchaseList::Filter currentFilter;
};
