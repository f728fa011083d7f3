#pragma once

#include "CorvaloDialog.h"
#include <QString>
#include <QWidget>

namespace Ui {
class CreateSalesDatabaseDialog;
}

// Asks for the name of a new sales database and the number its first receipt
// or invoice gets. Creates nothing itself.
class CreateSalesDatabaseDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit CreateSalesDatabaseDialog(QWidget* parent);
    ~CreateSalesDatabaseDialog() override;

    // The name exactly as typed (not trimmed).
    QString databaseName() const;
    // The first number as typed.
    QString startSerial() const;

    // Set when the user confirmed valid values with OK.
    bool accepted = false;

private slots:
    void on_pushOk_clicked();
    void on_pushCancel_clicked();

private:
    Ui::CreateSalesDatabaseDialog* ui;
};
