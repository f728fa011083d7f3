/*
 * Takes one window through three sessions: Sam, whose role lacks module 14, Mia, whose role is
 * granted it, and nobody logged in. The hook openBarcodeGenerator is tried in each session and the
 * menu action in the first two, since both ways in must ask for the permission. The dialogs are
 * modal, so an answer is queued before the call that opens the dialog, and waitUntilDone then
 * confirms that it was used up. The steps build on each other and cannot be reordered.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QToolBar>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <QVariant>

// Tools › Barcode Generator on a logged-in single-user window: the gate of
// module 14 on the action and on the hook, and the logged-out window.
class TestBarcodeCommand : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;

    void queueLogin(const QString& login, const QString& password)
    {
        // The class is checked before the fields are filled, so the credentials are not typed into
        // some other dialog.
        answerer.answerWith([login, password](QWidget* w) {
            QCOMPARE(w->metaObject()->className(), "LoginDialogExpress");
            child<QLineEdit>(w, "editUserName")->setText(login);
            child<QLineEdit>(w, "editPassword")->setText(password);
            child<QPushButton>(w, "buttonLogin")->click();
        });
    }

    // Expects the designer, records its title and closes it.
    void queueDesigner(QString* title)
    {
        // The title is written when the designer opens, so the caller's string has to live until
        // waitUntilDone has returned.
        answerer.answerWith([title](QWidget* w) {
            *title = w->windowTitle();
            Artifacts::saveScreenshot(w, "designer_from_command");
            child<QPushButton>(w, "pushCancel")->click();
        });
    }

    void expectRefusal(const std::function<void()>& command)
    {
        // One OK is queued and exactly one new record is allowed: with 3 records before, a refusal
        // box followed by the designer would make 5 and fail.
        const int before = answerer.records().size();
        answerer.answerMessageBox(QMessageBox::Ok);
        command();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.records().size(), before + 1);
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
    }

private slots:
    void command()
    {
        ShellFixture::prepareSettings();
        CAppContext::instance()->settings->setValue("do_not_show_help_messages", true);
        const QString inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        QVERIFY(!inventory.isEmpty());
        QVERIFY(!ShellFixture::createSales(Artifacts::artifactsDir(), "sales").isEmpty());
        // addUser stores the password as given, so the digest goes into the file, while the login
        // further down types the plain text.
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        QVERIFY(ShellFixture::addUser(inventory, "Sam", ShellFixture::legacyDigest("sam"), "SALES PERSON"));
        QVERIFY(ShellFixture::addUser(inventory, "Mia", ShellFixture::legacyDigest("mia"), "MANAGER"));
        // The role's ID is looked up by name, and the grant is in the file before Mia logs in.
        QVERIFY(ShellFixture::exec(inventory, "INSERT INTO tbl_18 (ROLE_ID, MODULE_ID) "
                                              "SELECT ID, 14 FROM tbl_11 WHERE NAME = 'MANAGER'"));

        // Without module 14.
        queueLogin("Sam", "sam");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(CAppContext::instance()->loginName, QStringLiteral("Sam"));
        auto* action = child<QAction>(&window, "actionBarcode_Generator");
        // A missing permission does not grey the action out; the refusal comes when it is
        // triggered.
        QVERIFY(action->isEnabled());
        expectRefusal([action] { action->trigger(); });
        expectRefusal([&window] { window.openBarcodeGenerator(); });

        // With module 14: the action and the hook open the designer.
        answerer.clickChild("buttonCancel"); // the login that follows the logout
        window.resetSession();
        QVERIFY(answerer.waitUntilDone());
        queueLogin("Mia", "mia");
        child<QAction>(&window, "actionLogin")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(CAppContext::instance()->loginName, QStringLiteral("Mia"));
        QString title;
        queueDesigner(&title);
        action->trigger();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(title, QStringLiteral("Barcode Generator"));
        // Cleared so that the title from the action's run cannot satisfy the check of the hook's
        // run.
        title.clear();
        queueDesigner(&title);
        window.openBarcodeGenerator();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(title, QStringLiteral("Barcode Generator"));

        // Logged out: the Tools menu and toolbar are off and the hook is refused.
        answerer.clickChild("buttonCancel");
        window.resetSession();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(!child<QMenu>(&window, "menuTools")->isEnabled());
        QVERIFY(!child<QToolBar>(&window, "toolBarTools")->isEnabled());
        expectRefusal([&window] { window.openBarcodeGenerator(); });

        window.close();
        // Checked last, so that it covers the dialogs of all three sessions.
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        answerer.writeTranscript();
    }
};

CORVALO_TEST_MAIN(TestBarcodeCommand)
#include "tst_barcode_command.moc"
