/*
 * Overrides the main window's hooks so that each appends its name and arguments to a list of
 * strings and does nothing else. No override calls its MainWindow counterpart, so a test sees that
 * a hook was asked for without its screen opening or its state changing. The MainWindow
 * constructor still runs in full. Entries are in call order, and their exact spelling matters
 * because tests look them up as text.
 */
#include "RecordingMainWindow.h"
#include <QString>
#include <QWidget>

namespace {
// Booleans are spelled as words, so setSalesDbStatus(true) is recorded as "setSalesDbStatus(true)"
// and not with a 1.
QString flag(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}
}

RecordingMainWindow::RecordingMainWindow(QWidget* parent) : MainWindow(parent) {}

void RecordingMainWindow::setInventoryDbStatus(bool connected) { calls << "setInventoryDbStatus(" + flag(connected) + ")"; }
void RecordingMainWindow::setSalesDbStatus(bool connected) { calls << "setSalesDbStatus(" + flag(connected) + ")"; }
// The row is written in decimal: row 3 gives "setSettingsPage(3)".
void RecordingMainWindow::setSettingsPage(int row) { calls << QStringLiteral("setSettingsPage(%1)").arg(row); }
void RecordingMainWindow::openManageCategories() { calls << "openManageCategories()"; }
void RecordingMainWindow::openManageVendors() { calls << "openManageVendors()"; }
void RecordingMainWindow::openAddNewBatch() { calls << "openAddNewBatch()"; }
void RecordingMainWindow::launchPos() { calls << "launchPos()"; }
void RecordingMainWindow::openBarcodeGenerator() { calls << "openBarcodeGenerator()"; }
void RecordingMainWindow::openAddNewProduct() { calls << "openAddNewProduct()"; }
void RecordingMainWindow::openAddNewPurchaseOrder() { calls << "openAddNewPurchaseOrder()"; }
void RecordingMainWindow::openDatabases() { calls << "openDatabases()"; }
void RecordingMainWindow::resetSession() { calls << "resetSession()"; }
void RecordingMainWindow::openSettings() { calls << "openSettings()"; }
void RecordingMainWindow::openBackupDialog() { calls << "openBackupDialog()"; }
void RecordingMainWindow::openManageCustomers() { calls << "openManageCustomers()"; }
void RecordingMainWindow::openManageUsers() { calls << "openManageUsers()"; }
void RecordingMainWindow::openPurchaseManagement() { calls << "openPurchaseManagement()"; }
void RecordingMainWindow::openProductManagement() { calls << "openProductManagement()"; }
void RecordingMainWindow::openInventoryManagement() { calls << "openInventoryManagement()"; }
void RecordingMainWindow::showHomeScreen() { calls << "showHomeScreen()"; }
void RecordingMainWindow::setPosRestartState(QString saleId, bool invoiceMode)
{
    // Both values go into one arg() call, so a "%2" inside saleId would stay as text. There is no
    // space after the comma: "42" and true give "setPosRestartState(42,true)".
    calls << QStringLiteral("setPosRestartState(%1,%2)").arg(saleId, flag(invoiceMode));
}
void RecordingMainWindow::applyTheme(QString name) { calls << "applyTheme(" + name + ")"; }
void RecordingMainWindow::toggleShift() { calls << "toggleShift()"; }
void RecordingMainWindow::OnBackupThreadFinished() { calls << "OnBackupThreadFinished()"; }
void RecordingMainWindow::onRestartPOS() { calls << "onRestartPOS()"; }
void RecordingMainWindow::onPOSClosed() { calls << "onPOSClosed()"; }
