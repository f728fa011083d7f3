#pragma once

#include "CorvaloDialog.h"
#include <QWidget>

namespace Ui {
class InventoryExportOptions;
}

// Asks whether exported purchase and sale prices include the sales tax.
// Closing it any other way than OK keeps both flags true.
class InventoryExportOptions : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit InventoryExportOptions(QWidget* parent);
    ~InventoryExportOptions() override;

    bool purchaseWithTax = true;
    bool saleWithTax = true;

    Ui::InventoryExportOptions* ui;

public slots:
    void on_pushOk_clicked();
};
