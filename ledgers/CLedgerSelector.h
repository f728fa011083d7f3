#pragma once

#include "CorvaloDialog.h"

#include <QObject>
#include <QWidget>

namespace Ui {
class CLedgerSelector;
}

// Asks which ledger page to open: 1 customer ledgers, 2 vendor ledgers.
class CLedgerSelector : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit CLedgerSelector(QWidget* parent);
    ~CLedgerSelector() override;

    int selectedLedger = 1;

private slots:
    void on_push_ok_clicked();

private:
    Ui::CLedgerSelector* ui;
};
