#pragma once

#include "CorvaloDialog.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace Ui {
class ConfigDialog;
}

// First-run business-type dialog of the single-user mode: the kind of shop,
// its name and the currency symbol, and the defaults that follow from the kind.
// It can only be left through Next with a currency symbol.
class ConfigDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit ConfigDialog(QWidget* parent = nullptr);
    ~ConfigDialog() override;

    bool validateDetails();
    void saveConfiguration();

    Ui::ConfigDialog* ui;
    QString businessType;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_push_pharmacy_clicked();
    void on_push_grocery_clicked();
    void on_push_food_clicked();
    void on_push_electronics_clicked();
    void on_push_garments_clicked();
    void on_push_other_clicked();
    void on_push_next_clicked();
    void on_push_bakery_clicked();
    void on_push_shoes_clicked();
    void on_push_back_clicked();

private:
    void choose(const QString& type, const QString& message);
};
