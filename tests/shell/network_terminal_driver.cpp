// One network terminal for the two-terminal test: builds the real network
// main window in the settings folder of its environment, answers the login
// dialog with the given name and password, then logs out or closes the
// window after the given time. Exits 0 only when it reached the logged-in
// state.
//
//   network_terminal_driver --user <name> --password <text> --after <ms>
//                           [--logout]
//
// "store_id", "terminal_id" and "DB_*" come from the settings file the caller
// prepared.

#include "CAppContext.h"
#include "CorvaloResources.h"
#include "MainWindowNetwork.h"
#include "ModalAnswerer.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initCorvaloResources();

    QCommandLineParser parser;
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Login name."), QStringLiteral("name"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Password."), QStringLiteral("text"));
    const QCommandLineOption after(QStringLiteral("after"), QStringLiteral("Milliseconds logged in."), QStringLiteral("ms"));
    const QCommandLineOption logout(QStringLiteral("logout"), QStringLiteral("Log out instead of closing."));
    parser.addOptions({user, password, after, logout});
    parser.process(app);

    CAppContext::instance()->databaseType = 2;
    ModalAnswerer answerer;
    const QString name = parser.value(user);
    const QString secret = parser.value(password);
    answerer.answerWith(
        [name, secret](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("editUserName"))->setText(name);
            dialog->findChild<QLineEdit*>(QStringLiteral("editPassword"))->setText(secret);
            dialog->findChild<QPushButton*>(QStringLiteral("buttonLogin"))->click();
        },
        30000);
    // Anything after the login (a logout's new login dialog) is turned down.
    answerer.answerWith([](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("buttonCancel"))->click(); },
                        60000);

    auto* window = new MainWindowNetwork();
    const bool loggedIn = !CAppContext::instance()->loginLogId.isEmpty();
    std::printf("logged in: %d\n", loggedIn ? 1 : 0);
    std::fflush(stdout);
    if (!loggedIn) {
        delete window;
        return 1;
    }
    const bool byLogout = parser.isSet(logout);
    QTimer::singleShot(parser.value(after).toInt(), window, [window, byLogout]() {
        if (byLogout) {
            window->findChild<QAction*>(QStringLiteral("actionLogout"))->trigger();
        }
        window->close();
        QCoreApplication::quit();
    });
    app.exec();
    delete window;
    return 0;
}
