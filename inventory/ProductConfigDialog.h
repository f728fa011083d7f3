#pragma once

#include "CorvaloDialog.h"
#include <QWidget>

namespace Ui {
class ProductConfigDialog;
}

// "Product Configuration": the captions of the three product attributes and
// the sub-category, and whether each attribute is shown and printed with the
// product name. Reads and writes the settings that ConfigSettings serves.
class ProductConfigDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit ProductConfigDialog(QWidget* parent);
    ~ProductConfigDialog() override;

public slots:
    void on_push_save_clicked();
    void on_push_close_clicked();

private:
    Ui::ProductConfigDialog* ui;
};
