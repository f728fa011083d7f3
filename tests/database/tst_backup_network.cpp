// Network backups against a stand-in for mysqldump that records how it was
// called: the argument list, the private option file, the waiting and the
// error reporting of the dialog and of the automatic backup thread.
#include "Artifacts.h"
#include "DatabaseTestSupport.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include "BackupdialogNetwork.h"
#include "CAppContext.h"
#include "NetworkBackupThread.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>

#include <memory>
#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

using DatabaseTestSupport::click;

namespace {

// Quotes, a backslash, a blank and a hash: all must reach the option file intact.
const QString PASSWORD = QStringLiteral("s3cr\"et\\pw #42");
const QString USER = QStringLiteral("backup_user");
const QString INVENTORY = QStringLiteral("corvalo_inv_test");
const QString SALES = QStringLiteral("corvalo_sales_test");

QSettings* settings()
{
    return CAppContext::instance()->settings;
}

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}

class TestBackupNetwork : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow* window = nullptr;
    // Lives from initTestCase to cleanupTestCase, so the search for the password at the end covers
    // messages from the whole run.
    std::unique_ptr<MessageCapture> messages;
    QString fakeDump;
    QString logFolder;
    QString backupFolder;

    // Empties both folders, so that the calls and dump files a test counts are its own. They are
    // created again at once because the tests expect them to exist.
    void resetLog()
    {
        QDir(logFolder).removeRecursively();
        QDir().mkpath(logFolder);
        QDir(backupFolder).removeRecursively();
        QDir().mkpath(backupFolder);
    }

    QStringList calls() const
    {
        return readFile(logFolder + "/calls").split('\n', Qt::SkipEmptyParts);
    }

    // Checks one recorded call of the stand-in.
    void verifyCall(const QString& schema, const QString& fileSuffix)
    {
        // The record holds one argument per line. Skipping empty parts drops the piece after the
        // final newline, which would otherwise make the count six.
        const QStringList args = readFile(logFolder + "/" + schema + ".args").split('\n', Qt::SkipEmptyParts);
        QCOMPARE(args.size(), 5);
        // The position matters as much as the text: mysqldump accepts --defaults-extra-file only
        // as its first argument.
        QVERIFY(args.at(0).startsWith("--defaults-extra-file="));
        const QString optionFile = args.at(0).mid(QStringLiteral("--defaults-extra-file=").size());
        QCOMPARE(args.at(1), schema);
        QCOMPARE(args.at(2), QStringLiteral("--add-drop-table"));
        QCOMPARE(args.at(3), "-u" + USER);
        // The folder is escaped because it is matched literally. Between it and the suffix stand
        // six groups of digits, four for the first and two for each of the others, joined by
        // hyphens.
        const QRegularExpression result("^-r" + QRegularExpression::escape(backupFolder) +
                                        "/[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-" +
                                        QRegularExpression::escape(fileSuffix) + "$");
        QVERIFY2(result.match(args.at(4)).hasMatch(), qPrintable(args.at(4)));
        // Cutting the two characters of "-r" leaves the path of the dump itself.
        QVERIFY(QFile::exists(args.at(4).mid(2)));

        QCOMPARE(readFile(logFolder + "/" + schema + ".mode").trimmed(), QStringLiteral("600"));
        // Inside the double quotes the password's own quote and backslash are each escaped with a
        // backslash, so s3cr"et\pw #42 is written as s3cr\"et\\pw #42. The quotes also keep the
        // hash from starting a comment.
        QCOMPARE(readFile(logFolder + "/" + schema + ".options"),
                 QStringLiteral("[client]\nhost=\"db.shop.lan\"\nport=3407\npassword=\"s3cr\\\"et\\\\pw #42\"\n"));
        QVERIFY2(!QFile::exists(optionFile), "the option file must be gone");
        // Arguments can be seen in the process list, so the password must not be among them. The
        // fragment is checked as well because an escaped password has a backslash before its quote
        // and would no longer contain PASSWORD.
        for (const QString& arg : args) {
            QVERIFY(!arg.contains(PASSWORD));
            QVERIFY(!arg.contains("s3cr"));
        }
    }

private slots:
    void initTestCase()
    {
        messages = std::make_unique<MessageCapture>();
        window = new RecordingMainWindow;
        CAppContext::instance()->mainWindow = window;
        CAppContext::instance()->databaseType = 2;
        settings()->setValue("do_not_show_help_messages", true);

        // A private copy, so the executable bit does not depend on the checkout.
        const QString source = QFINDTESTDATA("../fake-mysqldump.sh");
        QVERIFY(!source.isEmpty());
        fakeDump = TestEnvironment::root() + "/bin/mysqldump";
        // QFile::copy neither creates the target folder nor replaces an existing file, so the
        // folder has to come first.
        QDir().mkpath(TestEnvironment::root() + "/bin");
        QVERIFY(QFile::copy(source, fakeDump));
        QVERIFY(QFile::setPermissions(fakeDump, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner));
        logFolder = TestEnvironment::root() + "/dumplog";
        backupFolder = TestEnvironment::root() + "/backups";
        qputenv("FAKE_MYSQLDUMP_LOG", QFile::encodeName(logFolder));

        settings()->setValue("path_to_mysqldump", fakeDump);
        settings()->setValue("path_to_backup_folder", backupFolder);
        settings()->setValue("DB_USER", USER);
        settings()->setValue("DB_PASSWORD", PASSWORD);
        settings()->setValue("DB_SERVER", "db.shop.lan");
        settings()->setValue("DB_PORT", "3407");
        settings()->setValue("ACTIVE_INVENTORY_MYSQL_DB", INVENTORY);
        settings()->setValue("ACTIVE_SALES_MYSQL_DB", SALES);
    }

    void cleanupTestCase()
    {
        // Runs before the capture is released. As with the arguments, the fragment also finds an
        // escaped form of the password.
        for (const QString& m : messages->messages()) {
            QVERIFY2(!m.contains(PASSWORD) && !m.contains("s3cr"), qPrintable(m));
        }
        // The context lets go of the window before it is deleted, so it never holds a dangling
        // pointer.
        CAppContext::instance()->mainWindow = nullptr;
        delete window;
        messages.reset();
    }

    void init()
    {
        resetLog();
        qunsetenv("FAKE_MYSQLDUMP_EXIT");
        qunsetenv("FAKE_MYSQLDUMP_FAIL_ONLY");
        qunsetenv("FAKE_MYSQLDUMP_SLEEP");
        settings()->setValue("ACTIVE_INVENTORY_MYSQL_DB", INVENTORY);
    }

    // The success box comes only after both dumps have ended.
    void manualBackupRunsBothDumps()
    {
        qputenv("FAKE_MYSQLDUMP_SLEEP", "1");
        // With the setting gone, the folder can only come from the line edit, and the check at the
        // end proves that the dialog saved it. Later tests that type no folder use that saved
        // value.
        settings()->remove("path_to_backup_folder");
        BackupdialogNetwork dialog(window);
        dialog.show();
        dialog.findChild<QLineEdit*>("lineEdit")->setText(backupFolder);
        dialog.findChild<QPushButton*>("pushButtonBackup")->setEnabled(true);

        ModalAnswerer answerer;
        // Stays at -1 if no box is answered, which tells that case apart from a box shown with no
        // dumps on disk.
        int dumpsAtBox = -1;
        // The answer has to be arranged before the click, because the modal box blocks the click
        // until it is closed. The files are counted while the box is still open.
        answerer.answerWith([&dumpsAtBox, this](QWidget* w) {
            dumpsAtBox = QDir(backupFolder).entryList(QDir::Files).size();
            static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
        }, 20000);
        click(&dialog, "pushButtonBackup");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.last().title, QStringLiteral("Backup"));
        QVERIFY(answerer.last().text.startsWith("Backup operation completed successfully. All the data has been "
                                                 "saved in SQL file."));
        QCOMPARE(dumpsAtBox, 2);
        QCOMPARE(calls().size(), 2);
        verifyCall(INVENTORY, "corvalo_inventory.sql");
        verifyCall(SALES, "corvalo_sales.sql");
        QCOMPARE(settings()->value("path_to_backup_folder").toString(), backupFolder);
        QCOMPARE(settings()->value("path_to_mysqldump").toString(), fakeDump);
    }

    void failedDumpIsReported()
    {
        // The two variables work together: exit code 2 applies to the inventory dump only, and the
        // sales dump still succeeds.
        qputenv("FAKE_MYSQLDUMP_EXIT", "2");
        qputenv("FAKE_MYSQLDUMP_FAIL_ONLY", INVENTORY.toUtf8());
        BackupdialogNetwork dialog(window);
        dialog.show();
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok, 20000);
        click(&dialog, "pushButtonBackup");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        // Two dumps ran but only one box may appear, naming the failed schema and leaving out the
        // good one.
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.last().title, QStringLiteral("Backup"));
        QVERIFY(!answerer.last().text.contains("completed successfully"));
        QVERIFY2(answerer.last().text.contains(INVENTORY) && answerer.last().text.contains("code 2") &&
                     answerer.last().text.contains("Unknown database"),
                 qPrintable(answerer.last().text));
        QVERIFY(!answerer.last().text.contains(SALES));
        // The failed dump's empty file is gone; the other one stays.
        const QStringList files = QDir(backupFolder).entryList(QDir::Files);
        QVERIFY2(files.filter("corvalo_inventory.sql").isEmpty(), qPrintable(files.join(' ')));
        QVERIFY2(!files.filter("corvalo_sales.sql").isEmpty(), qPrintable(files.join(' ')));
    }

    // The schema is passed as a bare argument, so mysqldump would take a name starting with two
    // hyphens for an option. The name must be refused before a process starts, while the sales
    // schema is still dumped.
    void optionLikeSchemaNameIsRefused()
    {
        settings()->setValue("ACTIVE_INVENTORY_MYSQL_DB", "--result-file=/tmp/x");
        BackupdialogNetwork dialog(window);
        dialog.show();
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok, 20000);
        click(&dialog, "pushButtonBackup");
        QCOMPARE(answerer.last().title, QStringLiteral("Backup"));
        QVERIFY2(answerer.last().text.contains("--result-file=/tmp/x"), qPrintable(answerer.last().text));
        QVERIFY(!answerer.last().text.contains("completed successfully"));
        QCOMPARE(calls(), QStringList{SALES});
    }

    void missingExecutable()
    {
        settings()->setValue("path_to_mysqldump", QString());
        BackupdialogNetwork dialog(window);
        dialog.show();
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        click(&dialog, "pushButtonBackup");
        QCOMPARE(answerer.last().text, QStringLiteral("Path to mysqldump.exe is not correct."));
        QVERIFY(calls().isEmpty());

        // Automatic backup needs the executable too.
        answerer.answerMessageBox(QMessageBox::Ok);
        auto* box = dialog.findChild<QCheckBox*>("checkBox_enable_auto_backup");
        // Changing the state opens the message box from within setChecked, so its answer is
        // already in place. The dialog must then take the tick back.
        box->setChecked(true);
        QCOMPARE(answerer.last().text, QStringLiteral("Please select the path to mysqldump.exe file."));
        QVERIFY(!box->isChecked());
        settings()->setValue("path_to_mysqldump", fakeDump);
    }

    void executableChooser()
    {
        // Without a remembered location the chooser has to fall back to /home, which is checked
        // below.
        settings()->remove("RECENT_LOCATION");
        BackupdialogNetwork dialog(window);
        dialog.show();
        ModalAnswerer answerer;
        QString startFolder;
        QString filter;
        // Notes the folder and filter while the chooser is open, then cancels. The path line must
        // afterwards still show the executable from the settings.
        answerer.answerWith([&](QWidget* w) {
            auto* chooser = qobject_cast<QFileDialog*>(w);
            startFolder = chooser->directory().absolutePath();
            filter = chooser->selectedNameFilter();
            chooser->reject();
        });
        click(&dialog, "pushSelectExe");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.last().title, QStringLiteral("Select EXE"));
        QCOMPARE(startFolder, QStringLiteral("/home"));
        QCOMPARE(filter, QStringLiteral("All files (*)"));
        QCOMPARE(dialog.findChild<QLineEdit*>("lineMysqlDumpPath")->text(), fakeDump);

        // A chosen folder reaches the line but not "RECENT_LOCATION".
        answerer.answerFileDialog(logFolder);
        click(&dialog, "pushButtonSelect");
        QCOMPARE(dialog.findChild<QLineEdit*>("lineEdit")->text(), logFolder);
        QVERIFY(!settings()->contains("RECENT_LOCATION"));
    }

    void threadWaitsAndReports_data()
    {
        QTest::addColumn<QByteArray>("exitCode");
        QTest::addColumn<bool>("fails");
        QTest::newRow("both dumps succeed") << QByteArray("0") << false;
        QTest::newRow("a dump fails") << QByteArray("2") << true;
    }

    void threadWaitsAndReports()
    {
        QFETCH(QByteArray, exitCode);
        QFETCH(bool, fails);
        qputenv("FAKE_MYSQLDUMP_EXIT", exitCode);
        // Set for both rows. With exit code 0 it changes nothing, and with 2 only the sales dump
        // fails.
        qputenv("FAKE_MYSQLDUMP_FAIL_ONLY", SALES.toUtf8());
        settings()->setValue("path_to_backup_folder", backupFolder);
        settings()->sync();

        // The test never deletes the thread. The QPointer turns null once the object is gone, so
        // waiting for that proves the thread disposes of itself.
        QPointer<NetworkBackupThread> thread = new NetworkBackupThread(window);
        QStringList results;
        // Passing this as context makes a signal from the worker run the lambda in the test's own
        // thread, so the list is not touched from two threads.
        connect(thread.data(), &NetworkBackupThread::resultReady, this, [&results](QString s) { results << s; });
        thread->start();
        // Waits for the number of results, not their text, because success is reported as an empty
        // string. The macro also runs the event loop that delivers the signal.
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 20000);
        QTRY_VERIFY(thread.isNull());
        // Both dumps must be started in either row; a failure does not cut the run short.
        QCOMPARE(calls().size(), 2);
        if (fails) {
            QVERIFY2(results.first().contains(SALES), qPrintable(results.first()));
        } else {
            QCOMPARE(results.first(), QString());
            verifyCall(INVENTORY, "corvalo_inventory_backup.sql");
            verifyCall(SALES, "corvalo_sales_backup.sql");
        }
    }
};

CORVALO_TEST_MAIN(TestBackupNetwork)
#include "tst_backup_network.moc"
