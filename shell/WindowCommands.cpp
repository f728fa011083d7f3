/*
 * Carries out the main window's commands on the window passed in. A typical dialog command checks
 * a module with checkPermission, runs the dialog modally, often behind a "Please wait..." window,
 * and then rebuilds the current screen so that it shows the changed data. The large screens go to
 * openScreen as a number and a function that builds the widget. State between calls lives in the
 * window's fields, such as backupTimer and posRestartPending, and in the application's QSettings.
 * The sales screen and the scheduled backup have longer sequences whose order matters.
 */
#include "WindowCommands.h"

#include "AboutDialog.h"
#include "AddEditExpenseDialog.h"
#include "AddEditProductDialog.h"
#include "AutoBackupRule.h"
#include "BackupThread.h"
#include "BackupSchedule.h"
#include "AddEditPurchaseOrder.h"
#include "BackupdialogExpress.h"
#include "BackupdialogNetwork.h"
#include "BarcodeSettings.h"
#include "CAddNewItemsBatch.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CLedgerManagement.h"
#include "CLedgerSelector.h"
#include "CPOS.h"
#include "SavedSales.h"
#include "CsvFile.h"
#include "ErrorDialog.h"
#include "ExpenseManagement.h"
#include "Constants.h"
#include "DialogRegistry.h"
#include "HomeScreen.h"
#include "InventoryCsv.h"
#include "InventoryImporter.h"
#include "InventoryManagement.h"
#include "LogCategories.h"
#include "ManageDatabases.h"
#include "ManageDatabasesFactory.h"
#include "MainWindow.h"
#include "ManageCustomers.h"
#include "ManageCategories.h"
#include "ManageRoles.h"
#include "ManageUsers.h"
#include "ManageShift.h"
#include "ManageVendors.h"
#include "ModeSwitch.h"
#include "NetworkBackupThread.h"
#include "ProductManagement.h"
#include "ReportsManagement.h"
#include "PurchaseManagement.h"
#include "VLedgerManagement.h"
#include "Progress.h"
#include "StartUp.h"
#include "SalesManagement.h"
#include "QPOSDialog.h"
#include "QuickpayShorcuts.h"

#include <QAction>
#include <QCheckBox>
#include <QIcon>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QSet>
#include <QSharedPointer>
#include <QSizePolicy>
#include <QDate>
#include <QDateTime>
#include <QDockWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <initializer_list>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QSettings>
#include <QUrl>
#include <QChar>
#include <QIODevice>
#include <QLatin1Char>
#include <QMessageBox>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <functional>
#include <memory>
#include <utility>
#include <QEventLoop>
#include <QLatin1String>
#include <QObject>
#include <QTime>
#include <QWidget>
#include <QVariant>

namespace {

// The sales-screen launch as the current screen; a type of its own so that
// the window can tell it from the other openers.
struct PosLauncher
{
    // Not owned; the launcher is stored in a field of this same window.
    MainWindow* window;
    void operator()() const { window->launchPos(); }
};

// Lets windows paint while a command is still working. User input is left in the queue, not
// dropped, so a click cannot start a second command in the middle of the first but arrives later.
void letEventsRun(int times)
{
    for (int i = 0; i < times; ++i) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void openHelpPage(const QString& address)
{
    // A failure is only logged; the user gets no message.
    if (!QDesktopServices::openUrl(QUrl(address))) {
        qCDebug(corvaloShell) << "help page not opened:" << address;
    }
}

QSettings* settings()
{
    return CAppContext::instance()->settings;
}

// The busy window "Please wait..." while a screen or dialog is built, in the
// modes whose window shows it; gone at the latest with the command.
class WindowCommandsBusy
{
public:
    WindowCommandsBusy(MainWindow& window, bool shown, int eventRounds)
    {
        // When not shown, progress stays null, so hide and the destructor have nothing to do and
        // callers need no condition of their own.
        if (!shown) {
            return;
        }
        progress = std::make_unique<Progress>(&window, QCoreApplication::translate("MainWindow", "Please wait..."),
                                              false);
        progress->show();
        // Gives the window a chance to paint before the caller blocks the event loop with building
        // a dialog or screen.
        letEventsRun(eventRounds);
    }

    void hide()
    {
        if (progress) {
            progress->hide();
        }
    }

private:
    std::unique_ptr<Progress> progress;
};

// A modal dialog of a command, built behind the busy window when busy.
template <class Dialog, class... Args>
void runCommandDialog(MainWindow& window, bool busy, Args&&... args)
{
    WindowCommandsBusy wait(window, busy, 2);
    // The window becomes the first constructor argument and the others follow:
    // runCommandDialog<ManageCategories>(window, busy, 1) builds ManageCategories(&window, 1).
    Dialog dialog(&window, std::forward<Args>(args)...);
    dialog.setModal(true);
    // Hidden before exec, which returns only when the dialog closes; otherwise the wait message
    // would stay up for as long as the user works.
    wait.hide();
    dialog.exec();
}

// The automatic backup thread of a mode; it deletes itself when done.
template <class Thread>
QThread* makeScheduledBackupThread(MainWindow& window, const std::function<void(const QString&)>& finished)
{
    auto* thread = new Thread(nullptr);
    // With the window as context object, finished runs in the window's thread, where it may touch
    // widgets, and the connection goes away if the window is destroyed first.
    QObject::connect(thread, &Thread::resultReady, &window, finished);
    return thread;
}

}

// Returns false when a restart was started from the settings dialog, so the caller can tell that
// this process should not carry on as usual.
bool WindowCommands::runFirstStartSettings(MainWindow& window)
{
    {
        Progress progress(&window, QCoreApplication::translate("MainWindow", "Initializing settings..."), false);
        progress.show();
        letEventsRun(1);
        // Written before the dialog opens, so the flag is stored however the dialog is left.
        appSettings()->setValue(QStringLiteral("FIRST_TIME_START"), 0);
        letEventsRun(1);
        progress.hide();
    }
    DialogRegistry::instance().run(QStringLiteral("settings"), &window, 0);
    return !StartUp::restartStarted();
}

void WindowCommands::setUpFrame(MainWindow& window)
{
    if (auto* area = window.findChild<QScrollArea*>(QStringLiteral("scrollArea"))) {
        QScroller* scroller = QScroller::scroller(area);
        QScrollerProperties properties = scroller->scrollerProperties();
        properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
        // Set as the default before grabGesture, because a scroller first created there for the
        // viewport takes the defaults in force at that moment. The scroller fetched above belongs
        // to the area itself, not to its viewport.
        QScrollerProperties::setDefaultScrollerProperties(properties);
        QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
    }

    CDBManager::instance()->setListener(&window);
    if (auto* dock = window.findChild<QDockWidget*>(QStringLiteral("dockNavigator"))) {
        window.resizeDocks({dock}, {240}, Qt::Horizontal);
    }
    // Gives both left corners to the left dock area, so a dock there reaches the full height and
    // the top and bottom docks start beside it.
    window.setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    window.setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
}

void WindowCommands::startTimers(MainWindow& window)
{
    window.settingsPage = 0;
    MainWindow* w = &window;
    // Called by name through the meta-object system: renaming UpdateLayout still compiles and
    // fails only at run time. As the window is the timer's context, nothing fires once it is gone.
    QTimer::singleShot(500, w, [w] { QMetaObject::invokeMethod(w, "UpdateLayout"); });
    QTimer::singleShot(1500, w, &MainWindow::on_CheckVersion);

    // Cleared before the call below, because runScheduledBackup takes a null pointer to mean that
    // there is no timer yet. The call is the same one that follows a finished backup, so it also
    // starts the first waiting period.
    window.backupTimer = nullptr;
    if (settings()->value(QStringLiteral("auto_backup_enabled"), false).toBool()) {
        window.OnBackupThreadFinished();
    }
    updateShiftButton(window, settings()->value(QStringLiteral("shift_started"), false).toBool());
}

void WindowCommands::updateLayout(MainWindow& window, const QString& tipKey, const QString& tipText)
{
    // Takes up the free width and so pushes the hide action to the far end of the bar. The window
    // is its parent from the start, so it is owned even when the bar is not found and it is never
    // added.
    auto* spacer = new QWidget(&window);
    spacer->setStyleSheet(QStringLiteral("background-color: rgba(0,0,0,0)"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* viewBar = window.findChild<QToolBar*>(QStringLiteral("toolBar_View"));
    auto* hideBars = window.findChild<QAction*>(QStringLiteral("actionHide_Toolbars"));
    if (viewBar && hideBars) {
        viewBar->addWidget(spacer);
        viewBar->addAction(hideBars);
    }

    if (settings()->value(QStringLiteral("tool_bars_hidden"), 0).toBool()) {
        hideToolbars(window);
    }

    // The mode tip comes at most once per process.
    static QSet<QString> tipsShown;
    if (tipsShown.contains(tipKey)) {
        return;
    }
    // Marked before the setting is read, so a tip that is switched off is not looked up again in
    // this process either.
    tipsShown.insert(tipKey);
    if (!settings()->value(tipKey, true).toBool()) {
        return;
    }
    ErrorDialog tip(QString(), QCoreApplication::translate("MainWindow", "Corvalo Mode"), tipText,
                    CAppContext::instance()->mainWindow, true, true);
    if (auto* frame = tip.findChild<QWidget*>(QStringLiteral("frameCheckBox"))) {
        frame->setVisible(true);
    }
    tip.exec();
    auto* notAgain = tip.findChild<QCheckBox*>(QStringLiteral("checkNotShow"));
    // The setting means "show the tip": ticking the box stores false, and the next process stops
    // at the test above. An unticked or absent box stores true.
    settings()->setValue(tipKey, !(notAgain && notAgain->isChecked()));
}

// Handing over the sale, removing the sales screen and opening the dialog must keep this order.
// Once the sale is handed over, each way out has to either drop it or rebuild the screen, or it
// would stay waiting for a later sales screen.
void WindowCommands::openDatabases(MainWindow& window)
{
    if (!window.checkPermission(12)) {
        return;
    }
    // A sale on a central sales screen must not be saved into another
    // database: it is handed over, and reopened only on the same one.
    auto* central = qobject_cast<CPOS*>(window.centralWidget());
    // When the handover fails the command stops with the sales screen still in place.
    if (central && !central->handOver()) {
        return;
    }
    if (!window.removePosScreen()) {
        SavedSales::dropHandedOver();
        return;
    }
    ManageDatabasesFactory factory(&window);
    QSharedPointer<ManageDatabases> dialog = factory.create(CAppContext::instance()->databaseType, false);
    if (!dialog) {
        SavedSales::dropHandedOver();
        return;
    }
    dialog->exec();
    // The session is reset instead of the screen being rebuilt, since the current screen and the
    // sale belong to the previous database.
    if (dialog->databaseChanged()) {
        SavedSales::dropHandedOver();
        window.resetSession();
        return;
    }
    window.rebuildCurrentScreen();
}

void WindowCommands::toggleShift(MainWindow& window)
{
    const int started = runShift(window);
    // Minus one means the gate refused, so the button and the screen stay as they are; 0 and 1
    // give the shift's state after the dialog.
    if (started < 0) {
        return;
    }
    updateShiftButton(window, started == 1);
    window.rebuildCurrentScreen();
}

// The label names the next action, not the state: with a shift running it reads "Stop Shift".
// Button and menu action are set together so that they cannot disagree, and either may be absent.
void WindowCommands::updateShiftButton(MainWindow& window, bool started)
{
    const QString text = started ? QCoreApplication::translate("MainWindow", "Stop Shift")
                                 : QCoreApplication::translate("MainWindow", "Start Shift");
    const QIcon icon(started ? QStringLiteral(":/resources/images/stop.png") : QStringLiteral(":/resources/images/start.png"));
    if (auto* button = window.findChild<QPushButton*>(QStringLiteral("push_start_shift"))) {
        button->setText(text);
        button->setIcon(icon);
    }
    if (auto* action = window.findChild<QAction*>(QStringLiteral("action_Start_Shift"))) {
        action->setText(text);
        action->setIcon(icon);
    }
}

void WindowCommands::showHome(MainWindow& window, bool withProgress)
{
    MainWindow* w = &window;
    // Minus one stands where the other openers pass a number from 1 up. The function captures the
    // pointer by value, so it can be called after this method has returned, as long as the window
    // lives.
    window.openScreen(-1, [w]() -> QWidget* { return new HomeScreen(w, w); }, withProgress || window.busyWindows);
}

namespace {

void windowCommandsSetActionEnabled(MainWindow& window, const char* name, bool enabled)
{
    // Names are looked up at run time and one that is not found is skipped, so a misspelt name
    // shows only as an action that does not change. The toolbars below work the same way.
    if (QAction* action = window.findChild<QAction*>(QLatin1String(name))) {
        action->setEnabled(enabled);
    }
}

void windowCommandsSetBarsVisible(MainWindow& window, std::initializer_list<const char*> names, bool visible)
{
    for (const char* name : names) {
        if (QToolBar* bar = window.findChild<QToolBar*>(QLatin1String(name))) {
            bar->setVisible(visible);
        }
    }
}

}

// Checks whether a backup is due and, if so, runs it in a thread. When none is due the timer is
// left alone; when one starts, the timer rests until the thread reports back.
void WindowCommands::runScheduledBackup(MainWindow& window)
{
    qCDebug(corvaloShell) << "Insidde BackupDatabase()";
    if (!settings()->value(QStringLiteral("auto_backup_enabled"), false).toBool()) {
        if (window.backupTimer) {
            window.backupTimer->stop();
        }
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The defaults, -1 and an empty text that parses to an invalid date, stand for no backup
    // recorded so far.
    const int lastDay = settings()->value(QStringLiteral("last_backup_day"), -1).toInt();
    const QDate lastDate =
        QDate::fromString(settings()->value(QStringLiteral("last_backup_date"), QString()).toString(), Qt::ISODate);
    if (!AutoBackupRule::isDue(now, lastDay, lastDate, storedScheduleTime())) {
        return;
    }
    qCDebug(corvaloShell) << "Going to run backup thread()";
    // Stopped while the backup runs, so that a tick cannot start a second thread beside the first.
    if (window.backupTimer) {
        window.backupTimer->stop();
    }
    // Its end shows a failure and restarts the timer.
    const auto finished = [&window](const QString& error) {
        // The result comes first, then the restart, so the timer is not started again while a
        // failure is still to be shown.
        window.showBackupResult(error);
        window.OnBackupThreadFinished();
    };
    // Type 1 uses the local backup thread and any other type the network one, the same split as in
    // openBackup.
    QThread* thread = CAppContext::instance()->databaseType == 1
                          ? makeScheduledBackupThread<BackupThread>(window, finished)
                          : makeScheduledBackupThread<NetworkBackupThread>(window, finished);
    window.backupThread = thread;
    // The thread reads the settings file itself.
    settings()->sync();
    thread->start();
    // Recorded when the thread starts, not when it succeeds. Both values come from the same now
    // that was judged above, so a run across midnight cannot mix two days, and the date is written
    // in the form that the Qt::ISODate parse reads back.
    settings()->setValue(QStringLiteral("last_backup_day"), now.date().day());
    settings()->setValue(QStringLiteral("last_backup_date"), now.date().toString(QStringLiteral("yyyy-MM-dd")));
}

// The two actions are kept opposite, so just one of hide and show is enabled. The stored 1 makes
// updateLayout hide the bars again at the next start.
void WindowCommands::hideToolbars(MainWindow& window)
{
    windowCommandsSetBarsVisible(window, {"toolBarInventory", "mainToolBar", "toolBarProducts", "toolBarPurchase", "toolBarTools",
                            "toolBarExpenses", "toolBar_View"},
                   false);
    windowCommandsSetActionEnabled(window, "actionHide_Toolbars", false);
    windowCommandsSetActionEnabled(window, "actionShow_Tool_bars", true);
    settings()->setValue(QStringLiteral("tool_bars_hidden"), 1);
}

void WindowCommands::showToolbars(MainWindow& window)
{
    windowCommandsSetBarsVisible(window, {"toolBarInventory", "mainToolBar", "toolBarProducts", "toolBarPurchase",
                                          "toolBarTools", "toolBarExpenses"},
                                 true);
    windowCommandsSetActionEnabled(window, "actionHide_Toolbars", true);
    windowCommandsSetActionEnabled(window, "actionShow_Tool_bars", false);
    // The view bar is shown last, after its hide action has been enabled again.
    windowCommandsSetBarsVisible(window, {"toolBar_View"}, true);
    settings()->setValue(QStringLiteral("tool_bars_hidden"), 0);
}

void WindowCommands::setNavigatorVisible(MainWindow& window, bool visible)
{
    if (QDockWidget* dock = window.findChild<QDockWidget*>(QStringLiteral("dockNavigator"))) {
        dock->setVisible(visible);
    }
    // Set here as well as in navigatorVisibilityChanged, so the actions are right even when the
    // dock is not found.
    windowCommandsSetActionEnabled(window, "action_Hide_Navigator", visible);
    windowCommandsSetActionEnabled(window, "action_Show_Navigator", !visible);
}

// Only makes the actions follow the dock and does not touch the dock itself, so it cannot set off
// another visibility change.
void WindowCommands::navigatorVisibilityChanged(MainWindow& window, bool visible)
{
    windowCommandsSetActionEnabled(window, "action_Hide_Navigator", visible);
    windowCommandsSetActionEnabled(window, "action_Show_Navigator", !visible);
}

void WindowCommands::setCommandEnabled(QObject* command, bool enabled)
{
    // QAction and QWidget both have an "enabled" property but no common base with setEnabled, so
    // going through the property serves either kind of command.
    command->setProperty("enabled", enabled);
}

QTime WindowCommands::storedScheduleTime()
{
    const QString text = settings()->value(QStringLiteral("backup_schedule_time"), QString()).toString();
    // With nothing stored, each call returns its own moment, so two calls give different times
    // until a schedule is saved.
    if (text.isEmpty()) {
        return QTime::currentTime();
    }
    return BackupSchedule::fromStoredText(text, CAppContext::instance()->timeFormat());
}

// Opens the sales screen either in a full-screen host, where this call lasts until the host
// closes, or as the window's central widget, where it returns at once. A sale left pending by a
// restart is reopened on the new screen in both cases.
void WindowCommands::launchPos(MainWindow& window)
{
    if (!window.checkPermission(0)) {
        return;
    }
    // A central sales screen rebuilt hands its sale in progress to the new one.
    auto* central = qobject_cast<CPOS*>(window.centralWidget());
    // If the sale cannot be handed over, the old screen stays; removing it now would lose the
    // sale.
    if (central && !central->handOver()) {
        return;
    }
    if (!window.removePosScreen()) {
        return;
    }
    window.posFullScreen = settings()->value(QStringLiteral("launch_pos_full_screen"), 1).toBool();
    // In the modes that show it, the busy window stays until the launch returns.
    WindowCommandsBusy wait(window, window.busyWindows, 4);
    // The pending sale is handed over once; a launch nested in the host's
    // loop (a restart) must not open it again.
    const bool pending = window.posRestartPending;
    // Copied before the flag is cleared and the host runs, since a nested launch may change the
    // window's fields.
    const QString saleId = window.posRestartSaleId;
    const bool invoiceMode = window.posRestartInvoiceMode;
    window.posRestartPending = false;

    if (window.posFullScreen) {
        // Read before the host runs, because its loop can change currentScreen. target gives a
        // non-null pointer only when the stored function is a PosLauncher, which is why that is a
        // named type and not a lambda.
        const bool launcherCurrent = window.currentScreen && window.currentScreen.target<PosLauncher>() != nullptr;
        QPOSDialog* host = window.createPosHost();
        auto* screen = new CPOS(host);
        if (pending) {
            screen->openSale(saleId, invoiceMode);
        }
        window.execPosHost(screen);
        // The screen underneath is rebuilt because sales may have changed its data. It is left out
        // when the launcher is the current screen, as rebuilding it would open the sales screen
        // again, and after a pending launch.
        if (!pending && !launcherCurrent) {
            window.rebuildCurrentScreen();
        }
    } else {
        auto* screen = new CPOS(&window);
        if (pending) {
            screen->openSale(saleId, invoiceMode);
        }
        // The window takes ownership of the screen and deletes the central widget it replaces. The
        // pending sale has been opened by then, so the screen is first shown with it.
        window.setCentralWidget(screen);
        window.currentScreen = PosLauncher{&window};
    }
}

// Shows its wait window in every mode, without asking busyWindows.
void WindowCommands::openSettings(MainWindow& window)
{
    auto progress = std::make_unique<Progress>(&window, QCoreApplication::translate("MainWindow", "Please wait..."),
                                               false);
    progress->show();
    letEventsRun(3);
    if (!window.checkPermission(13)) {
        // The unique_ptr removes the wait window on this way out.
        return;
    }
    progress->hide();
    // The field travels as the runner's argument; startTimers sets it to 0, the value that
    // runFirstStartSettings passes.
    DialogRegistry::instance().run(QStringLiteral("settings"), &window, window.settingsPage);
    progress.reset();
    // The dialog stored any theme chosen in it: shown again, nothing written.
    window.applyStoredTheme(QStringLiteral("dark"));
    window.rebuildCurrentScreen();
}

// There is no gate here: the number goes to openScreen with the builder. It is the module that
// openAddNewProduct checks for itself.
void WindowCommands::openProductManagement(MainWindow& window)
{
    MainWindow* w = &window;
    window.openScreen(1, [w]() -> QWidget* { return new ProductManagement(w, false); });
}

void WindowCommands::openInventoryManagement(MainWindow& window)
{
    MainWindow* w = &window;
    window.openScreen(2, [w]() -> QWidget* { return new InventoryManagement(w, false); });
}

void WindowCommands::openSalesManagement(MainWindow& window)
{
    MainWindow* w = &window;
    window.openScreen(3, [w]() -> QWidget* { return new SalesManagement(w, false, false, 0); });
}

// The last argument, which showHome fills with its busy flag, is always false here, so busyWindows
// has no say for the reports.
void WindowCommands::openReportsManagement(MainWindow& window)
{
    MainWindow* w = &window;
    window.openScreen(8, [w]() -> QWidget* { return new ReportsManagement(w); }, false);
}

void WindowCommands::openAddNewProduct(MainWindow& window)
{
    if (!window.checkPermission(1)) {
        return;
    }
    runCommandDialog<AddEditProductDialog>(window, window.busyWindows);
    // The dialog's result is not looked at, so the screen is rebuilt after a cancelled dialog too.
    window.rebuildCurrentScreen();
}

void WindowCommands::openAddNewBatch(MainWindow& window)
{
    if (!window.checkPermission(2)) {
        return;
    }
    runCommandDialog<CAddNewItemsBatch>(window, window.busyWindows);
    window.rebuildCurrentScreen();
}

void WindowCommands::openAddNewPurchaseOrder(MainWindow& window)
{
    if (!window.checkPermission(4)) {
        return;
    }
    // nullptr keeps its own type through the forwarding and converts to the pointer parameter; a
    // plain 0 would arrive as an int and not compile.
    runCommandDialog<AddEditPurchaseOrder>(window, window.busyWindows, nullptr);
    window.rebuildCurrentScreen();
}

void WindowCommands::openExpenseManagement(MainWindow& window)
{
    MainWindow* w = &window;
    window.openScreen(5, [w]() -> QWidget* { return new ExpenseManagement(w); });
}

// Builds its dialog without a wait window, whatever busyWindows says. The inner block destroys the
// dialog before the screen is rebuilt.
void WindowCommands::openAddExpense(MainWindow& window)
{
    if (!window.checkPermission(5)) {
        return;
    }
    {
        AddEditExpenseDialog dialog(&window);
        dialog.setModal(true);
        dialog.exec();
    }
    window.rebuildCurrentScreen();
}

void WindowCommands::openManageCategories(MainWindow& window)
{
    if (!window.checkPermission(7)) {
        return;
    }
    // Kind 1: product categories.
    runCommandDialog<ManageCategories>(window, window.busyWindows, 1);
    window.rebuildCurrentScreen();
}

void WindowCommands::openManageUsers(MainWindow& window)
{
    if (!window.checkPermission(11)) {
        return;
    }
    {
        std::unique_ptr<Progress> progress;
        // The wait window depends on the database type here, not on busyWindows, so
        // runCommandDialog is not used.
        if (CAppContext::instance()->databaseType == 2) {
            progress = std::make_unique<Progress>(&window, QCoreApplication::translate("MainWindow", "Please wait..."),
                                                  false);
            progress->show();
            letEventsRun(3);
        }
        ManageUsers dialog(&window);
        dialog.setModal(true);
        if (progress) {
            progress->hide();
        }
        dialog.exec();
    }
    window.rebuildCurrentScreen();
}

void WindowCommands::openManageRoles(MainWindow& window)
{
    // runGated does the permission check itself and returns -1 on refusal. The exec codes 0 and 1
    // both pass, so a cancelled dialog still rebuilds the screen, while a refusal leaves it alone.
    if (ManageRoles::runGated(&window) >= 0) {
        window.rebuildCurrentScreen();
    }
}

void WindowCommands::importInventory(MainWindow& window)
{
    if (!window.checkPermission(2)) {
        return;
    }
    {
        InventoryImporter importer(&window);
        importer.exec();
    }
    window.rebuildCurrentScreen();
}

// The work is done by the free function of the same name. Its leading :: is needed, because the
// plain name would find this one first, whose parameters do not fit.
void WindowCommands::exportInventory(MainWindow& window)
{
    if (!window.checkPermission(2)) {
        return;
    }
    ::exportInventory(QCoreApplication::translate("MainWindowExpress", "Inventory"), &window);
}

// Explains the format, asks for a folder, reads the rows and then writes them as CSV. The two
// modes differ in the tip, the file name and the asterisks around the barcode.
void WindowCommands::exportInventoryCsv(MainWindow& window, bool forScanner)
{
    if (!window.checkPermission(2)) {
        return;
    }
    {
        const QString text =
            forScanner
                ? QCoreApplication::translate(
                      "WindowCommands",
                      "<p>Character <b>'*'</b> will inserted before the start of barcode as prefix and at the end of "
                      "barcode as suffix. Inventory data will be exported to CSV text file. In order to generate "
                      "barcodes, please follow following steps: </p><b>STEP 1: </b>Open the exported file in MS Excel, "
                      "MS Word or some other program of your choice.<br><b>STEP 2: </b>Install some barcode font "
                      "available from the Internet.<br><b>STEP 3: </b>Apply barcode font to the inventory codes and "
                      "print as many as desired.")
                : QCoreApplication::translate(
                      "WindowCommands",
                      "<p>This is normal data export mode. Inventory data will be exported to CSV text file. In order "
                      "to generate barcodes, please follow following steps: </p><b>STEP 1: </b>Open the exported file "
                      "in MS Excel, MS Word or some other program of your choice.<br><b>STEP 2: </b>Install some "
                      "barcode font available from the Internet.<br><b>STEP 3: </b>Apply barcode font to the inventory "
                      "codes and print as many as desired.");
        ErrorDialog tip(forScanner ? QStringLiteral("err_msg_7") : QStringLiteral("err_msg_6"),
                        QCoreApplication::translate("WindowCommands", "Inventory Export"), text, &window, false, true);
        tip.exec();
    }
    // Asked again because the tip ran an event loop of its own since the first check.
    if (!window.checkPermission(2)) {
        return;
    }
    const QString folder = CsvFile::chooseFolder(&window);
    // An empty folder means that the choice was given up; nothing has been written or remembered
    // yet.
    if (folder.isEmpty()) {
        return;
    }
    Progress progress(&window, QCoreApplication::translate("WindowCommands", "Please wait..."), false);
    progress.show();
    letEventsRun(2);
    CsvFile::rememberFolder(folder);
    const QString path = folder + (forScanner ? QStringLiteral("/inventory_export_for_scanner.csv")
                                              : QStringLiteral("/inventory_export.csv"));
    const QString exportTitle = QCoreApplication::translate("WindowCommands", "Export");

    // The rows first: a query that fails leaves an earlier file as it was.
    // A statement of its own: the busy window is painted between the rows.
    QSqlQuery rows(*CDBManager::instance()->inventoryDatabase());
    QSqlQuery* query = &rows;
    // One line per inventory row: a product with three barcodes appears three times, and one
    // without inventory rows not at all.
    if (!query->exec(QStringLiteral("SELECT p.NAME, i.BAR_CODE FROM tbl_3 as p, tbl_10 as i WHERE i.PRODUCT_ID = p.ID"))) {
        qCDebug(corvaloShell) << "inventory export failed:" << query->lastError().databaseText() << query->lastError().driverText();
        // Hidden before the message box, so the wait window does not stand beside it.
        progress.hide();
        QMessageBox::information(&window, exportTitle,
                                 QCoreApplication::translate("WindowCommands", "Error occurred while exporting data."),
                                 QMessageBox::Ok);
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // halfway leaves an earlier export whole.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (written) {
        QTextStream out(&file);
        // Without this the text would be written in the system's locale encoding, and names
        // outside it would be damaged.
        out.setCodec("UTF-8");
        const QChar comma(QLatin1Char(','));
        out << "PRODUCT NAME,BARCODE\n";
        while (query->next()) {
            // For the scanner file a code 12345 becomes *12345*. The asterisks are added before
            // CsvFile::field, so they belong to the field's content.
            const QString code = query->value(1).toString();
            out << CsvFile::field(query->value(0).toString(), comma) << ','
                << CsvFile::field(forScanner ? QLatin1Char('*') + code + QLatin1Char('*') : code, comma) << '\n';
            // Keeps the wait window painted during a long export; user input stays queued.
            letEventsRun(1);
        }
        // The stream buffers its text, so it must be flushed before its status is read and the
        // file committed. With a bad status commit is not reached, and the unfinished file is
        // discarded.
        out.flush();
        written = out.status() == QTextStream::Ok && file.commit();
    }
    progress.hide();
    // Covers a file that could not be opened, a failed write and a failed commit alike.
    if (!written) {
        qCDebug(corvaloShell) << "inventory export not written:" << path << file.errorString();
        QMessageBox::warning(&window, exportTitle,
                             QCoreApplication::translate("WindowCommands", "The file %1 could not be written.").arg(path),
                             QMessageBox::Ok);
        return;
    }
    QMessageBox::information(
        &window, exportTitle,
        QCoreApplication::translate("WindowCommands", "Inventory data exported successfully to file %1").arg(path),
        QMessageBox::Ok);
}

void WindowCommands::openQuickPaySettings(MainWindow& window)
{
    // The same module as openSettings. The current screen is not rebuilt afterwards.
    if (!window.checkPermission(13)) {
        return;
    }
    QuickpayShorcuts dialog(&window);
    dialog.setModal(true);
    dialog.exec();
}

void WindowCommands::openBarcodeGenerator(MainWindow& window)
{
    if (!window.checkPermission(14)) {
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
    // Type 1 gets the Express dialog, any other value the network one.
    if (CAppContext::instance()->databaseType == 1) {
        BackupdialogExpress dialog(&window);
        dialog.exec();
    } else {
        BackupdialogNetwork dialog(&window);
        dialog.exec();
    }
}

// Returns -1 when refused, otherwise 1 or 0 from the dialog's shiftStarted field. The exec code is
// ignored, since it tells how the dialog was closed and not whether a shift is running.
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
    // Any name other than "dark" or "light" becomes "no_theme", so "blue" or an empty name is
    // never stored as given.
    const QString theme = name == QLatin1String("dark") || name == QLatin1String("light") ? name
                                                                                          : QStringLiteral("no_theme");
    // Shown only once the store holds the choice.
    if (window.storeTheme(theme)) {
        window.showTheme(theme);
    }
}

void WindowCommands::switchMode(MainWindow& window)
{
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

void WindowCommands::openManageCustomers(MainWindow& window)
{
    if (!window.checkPermission(9)) {
        return;
    }
    runCommandDialog<ManageCustomers>(window, window.busyWindows, false);
    window.rebuildCurrentScreen();
}

void WindowCommands::openPurchaseManagement(MainWindow& window)
{
    MainWindow* w = &window;
    // Number 4 is also what openAddNewPurchaseOrder checks and what openVendorLedgers passes.
    window.openScreen(4, [w]() -> QWidget* { return new PurchaseManagement(w); }, window.busyWindows);
}

void WindowCommands::openManageVendors(MainWindow& window)
{
    if (!window.checkPermission(10)) {
        return;
    }
    runCommandDialog<ManageVendors>(window, window.busyWindows);
    window.rebuildCurrentScreen();
}

void WindowCommands::openCustomerLedgers(MainWindow& window)
{
    MainWindow* w = &window;
    // Number 9 is also the module checked before the customers dialog opens.
    window.openScreen(9, [w]() -> QWidget* { return new CLedgerManagement(w); });
}

void WindowCommands::openVendorLedgers(MainWindow& window)
{
    MainWindow* w = &window;
    window.openScreen(4, [w]() -> QWidget* { return new VLedgerManagement(w); });
}

int WindowCommands::chooseLedger(MainWindow& window)
{
    CLedgerSelector chooser(&window);
    // Set before exec as the starting value. The exec code is not read, so if the dialog closes
    // without changing the field, the caller gets 1 and cannot tell that from a choice of 1.
    chooser.selectedLedger = 1;
    chooser.setModal(true);
    chooser.exec();
    return chooser.selectedLedger;
}
