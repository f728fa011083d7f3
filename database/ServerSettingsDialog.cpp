/*
 * Lets the user edit, try out and store the MySQL login. The constructor fills the fields from the
 * settings and keeps the loaded values, which later serve as the fallback for an empty password
 * field and as the baseline for detecting a change. Test opens a short-lived connection with the
 * field values and stores nothing. Save validates the port, commits the settings and, only when
 * something differs, has the manager close its connections before giving it the new login.
 */
#include "ServerSettingsDialog.h"
#include "ui_ServerSettingsDialog.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "DatabaseSupport.h"
#include "MysqlConnection.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "Progress.h"
#include "SettingsStoreWrite.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QScroller>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTimer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QVariant>

namespace {

const QString DB_SERVER = QStringLiteral("DB_SERVER");
const QString DB_PORT = QStringLiteral("DB_PORT");
const QString DB_USER = QStringLiteral("DB_USER");
const QString DB_PASSWORD = QStringLiteral("DB_PASSWORD");
const QString TEST_CONNECTION = QStringLiteral("TEST_CONNECTION");
const QString GUIDE_ADDRESS = QStringLiteral("https://corvalodesk.example/guides/mysql-installation");

}

ServerSettingsDialog::ServerSettingsDialog(QWidget* parent)
    : CorvaloDialog(parent), ui(new Ui::ServerSettingsDialog)
{
    showMaximized = false;
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    settingsChanged = false;

    ui->lineConnectionName->hide();
    ui->label_3->hide();

    loadedServer = appSettings()->value(DB_SERVER, QString()).toString();
    loadedPort = appSettings()->value(DB_PORT, QString()).toString();
    loadedUser = appSettings()->value(DB_USER, QString()).toString();
    loadedPassword = appSettings()->value(DB_PASSWORD, QString()).toString();
    ui->lineServerAddress->setText(loadedServer);
    ui->linePort->setText(loadedPort);
    ui->lineUserName->setText(loadedUser);
    // The placeholder shows that a password is stored while the field's text stays empty, which
    // effectivePassword takes as keeping it.
    if (!loadedPassword.isEmpty()) {
        ui->lineUserPassword->setPlaceholderText(tr("(unchanged)"));
    }

    // The tip blocks in its own event loop, so it starts from a timer once the constructor has
    // returned. With the dialog as receiver, the timer does nothing if the dialog is destroyed
    // first.
    QTimer::singleShot(500, this, &ServerSettingsDialog::ShowMessage);
}

ServerSettingsDialog::~ServerSettingsDialog()
{
    delete ui;
}

// The pattern admits one to five plain digits, so signs and spaces fail and toInt cannot overflow.
// "3306" gives 3306, "70000" matches the pattern but fails the range, and "0" fails the range too.
// On failure port is left at 0.
bool ServerSettingsDialog::parsePort(const QString& text, int& port)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    port = 0;
    if (!digits.match(text).hasMatch()) {
        return false;
    }
    const int value = text.toInt();
    if (value < 1 || value > 65535) {
        return false;
    }
    port = value;
    return true;
}

// On a bad port it tells the user and puts the cursor back in the field, so Test and Save only
// have to return.
bool ServerSettingsDialog::readPort(int& port)
{
    if (parsePort(ui->linePort->text(), port)) {
        return true;
    }
    QMessageBox::information(this, tr("Server Port"),
                             tr("Please enter the server port as a whole number from 1 to 65535."));
    ui->linePort->setFocus();
    return false;
}

QString ServerSettingsDialog::effectivePassword() const
{
    const QString typed = ui->lineUserPassword->text();
    return typed.isEmpty() ? loadedPassword : typed;
}

void ServerSettingsDialog::on_pushButtonTest_clicked()
{
    int port = 0;
    if (!readPort(port)) {
        return;
    }

    bool connected = false;
    QString reason;
    {
        // The block ends the life of db before removeDatabase below; Qt warns that a connection is
        // still in use if a handle to it remains.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), TEST_CONNECTION);
        db.setUserName(ui->lineUserName->text());
        db.setPassword(effectivePassword());
        db.setHostName(ui->lineServerAddress->text());
        db.setPort(port);
        MysqlConnection::setTimeouts(db);

        Progress progress(CAppContext::instance()->mainWindow, tr("Connecting to database..."), false);
        progress.show();
        // db.open blocks this thread, so pending paint events are handled first to let the
        // progress window appear. User input stays excluded, otherwise a second click on Test
        // could enter this slot again and reuse the same connection name.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        connected = db.open();
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        progress.close();

        // The reason is copied out here because db is gone when the message is shown.
        if (!connected) {
            DatabaseSupport::logSqlError(db.lastError());
            reason = MysqlConnection::reason(db.lastError());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(TEST_CONNECTION);

    if (connected) {
        // A login right after need not wait out the hold-off of an earlier failure.
        CDBManager::instance()->serverAnswered();
        QMessageBox::information(this, tr("Server Connection"), tr("Connection to server SUCCEEDED!"));
    } else {
        QString text = tr("Connection to server FAILED!. Please check all parameters.");
        if (!reason.isEmpty()) {
            // The server's or the client library's own words: wrong password, no server, unknown host.
            text += QStringLiteral("\n\n") + reason;
        }
        QMessageBox::information(this, tr("Server Connection"), text);
    }
}

void ServerSettingsDialog::on_pushButtonSave_clicked()
{
    int port = 0;
    if (!readPort(port)) {
        return;
    }
    // Reset first, so a save that is refused leaves it false.
    settingsChanged = false;

    const QString server = ui->lineServerAddress->text();
    const QString portText = ui->linePort->text();
    const QString user = ui->lineUserName->text();
    const QString typedPassword = ui->lineUserPassword->text();

    QSettings* store = appSettings();
    SettingsWrite write(store);
    store->setValue(DB_SERVER, server);
    store->setValue(DB_PORT, portText);
    store->setValue(DB_USER, user);
    // An empty field keeps the stored password.
    if (!typedPassword.isEmpty()) {
        store->setValue(DB_PASSWORD, typedPassword);
    }
    // Refused: the warning has said so; the connection keeps its values.
    if (!write.commit(this)) {
        return;
    }

    // Compares texts with those read at opening: retyping the stored password is no change, but
    // "03306" against a stored "3306" is one, although both parse to 3306.
    if (server != loadedServer || portText != loadedPort || user != loadedUser ||
        (!typedPassword.isEmpty() && typedPassword != loadedPassword)) {
        settingsChanged = true;
    }

    // The manager is told to close what was opened with the old login before it gets the new one.
    // With nothing changed, its connections are left alone.
    if (settingsChanged) {
        CDBManager* manager = CDBManager::instance();
        manager->closeInventory();
        manager->closeSales();
        manager->closeServer();
        manager->setServerCredentials(user, effectivePassword(), port, server);
    }
    close();
}

void ServerSettingsDialog::on_pushCancel_clicked()
{
    close();
}

void ServerSettingsDialog::on_checkShowPassword_stateChanged(int arg1)
{
    // Reveals at most what was typed here, since the stored password is never put into the field.
    ui->lineUserPassword->setEchoMode(arg1 == Qt::Checked ? QLineEdit::Normal : QLineEdit::Password);
}

void ServerSettingsDialog::ShowMessage()
{
    // The tip lives on the stack and exec returns once it is closed. The guide address is inserted
    // with arg outside the translated texts, so translations need not carry it.
    ErrorDialog tip(
        QStringLiteral("err_msg_21"), tr("Server Settings"),
        tr("<p>Please make sure you have installed MySql Server and it is running. If installed locally "
           "on Windows computers, you can confirm this by launching Windows services and see if MySql "
           "server is in the list and in the started state. </p><p>MySql server can be hosted in the "
           "cloud environment as well. If hosted in the cloud or on some server with public access, "
           "would enable you to access the inventory and sales databases from anywhere and at anytime "
           "from tablet, phone, PC, or laptop.</p><p>You need to provide following parameters on this "
           "dialog for connecting to server:</p><b>Server Address:</b> IP address, or computer name of "
           "the computer where the MySql server is installed. If it is on the same computer where "
           "Corvalo is running, set it to localhost or 127.0.0.1<br>You can also install MySql server "
           "on some remote server and web servers such cPanel, or Amazon Web Services.<b>Port "
           "Number:</b> MySql server default port number is 3306<br><b>User:</b> Default user is root, "
           "if you have created some other user, then enter the user name in this field.<br> "
           "<b>Password:</b> Password of the MySql user. During installation of MySql server or "
           "configuration, you might have set that password.<p>After completing above steps, press the "
           "Test button. If the connection to server succeeds, it means all parameters are correct. "
           "Save  and Close the dialog. Next time on start, Corvalo will use these parameters.</p> <p>") +
            QStringLiteral("<a href=\"%1\">").arg(GUIDE_ADDRESS) +
            tr("Please Visit Website for Complete MySql Istallation Guide and Tutorials") +
            QStringLiteral(" %1</a></p>").arg(GUIDE_ADDRESS),
        CAppContext::instance()->mainWindow, false, true);
    tip.exec();
}
