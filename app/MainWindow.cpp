/*
 * Swaps the central screen behind a permission gate, hosts the sales screen in a modal full-screen
 * dialog, and applies themes. openScreen stores its own call in currentScreen, so
 * rebuildCurrentScreen replays it with the gate and the sales screen's consent checked again. The
 * sales screen is recognised by its class name "CPOS" and called through the meta-object system,
 * so no header of it is needed here. A hosted screen goes through createPosHost, execPosHost and
 * closePosHost in that order; the first sets posHost and the last clears it. Settings and the
 * theme name are shared through CAppContext.
 */
#include "MainWindow.h"

#include "CAppContext.h"
#include "LogCategories.h"
#include "Progress.h"
#include "QPOSDialog.h"
#include "SettingsStoreWrite.h"
#include "VersionChecker.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QEventLoop>
#include <QIODevice>
#include <QLatin1String>
#include <QMetaObject>
#include <QObject>
#include <QObjectList>
#include <QPoint>
#include <QRect>
#include <QResizeEvent>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QVariant>

// The base ignores most hooks; the concrete windows override what they serve.

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), versionChecker(std::make_unique<VersionChecker>()) {}

MainWindow::~MainWindow()
{
    CAppContext* context = CAppContext::instance();
    // Cleared only while it still names this window, so another window that has registered itself
    // meanwhile stays registered.
    if (context->mainWindow == this) {
        context->mainWindow = nullptr;
    }
    // The host and the timer are also children of this window. Deleting them here takes them off
    // the child list, so the base destructor does not delete them a second time.
    delete posHost;
    if (backupTimer) {
        backupTimer->stop();
        delete backupTimer;
    }
}

void MainWindow::setInventoryDbStatus(bool) {}
void MainWindow::setSalesDbStatus(bool) {}
void MainWindow::setSettingsPage(int row)
{
    settingsPage = row;
}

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
void MainWindow::setPosRestartState(QString saleId, bool invoiceMode)
{
    // Only records the request; nothing is opened or closed here.
    posRestartPending = true;
    posRestartSaleId = saleId;
    posRestartInvoiceMode = invoiceMode;
}

void MainWindow::applyTheme(QString) {}
void MainWindow::toggleShift() {}
void MainWindow::onRestartPOS() {}

void MainWindow::OnBackupThreadFinished()
{
    // Created after the first finished backup and then reused, so the connection is made once. The
    // string form of connect looks the slot up at run time, which lets a derived class supply it.
    if (!backupTimer) {
        backupTimer = new QTimer(this);
        // The concrete window's slot.
        connect(backupTimer, SIGNAL(timeout()), this, SLOT(BackupDatabases()));
    }
    // 900000 ms are 15 minutes. Starting a running timer restarts its interval, so the next backup
    // is counted from the end of the latest one.
    backupTimer->start(900000);
}

void MainWindow::onPOSClosed()
{
    closePosHost();
}

void MainWindow::applyStoredTheme(const QString& fallback)
{
    const QString shown = themeShown.isEmpty() ? fallback : themeShown;
    showTheme(CAppContext::instance()->settings->value(QStringLiteral("theme"), shown).toString());
}
void MainWindow::recordLogoutTime() {}

bool MainWindow::backupRunning() const
{
    // The QPointer turns null when the thread object is deleted, so a backup that is over and gone
    // reads as not running.
    return backupThread && backupThread->isRunning();
}

bool MainWindow::checkPermission(int moduleId, const QString& denialText)
{
    if (CAppContext::instance()->hasPermission(moduleId)) {
        return true;
    }
    // The box is modal: a refused caller gets its false only after the user has dismissed the
    // message.
    QMessageBox::information(this, QStringLiteral("Module Permission"),
                             denialText.isEmpty()
                                 ? QStringLiteral("You are not allowed to access this function. Please contact "
                                                  "ADMINISTRATOR user of Corvalo and request desired permissions.")
                                 : denialText,
                             QMessageBox::Ok);
    return false;
}

QString MainWindow::lightStyle(int margin, int padding, const char* colour)
{
    // Each arg() fills the lowest-numbered marker left, so the order of the calls matters.
    // lightStyle(4, 2, "red") gives margin:4px, padding: 2px and background-color: red.
    return QStringLiteral("font-size: 12px; margin:%1px; padding: %2px; color: white; background-color: %3; "
                          "border-radius: 5px;")
        .arg(margin)
        .arg(padding)
        .arg(QLatin1String(colour));
}

void MainWindow::showInventoryLight(bool connected)
{
    // The label exists only after buildCornerWidget; a report that comes earlier is dropped.
    if (!inventoryDbLight) {
        return;
    }
    inventoryDbLight->setText(connected ? QStringLiteral("Inventory DB: ON") : QStringLiteral("Inventory DB: OFF"));
    inventoryDbLight->setToolTip(connected ? tr("Inventory database connected and running")
                                           : tr("Inventory database not connected"));
    inventoryDbLight->setStyleSheet(lightStyle(4, 2, connected ? "green" : "red"));
}

void MainWindow::showSalesLight(bool connected, int margin, int padding)
{
    if (!salesDbLight) {
        return;
    }
    salesDbLight->setText(connected ? QStringLiteral("Sales DB: ON") : QStringLiteral("Sales DB: OFF"));
    salesDbLight->setToolTip(connected ? tr("Sales database connected and running.") : tr("Sales database not connected"));
    salesDbLight->setStyleSheet(lightStyle(margin, padding, connected ? "green" : "red"));
}

void MainWindow::buildCornerWidget(QMenuBar* menuBar, const QString& modeText, const QString& modeTip)
{
    auto* frame = new QFrame(this);
    frame->setStyleSheet(QStringLiteral("QFrame { border: none; background: transparent; margin-top: 0px; margin-right: 0px; "
                                        "margin-bottom: 0px; margin-left: 0px; padding: 0px; }"));
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    auto* modeLabel = new QLabel(modeText, frame);
    modeLabel->setObjectName(QStringLiteral("modeLabel"));
    modeLabel->setToolTip(modeTip);
    modeLabel->setStyleSheet(QStringLiteral("font-size: 12px; margin:4px; padding: 2px; color: white; "
                                            "background-color: rgb(0,110,180); border-radius: 5px;"));
    inventoryDbLight = new QLabel(QStringLiteral("Inventory DB: OFF"), frame);
    inventoryDbLight->setObjectName(QStringLiteral("inventoryDbLight"));
    inventoryDbLight->setToolTip(tr("Inventory database not connected."));
    inventoryDbLight->setStyleSheet(lightStyle(4, 2, "red"));
    // Gets no style sheet yet: its margin and padding are arguments of showSalesLight, which sets
    // the whole style.
    salesDbLight = new QLabel(QStringLiteral("Sales DB: OFF"), frame);
    salesDbLight->setObjectName(QStringLiteral("salesDbLight"));
    salesDbLight->setToolTip(tr("Sales database not connected."));
    layout->addWidget(modeLabel);
    layout->addWidget(inventoryDbLight);
    layout->addWidget(salesDbLight);
    menuBar->setCornerWidget(frame, Qt::TopRightCorner);
}

void MainWindow::showBackupResult(const QString& error)
{
    // An empty text stands for a backup that succeeded, which is not announced.
    if (error.isEmpty()) {
        return;
    }
    qCDebug(corvaloApp) << "automatic backup failed:" << error;
    QMessageBox::warning(this, tr("Backup"), error, QMessageBox::Ok);
}

void MainWindow::on_CheckVersion()
{
    versionChecker->checkForNewVersion();
}

QLabel* MainWindow::createPlaceholderLabel()
{
    auto* label = new QLabel(this);
    label->setStyleSheet(QStringLiteral("QLabel { background-color: #323232 }"));
    return label;
}

bool MainWindow::removePosScreen()
{
    QWidget* central = centralWidget();
    // className() gives the exact class, so a class derived from CPOS with its own Q_OBJECT would
    // not match. Without a sales screen there is nothing to ask, and the central widget stays for
    // the caller to replace.
    if (!central || qstrcmp(central->metaObject()->className(), "CPOS") != 0) {
        return true;
    }
    bool mayClose = true;
    // A direct call, since the return value must be there when invokeMethod returns. If the call
    // cannot be made, that counts as a refusal, so a sale that may not be stored is not thrown
    // away.
    if (!QMetaObject::invokeMethod(central, "prepareClose", Qt::DirectConnection, Q_RETURN_ARG(bool, mayClose))) {
        qCDebug(corvaloApp) << "sales screen: prepareClose could not be called";
        mayClose = false;
    }
    if (!mayClose) {
        return false;
    }
    // The screen may still be on the call stack (a hook it called).
    takeCentralWidget();
    // takeCentralWidget passed ownership to this method, so the deleteLater below is what frees
    // the screen.
    central->hide();
    central->deleteLater();
    setCentralWidget(new QLabel(this));
    return true;
}

bool MainWindow::takeOutPosScreen()
{
    if (!posHost) {
        return removePosScreen();
    }
    // The search is recursive, so the screen is found at whatever depth it sits. The first match
    // decides; a host without a sales screen counts as agreed.
    for (QWidget* child : posHost->findChildren<QWidget*>()) {
        if (qstrcmp(child->metaObject()->className(), "CPOS") != 0) {
            continue;
        }
        // Starts as false so that a failed call leaves a refusal behind.
        bool mayClose = false;
        if (!QMetaObject::invokeMethod(child, "prepareClose", Qt::DirectConnection, Q_RETURN_ARG(bool, mayClose))) {
            qCDebug(corvaloApp) << "sales screen: prepareClose could not be called";
        }
        return mayClose;
    }
    return true;
}

void MainWindow::openScreen(int moduleId, std::function<QWidget*()> build, bool withProgress)
{
    if (moduleId >= 0 && !checkPermission(moduleId)) {
        return;
    }
    std::unique_ptr<Progress> progress;
    if (withProgress) {
        progress = std::make_unique<Progress>(this, tr("Please wait..."), false);
        progress->show();
        // build() may keep the event loop waiting, so a few rounds here let the window appear and
        // paint first. User input is held back, or a click could start a second command in the
        // middle of this one.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // Asked before build(), so a refusal leaves both the old screen and currentScreen as they
    // were; the unique_ptr takes the progress window down.
    if (!removePosScreen()) {
        return;
    }
    setCentralWidget(build());
    if (progress) {
        progress->hide();
        progress.reset();
    }
    // Set last, so it names a screen that was really opened. Everything is captured by value
    // because the closure outlives this call.
    currentScreen = [this, moduleId, build, withProgress]() { openScreen(moduleId, build, withProgress); };
}

void MainWindow::rebuildCurrentScreen()
{
    if (currentScreen) {
        // A copy: the opener sets currentScreen again while it runs.
        const auto opener = currentScreen;
        opener();
    }
}

QPOSDialog* MainWindow::createPosHost()
{
    closePosHost();
    posHost = new QPOSDialog(this);
    // Must be set before the host is shown, because its showEvent reads it.
    posHost->fullScreen = true;
    posHost->setModal(true);
    return posHost;
}

void MainWindow::execPosHost(QWidget* screen)
{
    // A guarded local copy, as closePosHost clears posHost while exec() below is still running.
    QPointer<QPOSDialog> host(posHost);
    if (!host) {
        return;
    }
    auto* layout = new QGridLayout(host);
    // The layout makes the host the parent of the screen, so the screen is destroyed with the
    // host.
    layout->addWidget(screen);
    host->exec();
}

void MainWindow::closePosHost()
{
    if (!posHost) {
        return;
    }
    QPOSDialog* host = posHost;
    // Cleared before done(), whose signals may lead back here: a nested call then finds null and
    // returns. done() also bypasses QPOSDialog::reject, so the screen is not asked to close again.
    posHost = nullptr;
    // The screen inside may still be on the call stack: end the loop now and
    // delete only after control is back in the event loop.
    host->done(QDialog::Rejected);
    host->deleteLater();
}

void MainWindow::restartPosHost()
{
    closePosHost();
    // Queued, so the new screen does not start inside a call made by the one being closed. With
    // this window as context, the call is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(this, [this] { launchPos(); }, Qt::QueuedConnection);
}

// Maps a name to one of the three known values. The comparison is case-sensitive, so "Dark" or an
// empty name becomes "no_theme".
static QString storedThemeName(const QString& theme)
{
    return theme == QLatin1String("dark") || theme == QLatin1String("light") ? theme : QStringLiteral("no_theme");
}

bool MainWindow::storeTheme(const QString& theme)
{
    QSettings* store = CAppContext::instance()->settings;
    SettingsWrite write(store);
    // Normalised on the way in, so this method stores no unknown name. The style sheet is not
    // touched here.
    store->setValue(QStringLiteral("theme"), storedThemeName(theme));
    return write.commit(this, SettingsWrite::ThemeAppliedByCaller);
}

void MainWindow::showTheme(const QString& theme)
{
    // Comes first because it updates themeShown, which the loop below compares with.
    setThemeStyleSheet(theme);
    if (!uiReady) {
        return;
    }
    const struct
    {
        const char* action;
        const char* theme;
    } actions[] = {{"action_Dark_Theme", "dark"}, {"action_Light_Theme", "light"}, {"action_No_Theme", "no_theme"}};
    for (const auto& entry : actions) {
        // Actions are found by object name and a missing one is skipped. With themeShown "light",
        // action_Light_Theme is disabled and the other two are enabled.
        if (auto* action = findChild<QAction*>(QLatin1String(entry.action))) {
            action->setEnabled(themeShown != QLatin1String(entry.theme));
        }
    }
}

void MainWindow::setThemeStyleSheet(const QString& theme)
{
    CAppContext* context = CAppContext::instance();
    const QString stored = storedThemeName(theme);
    const bool themed = stored != QLatin1String("no_theme");
    QString styleSheet;
    if (themed) {
        // Inside this branch the name is exactly "dark" or "light", so whatever is not dark is
        // light.
        QFile file(theme == QLatin1String("dark") ? QStringLiteral(":/resources/stylesheets/WindowsStyleSheet.txt")
                                                  : QStringLiteral(":/resources/stylesheets/WindowsStyleSheetLight.txt"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            styleSheet = QString::fromUtf8(file.readAll());
            // The sheet holds a marker instead of a size; each occurrence gets the stored
            // "text_font_size", or 14 when none is stored.
            styleSheet.replace(QStringLiteral("{FONT-SIZE}"),
                               context->settings->value(QStringLiteral("text_font_size"), 14).toString());
            setStyleSheet(styleSheet);
            qApp->setStyleSheet(styleSheet);
        }
    } else {
        // An empty sheet removes the earlier theme from both the window and the application.
        setStyleSheet(QString());
        qApp->setStyleSheet(QString());
    }
    context->themeName = stored;
    themeShown = stored;
}

QPoint MainWindow::centredDialogPosition(const QRect& window, const QSize& dialog)
{
    // A window at (100, 50) of 800 x 600 and a dialog of 300 x 50 give offsets 400 - 150 = 250 and
    // 300 - 25 = 275, so (350, 325). A dialog larger than the window gets a negative offset and
    // sticks out evenly on both sides.
    return window.topLeft() + QPoint(window.width() / 2 - dialog.width() / 2, window.height() / 2 - dialog.height() / 2);
}

void MainWindow::resizeEvent(QResizeEvent*)
{
    const QObjectList& kids = children();
    // Looks at direct children only and takes the first dialog; further dialogs keep their place.
    // The cast in the test makes the static_cast below valid.
    const auto first = std::find_if(kids.begin(), kids.end(), [](QObject* o) { return qobject_cast<QDialog*>(o); });
    if (first == kids.end()) {
        return;
    }
    auto* dialog = static_cast<QDialog*>(*first);
    // For a top-level window pos() is in screen coordinates, which is also what move() expects of
    // a dialog.
    dialog->move(centredDialogPosition(QRect(pos(), size()), dialog->size()));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (backupThread && backupThread->isRunning()) {
        Progress progress(this, tr("Please wait..."), false);
        progress.show();
        // wait(50) returns true once the thread has finished; until then each 50 ms pause
        // alternates with event processing, so the busy bar keeps moving. The pointer is tested
        // again each round because those events may delete the thread object.
        while (backupThread && !backupThread->wait(50)) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // Runs after the wait, so the logout time is not written while the backup is still copying.
    recordLogoutTime();
    event->accept();
}
