/*
 * Holds the login behaviour that the concrete dialogs share. A derived dialog hands over its
 * widgets through initialise(), and its slots then call checkLogin(), cancelLogin() or
 * changeDatabase(). For a normal login the outcome travels in the caller's LoginResult, filled
 * before finish() closes the dialog. In lock mode nothing is written there, and success is
 * reported by accept() instead.
 */
#include "LoginDialog.h"

#include "CAppContext.h"
#include "ErrorDialog.h"
#include "LoginResult.h"
#include "MainWindow.h"
#include "ManageDatabases.h"
#include "ManageDatabasesFactory.h"
#include "ReportParameterDialog.h"
#include "SecurityAnswerCheck.h"
#include "UserAccounts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLatin1String>
#include <QSharedPointer>
#include <QString>
#include <QWidget>
#include <QVariant>

// The widget pointers stay null until the derived constructor calls initialise().
LoginDialog::LoginDialog(QWidget* parent) : CorvaloDialog(parent) {}

LoginDialog::~LoginDialog() = default;

// To be called once: a second call would connect the recovery link again and add another shortcut
// for the same keys.
void LoginDialog::initialise(const Widgets& widgets)
{
    w = widgets;
    w.userName->setFocus();
    w.login->setDefault(true);
    connect(w.forgotPassword, &QLabel::linkActivated, this, [this](const QString&) { recoverPassword(); });
    // Recovery needs the security questions; without them the link is not offered
    // and does not look like one.
    if (!SecurityAnswerCheck::isAvailable()) {
        w.forgotPassword->setEnabled(false);
        w.forgotPassword->setText(w.forgotPassword->text().replace(QLatin1String("#55aaff"), QLatin1String("#808080")));
    }
    failedAttempts = 0;
    lockMode = false;
    // Barcode scanners send Ctrl+B before a code: the scanned name replaces the field.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_B), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { focusUserName(); });
}

void LoginDialog::focusUserName()
{
    w.userName->setFocus();
    w.userName->selectAll();
}

// close() called from code produces a close event that is not spontaneous, which is how it gets
// past closeEvent().
void LoginDialog::finish()
{
    close();
}

// Empty fields are counted like a wrong password, without asking the database. An empty attempt
// followed by a wrong password shows (1) and then (2).
void LoginDialog::checkLogin()
{
    w.status->clear();
    const QString name = w.userName->text();
    const QString password = w.password->text();
    if (name.isEmpty() || password.isEmpty()) {
        ++failedAttempts;
        w.status->setText(QStringLiteral("Please enter valid User Name or Password (") + QString::number(failedAttempts) + ")");
        return;
    }
    UserAccounts::User user;
    // Every outcome other than Accepted ends here, and the dialog stays open for another try.
    if (UserAccounts::checkPassword(name, password, &user) != UserAccounts::Check::Accepted) {
        ++failedAttempts;
        w.status->setText(QStringLiteral("Login failed. Please try again (") + QString::number(failedAttempts) + ")");
        return;
    }
    // Comes before the result is filled, so unlocking neither changes the LoginResult nor adds a
    // login-log row.
    if (lockMode) {
        // The one way a locked prompt ends accepted.
        accept();
        return;
    }
    if (result) {
        result->firstName = user.firstName;
        result->lastName = user.lastName;
        result->loginName = user.loginName;
        result->userId = user.id;
        result->roleName = user.roleName;
        result->roleId = user.roleId;
        result->status = 0;
        QSettings* settings = CAppContext::instance()->settings;
        // Uses the login name as read from the user's record, not as typed, so loginName has to be
        // set first.
        result->loginLogId = UserAccounts::insertLoginLog(result->loginName,
                                                          settings->value(QStringLiteral("store_id"), QString()).toString(),
                                                          settings->value(QStringLiteral("terminal_id"), QString()).toString());
    }
    finish();
}

// Status 1 marks the cancelled login; a completed one has 0.
void LoginDialog::cancelLogin()
{
    if (result) {
        result->status = 1;
    }
    finish();
}

// Runs in fixed steps: find the user, require the ADMINISTRATOR role, verify the security answers,
// and only then unlock or fill the result. Each failed step returns with the login dialog still
// open.
void LoginDialog::recoverPassword()
{
    QWidget* mainWindow = CAppContext::instance()->mainWindow;
    ReportParameterDialog prompt(mainWindow, false);
    prompt.setWindowTitle(QStringLiteral("Password Recovery"));
    // The generic prompt is adapted through its children's object names; if one is missing, the
    // prompt simply keeps its default look.
    if (auto* label = prompt.findChild<QLabel*>(QStringLiteral("label"))) {
        label->setText(QStringLiteral("Enter your username"));
    }
    if (auto* edit = prompt.findChild<QLineEdit*>(QStringLiteral("lineEditValue"))) {
        edit->setInputMethodHints(Qt::ImhNoPredictiveText);
    }
    prompt.setModal(true);
    prompt.exec();
    const QString entered = prompt.text();

    QString id;
    QString roleName;
    if (UserAccounts::findByLoginName(entered, &id, &roleName) != UserAccounts::Check::Accepted) {
        QMessageBox::information(this, QStringLiteral("Error"), QStringLiteral("This user does not exist in the system."));
        return;
    }
    if (roleName != QLatin1String("ADMINISTRATOR")) {
        QMessageBox::information(this, QStringLiteral("Password Recovery"),
                                 QStringLiteral("Please contact ADMINISTRATOR user of Corvalo for resetting your password. "
                                                "Only ADMINISTRATOR user has privileges to change or reset user's password."));
        return;
    }
    QMessageBox::information(this, QStringLiteral("Password Recovery"),
                             QStringLiteral("You will be asked to answer the security questions which you set at the time "
                                            "of user creation. On successful verification, you will be logged into the system."));
    if (!SecurityAnswerCheck::verify(mainWindow, id, entered)) {
        return;
    }
    if (lockMode) {
        // An administrator's answers unlock a locked screen; nothing is recorded.
        accept();
        return;
    }
    if (!result) {
        finish();
        return;
    }
    // The verified user is read back by the id that was verified, not by name:
    // names that differ only in case may belong to two users.
    UserAccounts::User user;
    // The result is filled only after this read succeeds, so a failure leaves it untouched and the
    // user can try again.
    if (UserAccounts::readById(id, &user) != UserAccounts::Check::Accepted) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("The user could not be read from the database. Please try again."));
        return;
    }
    result->firstName = user.firstName;
    result->lastName = user.lastName;
    result->loginName = user.loginName;
    result->userId = user.id;
    result->roleName = user.roleName;
    result->roleId = user.roleId;
    result->status = 0;
    finish();
}

void LoginDialog::changeDatabase()
{
    CAppContext* context = CAppContext::instance();
    ManageDatabasesFactory factory(context->mainWindow);
    QSharedPointer<ManageDatabases> dialog = factory.create(context->databaseType, true);
    if (dialog) {
        dialog->exec();
    }
    if (result) {
        // A marker in place of a role. Status 0 is also what a successful login sets, so the
        // caller has to look at roleName to tell the two apart.
        result->roleName = QStringLiteral("DB_CHANGED");
        result->status = 0;
    }
    finish();
}

void LoginDialog::showHelp(const QString& text)
{
    ErrorDialog help(QString(), QStringLiteral("Login"), text, CAppContext::instance()->mainWindow, true, false);
    help.exec();
}

// Call this before the dialog is shown, since changing the window flags hides a visible window.
// CustomizeWindowHint drops the default title-bar buttons and leaves only the title.
void LoginDialog::enterLockMode(const QString& userName)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    if (QWidget* mainWindow = CAppContext::instance()->mainWindow) {
        setStyleSheet(mainWindow->styleSheet());
    }
    w.top->hide();
    w.userName->setText(userName);
    // A disabled field still returns its text, so checkLogin() verifies the password against this
    // user alone.
    w.userName->setEnabled(false);
    w.status->setText(QStringLiteral("Enter password to unlock the screen."));
    setWindowTitle(QStringLiteral("POS Locked"));
    lockMode = true;
    w.cancel->hide();
    w.password->setFocus();
}

void LoginDialog::closeEvent(QCloseEvent* event)
{
    // The title-bar button and Alt+F4 come from the window system; only the
    // dialog's own paths close it.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    CorvaloDialog::closeEvent(event);
}

// Swallows the keys that QDialog would act on: Escape would reject the dialog, and Enter would
// click the default button. Enter in a field therefore works only through the field's own
// returnPressed signal, and does not trigger a second check.
void LoginDialog::keyPressEvent(QKeyEvent*) {}
