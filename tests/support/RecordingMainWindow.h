/*
 * Exposes the hook calls of a MainWindow as a public list that tests read, count or clear
 * directly. Virtual calls made while the MainWindow constructor runs do not reach these overrides,
 * so they leave no entry.
 */
#pragma once

#include "MainWindow.h"

#include <QStringList>
#include <QString>
#include <QWidget>

// Stands in for the main window in tests: records every hook call as
// "name(arguments)".
class RecordingMainWindow : public MainWindow
{
    Q_OBJECT

public:
    explicit RecordingMainWindow(QWidget* parent = nullptr);

    // Grows until the test clears it; clearing before the step under test keeps earlier calls out
    // of the count.
    QStringList calls;
    // Matches whole entries, case included: count("launchPos()") finds calls, count("launchPos")
    // gives 0.
    int count(const QString& call) const { return calls.count(call); }

    void setInventoryDbStatus(bool connected) override;
    void setSalesDbStatus(bool connected) override;
    void setSettingsPage(int row) override;
    void openManageCategories() override;
    void openManageVendors() override;
    void openAddNewBatch() override;
    void launchPos() override;
    void openBarcodeGenerator() override;
    void openAddNewProduct() override;
    void openAddNewPurchaseOrder() override;
    void openDatabases() override;
    void resetSession() override;
    void openSettings() override;
    void openBackupDialog() override;
    void openManageCustomers() override;
    void openManageUsers() override;
    void openPurchaseManagement() override;
    void openProductManagement() override;
    void openInventoryManagement() override;
    void showHomeScreen() override;
    void setPosRestartState(QString saleId, bool invoiceMode) override;
    void applyTheme(QString name) override;
    void toggleShift() override;
    void OnBackupThreadFinished() override;

public slots:
    void onRestartPOS() override;
    void onPOSClosed() override;
};
