/*
 * Stores the chosen ledger page in selectedLedger and closes; closing the window without OK leaves
 * the number as it was, 1 at the start.
 */
#include "CLedgerSelector.h"
#include "ui_CLedgerSelector.h"

#include <QPushButton>
#include <QRadioButton>

CLedgerSelector::CLedgerSelector(QWidget* parent)
    : CorvaloDialog(parent)
    , ui(new Ui::CLedgerSelector)
{
    ui->setupUi(this);
    resize(437, 255);
}

CLedgerSelector::~CLedgerSelector()
{
    delete ui;
}

void CLedgerSelector::on_push_ok_clicked()
{
    selectedLedger = ui->radio_customers_ledger->isChecked() ? 1 : 2;
    close();
}
