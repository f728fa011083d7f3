#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <QCloseEvent>
#include <QPoint>
#include <QRect>
#include <QResizeEvent>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QMenuBar;
class WindowCommands;
class QPOSDialog;
class QThread;
class QTimer;
class VersionChecker;

// The program's main window as the rest of the system sees it: the parent of
// most dialogs and a set of hooks that the concrete windows override. It also
// holds the frame both concrete windows share: the central area, the sales
// screen's full-screen host, the permission gate and the theme style sheets.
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

    // The permission gate every command makes first: the role "ADMINISTRATOR"
    // passes, otherwise the module must be among the session's modules. A
    // refusal shows the "Module Permission" box (with denialText when given).
    bool checkPermission(int moduleId, const QString& denialText = QString());

    // Whether an automatic backup started by this window is still copying.
    bool backupRunning() const;

    // The sales screen's full-screen host while one runs, else null.
    QPOSDialog* posHostDialog() const { return posHost; }
    // Before the databases change under it: the sales screen stores its sale
    // (its prepareClose). A central screen is taken out at once; a hosted one
    // stays in its host, which the caller closes once the screen is off the
    // call stack. False while the screen refuses.
    bool takeOutPosScreen();

    // Top-left position that centres a dialog of the given size over a window.
    static QPoint centredDialogPosition(const QRect& window, const QSize& dialog);

public slots:
    virtual void onRestartPOS();
    virtual void onPOSClosed();
    void on_CheckVersion();

protected:
    // The command and session bodies both concrete windows share.
    friend class WindowCommands;
    friend class WindowSession;

    // The dark label of the logged-out central area.
    QLabel* createPlaceholderLabel();
    // Replaces a sales screen in the central area by an empty label once the
    // screen agreed to close (its sale saved); false when the screen stays.
    bool removePosScreen();
    // The screen opener: the gate of `moduleId`, a "Please wait..." window
    // (withProgress), the sales screen out, the built screen as central
    // widget, and this opener remembered as the current screen. A negative
    // module id opens without a gate.
    void openScreen(int moduleId, std::function<QWidget*()> build, bool withProgress = true);
    // Runs the opener of the current screen again (nothing before the first).
    void rebuildCurrentScreen();

    // Sales-screen host: a new full-screen host (any earlier one goes),
    // then the screen built on it runs in the host's modal loop.
    QPOSDialog* createPosHost();
    void execPosHost(QWidget* screen);
    // Ends the host's modal loop and lets it go once that loop has returned.
    void closePosHost();
    // As closePosHost, then launches the sales screen anew from the event loop.
    void restartPosHost();

    // Style sheet of a theme ("dark", "light", anything else none) for the window
    // and the application, and the context's theme name; nothing is stored.
    void setThemeStyleSheet(const QString& theme);
    // setThemeStyleSheet, and once the form is built the theme actions: the
    // one in force disabled, the others enabled. Nothing is stored.
    void showTheme(const QString& theme);
    // Stores the theme the user chose; false, with a warning and nothing
    // changed, when the store refused it.
    bool storeTheme(const QString& theme);

    // Writes the logout time of the open session; the concrete window knows the database.
    virtual void recordLogoutTime();

    // The stored "theme" through showTheme, without writing it; when none is
    // stored, the theme already shown, or `fallback` before the first.
    void applyStoredTheme(const QString& fallback);

    // The menu bar's right-hand corner: the mode label and the two database
    // lights (both OFF until the database manager reports).
    void buildCornerWidget(QMenuBar* menuBar, const QString& modeText, const QString& modeTip);
    // Whole style sheet of a corner label.
    static QString lightStyle(int margin, int padding, const char* colour);
    // The lights after an open attempt; the sales light's spacing is the mode's.
    void showInventoryLight(bool connected);
    void showSalesLight(bool connected, int margin, int padding);
    // The "Backup" warning after an automatic backup that failed.
    void showBackupResult(const QString& error);

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    std::function<void()> currentScreen;
    bool uiReady = false;
    int settingsPage = 0;
    QPOSDialog* posHost = nullptr;
    bool posRestartPending = false;
    QString posRestartSaleId = QStringLiteral("-1");
    bool posRestartInvoiceMode = false;
    bool posFullScreen = true;
    bool loggedIn = false;
    // The busy window also while a dialog, the home screen or the sales
    // screen is built (network mode).
    bool busyWindows = false;
    QTimer* backupTimer = nullptr;
    QLabel* inventoryDbLight = nullptr;
    QLabel* salesDbLight = nullptr;
    std::unique_ptr<VersionChecker> versionChecker;
    // The automatic backup running now; the thread deletes itself when done.
    QPointer<QThread> backupThread;

private:
    // The theme this window last showed ("dark", "light" or "no_theme").
    QString themeShown;
};
