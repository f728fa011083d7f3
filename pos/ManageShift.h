#pragma once

#include "CorvaloDialog.h"
#include <QWidget>

namespace Ui {
class ManageShift;
}

// Starts a shift with the cash in the drawer and stops it again. The running
// balance lives in the settings store ("shift_started", "shift_initial_balance",
// "shift_current_balance").
class ManageShift : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit ManageShift(QWidget* parent);
    ~ManageShift() override;

    // Whether a shift runs, read by the caller after exec().
    bool shiftStarted = false;

public slots:
    void on_push_close_start_shift_clicked();
    void on_push_start_shif_clicked();
    void on_push_stop_shift_clicked();
    void on_push_close_stop_shift_clicked();

private:
    Ui::ManageShift* ui;
    int decimalPlaces = 2;
};
