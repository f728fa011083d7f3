#pragma once

#include <QMainWindow>

// The program's main window as the rest of the system sees it: the parent of
// most dialogs and a set of hooks that the concrete windows override.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    virtual void setInventoryDbStatus(bool connected);
    virtual void setSalesDbStatus(bool connected);
    virtual void setSettingsPage(int row);
    virtual void openManageCategories();
    virtual void openManageVendors();
    virtual void openAddNewBatch();
    virtual void launchPos();
    virtual void openBarcodeGenerator();
    virtual void openAddNewProduct();
    virtual void openAddNewPurchaseOrder();
    virtual void openDatabases();
    virtual void resetSession();
    virtual void openSettings();
    virtual void openBackupDialog();
    virtual void openManageCustomers();
    virtual void openManageUsers();
    virtual void openPurchaseManagement();
    virtual void openProductManagement();
    virtual void openInventoryManagement();
    virtual void showHomeScreen();
    virtual void setPosRestartState(QString saleId, bool invoiceMode);
    virtual void applyTheme(QString name);
    virtual void toggleShift();
    virtual void OnBackupThreadFinished();

public slots:
    virtual void onRestartPOS();
    virtual void onPOSClosed();
};
