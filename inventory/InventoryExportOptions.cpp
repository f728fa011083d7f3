/*
 * Shows the two with-or-without-tax choices of the inventory export, labelled with the configured
 * tax name, and leaves the answers in two public flags that the caller reads after exec() returns.
 */
#include "InventoryExportOptions.h"

#include "CAppContext.h"
#include "ui_InventoryExportOptions.h"

#include <QSettings>
#include <QString>
#include <QWidget>
#include <QVariant>

InventoryExportOptions::InventoryExportOptions(QWidget* parent)
    : CorvaloDialog(parent), ui(new Ui::InventoryExportOptions)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    const QString taxName = appSettings()->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Sales Tax")).toString();
    ui->label_top->setText(
        tr("Please specify whether you want to export purchase and sale prices with or without %1").arg(taxName));
    ui->radioPurchaseWithTax->setText(tr("With %1").arg(taxName));
    ui->radioSaleWithTax->setText(tr("With %1").arg(taxName));
    ui->radioPurchaseWithoutTax->setText(tr("Without %1").arg(taxName));
    ui->radioSaleWithoutTax->setText(tr("Without %1").arg(taxName));
}

InventoryExportOptions::~InventoryExportOptions()
{
    delete ui;
}

// The flags start as true and are only ever set to false here, so each export needs a new dialog
// object. setupUi() connects this slot by its name, which must match the button's object name.
void InventoryExportOptions::on_pushOk_clicked()
{
    if (ui->radioPurchaseWithoutTax->isChecked()) {
        purchaseWithTax = false;
    }
    if (ui->radioSaleWithoutTax->isChecked()) {
        saleWithTax = false;
    }
    close();
}
