#include "WindowCommands.h"

#include "AboutDialog.h"
#include "AddEditProductDialog.h"
#include "BackupdialogExpress.h"
#include "BackupdialogNetwork.h"
#include "BarcodeSettings.h"
#include "CAddNewItemsBatch.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "Constants.h"
#include "DialogRegistry.h"
#include "HomeScreen.h"
#include "InventoryCsv.h"
#include "InventoryImporter.h"
#include "InventoryManagement.h"
#include "LaterCommands.h"
#include "MainWindow.h"
#include "ManageCategories.h"
#include "ManageShift.h"
#include "ModeSwitch.h"
#include "ProductManagement.h"
#include "Progress.h"
#include "SalesManagement.h"
#include "QPOSDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QSettings>
#include <QUrl>

#include <memory>
#include <QEventLoop>
#include <QLatin1String>
#include <QWidget>
#include <QVariant>

namespace {

// The sales-screen launch as the current screen; a type of its own so that
// the window can tell it from the other openers.
struct PosLauncher
{
    MainWindow* window;
    void operator()() const { window->launchPos(); }
};

bool isLater(const char* command)
{
    return LaterCommands::isLater(QLatin1String(command));
}

void letEventsRun(int times)
{
    for (int i = 0; i < times; ++i) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void openHelpPage(const QString& address)
{
    if (!QDesktopServices::openUrl(QUrl(address))) {
        qDebug() << "help page not opened:" << address;
    }
}

QSettings* settings()
{
    return CAppContext::instance()->settings;
}

}

void WindowCommands::showHome(MainWindow& window)
{
    MainWindow* w = &window;
    window.openScreen(-1, [w]() -> QWidget* { return new HomeScreen(w, w); }, false);
}

void WindowCommands::launchPos(MainWindow& window)
{
    if (!window.checkPermission(0)) {
        return;
    }
    if (!window.removePosScreen()) {
        return;
    }
    window.posFullScreen = settings()->value(QStringLiteral("launch_pos_full_screen"), 1).toBool();
    // The pending sale is handed over once; a launch nested in the host's
    // loop (a restart) must not open it again.
    const bool pending = window.posRestartPending;
    const QString saleId = window.posRestartSaleId;
    const bool invoiceMode = window.posRestartInvoiceMode;
    window.posRestartPending = false;

    if (window.posFullScreen) {
        const bool launcherCurrent = window.currentScreen && window.currentScreen.target<PosLauncher>() != nullptr;
        QPOSDialog* host = window.createPosHost();
        auto* screen = new CPOS(host);
        if (pending) {
            screen->openSale(saleId, invoiceMode);
        }
        window.execPosHost(screen);
        if (!pending && !launcherCurrent) {
            window.rebuildCurrentScreen();
        }
    } else {
        auto* screen = new CPOS(&window);
        if (pending) {
            screen->openSale(saleId, invoiceMode);
        }
        window.setCentralWidget(screen);
        window.currentScreen = PosLauncher{&window};
    }
}

void WindowCommands::openSettings(MainWindow& window)
{
    if (isLater("Settings")) {
        return;
    }
    auto progress = std::make_unique<Progress>(&window, QCoreApplication::translate("MainWindow", "Please wait..."),
                                               false);
    progress->show();
    letEventsRun(3);
    if (!window.checkPermission(13)) {
        return;
    }
    progress->hide();
    DialogRegistry::instance().run(QStringLiteral("settings"), &window, window.settingsPage);
    progress.reset();
    window.applyTheme(settings()->value(QStringLiteral("theme")).toString());
    window.rebuildCurrentScreen();
}

void WindowCommands::openProductManagement(MainWindow& window)
{
    if (isLater("Products")) {
        return;
    }
    MainWindow* w = &window;
    window.openScreen(1, [w]() -> QWidget* { return new ProductManagement(w, false); });
}

void WindowCommands::openInventoryManagement(MainWindow& window)
{
    if (isLater("Inventory")) {
        return;
    }
    MainWindow* w = &window;
    window.openScreen(2, [w]() -> QWidget* { return new InventoryManagement(w, false); });
}

void WindowCommands::openSalesManagement(MainWindow& window)
{
    if (isLater("Sales")) {
        return;
    }
    MainWindow* w = &window;
    window.openScreen(3, [w]() -> QWidget* { return new SalesManagement(w, false, false, 0); });
}

void WindowCommands::openAddNewProduct(MainWindow& window)
{
    if (isLater("Add product") || !window.checkPermission(1)) {
        return;
    }
    AddEditProductDialog dialog(&window);
    dialog.setModal(true);
    dialog.exec();
    window.rebuildCurrentScreen();
}

void WindowCommands::openAddNewBatch(MainWindow& window)
{
    if (isLater("Add stock row") || !window.checkPermission(2)) {
        return;
    }
    CAddNewItemsBatch dialog(&window);
    dialog.setModal(true);
    dialog.exec();
    window.rebuildCurrentScreen();
}

void WindowCommands::openManageCategories(MainWindow& window)
{
    if (isLater("Categories")) {
        return;
    }
    if (ManageCategories::runGated(1)) {
        window.rebuildCurrentScreen();
    }
}

void WindowCommands::importInventory(MainWindow& window)
{
    if (isLater("Import inventory") || !window.checkPermission(2)) {
        return;
    }
    {
        InventoryImporter importer(&window);
        importer.exec();
    }
    window.rebuildCurrentScreen();
}

void WindowCommands::exportInventory(MainWindow& window)
{
    if (isLater("Export inventory") || !window.checkPermission(2)) {
        return;
    }
    ::exportInventory(QCoreApplication::translate("MainWindowExpress", "Inventory"), &window);
}

void WindowCommands::openBarcodeGenerator(MainWindow& window)
{
    if (isLater("Barcode generator") || !window.checkPermission(14)) {
        return;
    }
    BarcodeSettings dialog(&window, nullptr, nullptr, false);
    dialog.exec();
}

void WindowCommands::openBackup(MainWindow& window)
{
    if (!window.checkPermission(15)) {
        return;
    }
    if (CAppContext::instance()->databaseType == 1) {
        BackupdialogExpress dialog(&window);
        dialog.exec();
    } else {
        BackupdialogNetwork dialog(&window);
        dialog.exec();
    }
}

int WindowCommands::runShift(MainWindow& window)
{
    if (!window.checkPermission(20, QStringLiteral("You are not allowed to access this function. Please contact "
                                                   "ADMINISTRATOR user and request desired permissions."))) {
        return -1;
    }
    ManageShift dialog(&window);
    dialog.exec();
    return dialog.shiftStarted ? 1 : 0;
}

void WindowCommands::about(MainWindow& window)
{
    AboutDialog dialog(&window);
    dialog.exec();
}

void WindowCommands::applyTheme(MainWindow& window, const QString& name)
{
    const QString theme = name == QLatin1String("dark") || name == QLatin1String("light") ? name
                                                                                          : QStringLiteral("no_theme");
    if (window.uiReady) {
        const struct
        {
            const char* action;
            const char* theme;
        } actions[] = {{"action_Dark_Theme", "dark"}, {"action_Light_Theme", "light"}, {"action_No_Theme", "no_theme"}};
        for (const auto& entry : actions) {
            if (auto* action = window.findChild<QAction*>(QLatin1String(entry.action))) {
                action->setEnabled(theme != QLatin1String(entry.theme));
            }
        }
    }
    window.setThemeStyleSheet(theme);
}

void WindowCommands::switchMode(MainWindow& window)
{
    if (isLater("Switch Mode")) {
        return;
    }
    ModeSwitch::run(&window);
}

void WindowCommands::openSupport()
{
    openHelpPage(SUPPORT_URL);
}

void WindowCommands::openUserManual()
{
    openHelpPage(USER_MANUAL_URL);
}

void WindowCommands::openTutorials()
{
    openHelpPage(TUTORIALS_URL);
}
