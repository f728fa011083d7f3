#include "MainWindow.h"

// The base ignores every hook; the concrete windows override what they serve.

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {}
MainWindow::~MainWindow() = default;

void MainWindow::setInventoryDbStatus(bool) {}
void MainWindow::setSalesDbStatus(bool) {}
void MainWindow::setSettingsPage(int) {}
void MainWindow::openManageCategories() {}
void MainWindow::openManageVendors() {}
void MainWindow::openAddNewBatch() {}
void MainWindow::launchPos() {}
void MainWindow::openBarcodeGenerator() {}
void MainWindow::openAddNewProduct() {}
void MainWindow::openAddNewPurchaseOrder() {}
void MainWindow::openDatabases() {}
void MainWindow::resetSession() {}
void MainWindow::openSettings() {}
void MainWindow::openBackupDialog() {}
void MainWindow::openManageCustomers() {}
void MainWindow::openManageUsers() {}
void MainWindow::openPurchaseManagement() {}
void MainWindow::openProductManagement() {}
void MainWindow::openInventoryManagement() {}
void MainWindow::showHomeScreen() {}
void MainWindow::setPosRestartState(QString, bool) {}
void MainWindow::applyTheme(QString) {}
void MainWindow::toggleShift() {}
void MainWindow::OnBackupThreadFinished() {}
void MainWindow::onRestartPOS() {}
void MainWindow::onPOSClosed() {}
