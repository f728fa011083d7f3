#pragma once

#include "SettingsPage.h"

class CashDrawer;
class QWidget;

namespace Ui {
class CashDrawerPage;
}

// The "Cash Drawer" page: a drawer on the receipt printer or on a serial
// port of its own, with its open code and a test that opens it.
class CashDrawerPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit CashDrawerPage(QWidget* parent);
    ~CashDrawerPage() override;

    bool saveSettings() override;
    void loadSettings() override;

public slots:
    void on_pushTest_clicked();
    void on_check_connected_to_serial_port_toggled(bool checked);
    void on_check_connected_to_receipt_printer_toggled(bool checked);
    void on_pushHelp_clicked();

private:
    // Checks exactly one connection box and shows the groups that go with it.
    void chooseReceiptPrinter(bool receiptPrinter);

    Ui::CashDrawerPage* ui;
    // The drawer of the last test; its port stays open until the next test.
    CashDrawer* testDrawer = nullptr;
};
