// A real network backup: Debian's mysqldump against the MariaDB of the test
// command, reached through its socket.
#include "Artifacts.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include "BackupdialogNetwork.h"
#include "CAppContext.h"
#include "CDBManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QIODevice>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

QSettings* settings()
{
    return CAppContext::instance()->settings;
}

int countLines(const QString& text, const QRegularExpression& re)
{
    int n = 0;
    for (const QString& line : text.split('\n')) {
        if (re.match(line).hasMatch()) {
            ++n;
        }
    }
    return n;
}

}

class TestBackupNetworkDump : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow* window = nullptr;
    QStringList schemas;

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        QVERIFY2(QFile::exists("/usr/bin/mysqldump"), "mysqldump is not installed");
        window = new RecordingMainWindow;
        CAppContext::instance()->mainWindow = window;
        CAppContext::instance()->databaseType = 2;
        settings()->setValue("do_not_show_help_messages", true);
        // mysqldump gets neither host nor port: it reaches the local server by its
        // socket. Debian's client configuration names the system socket, which the
        // environment variable does not override, so the test's private home holds
        // a client file that does (it is read after the system files).
        qputenv("MYSQL_UNIX_PORT", QFile::encodeName(MysqlTestServer::socket()));
        QFile clientFile(QDir::homePath() + "/.my.cnf");
        QVERIFY(clientFile.open(QIODevice::WriteOnly));
        clientFile.write("[client]\nsocket=" + QFile::encodeName(MysqlTestServer::socket()) + "\n");
        clientFile.close();

        CDBManager::instance()->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(),
                                                     MysqlTestServer::port(), MysqlTestServer::host());
        const QString inventory = MysqlTestServer::uniqueSchemaName("dump_inv");
        const QString sales = MysqlTestServer::uniqueSchemaName("dump_sales");
        schemas << inventory << sales;
        QString error;
        CDBManager::instance()->createInventoryDatabase(inventory, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        CDBManager::instance()->createSalesDatabase(sales, error, "1");
        QVERIFY2(error.isEmpty(), qPrintable(error));

        settings()->setValue("DB_USER", MysqlTestServer::user());
        settings()->setValue("DB_PASSWORD", MysqlTestServer::password());
        settings()->setValue("path_to_mysqldump", "/usr/bin/mysqldump");
        settings()->setValue("path_to_backup_folder", Artifacts::artifactsDir());
        for (const QString& old : QDir(Artifacts::artifactsDir()).entryList({"*.sql"}, QDir::Files)) {
            QFile::remove(Artifacts::path(old));
        }
    }

    void cleanupTestCase()
    {
        if (!window) {
            return;
        }
        CDBManager::instance()->closeServer();
        QVERIFY(MysqlTestServer::dropSchemas(schemas));
        CAppContext::instance()->mainWindow = nullptr;
        delete window;
    }

    void manualBackupDumpsBothSchemas()
    {
        BackupdialogNetwork dialog(window);
        dialog.show();
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok, 60000);
        QTest::mouseClick(dialog.findChild<QPushButton*>("pushButtonBackup"), Qt::LeftButton);
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QVERIFY2(answerer.last().text.startsWith("Backup operation completed successfully."),
                 qPrintable(answerer.last().text));

        const QStringList inventoryDumps =
            QDir(Artifacts::artifactsDir()).entryList({"*-corvalo_inventory.sql"}, QDir::Files);
        QCOMPARE(inventoryDumps.size(), 1);
        QVERIFY(QRegularExpression("^[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-corvalo_inventory\\.sql$")
                    .match(inventoryDumps.first())
                    .hasMatch());
        QCOMPARE(QDir(Artifacts::artifactsDir()).entryList({"*-corvalo_sales.sql"}, QDir::Files).size(), 1);

        QFile dump(Artifacts::path(inventoryDumps.first()));
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(dump.readAll());
        QCOMPARE(countLines(text, QRegularExpression("DROP TABLE IF EXISTS .tbl_3.;")), 1);
        QCOMPARE(countLines(text, QRegularExpression("CREATE TABLE .tbl_3. \\(")), 1);

        // The password is nowhere in what the backup left.
        QDirIterator it(Artifacts::artifactsDir(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(MysqlTestServer::password().toUtf8()), qPrintable(file.fileName()));
        }
    }
};

CORVALO_TEST_MAIN(TestBackupNetworkDump)
#include "tst_backup_network_dump.moc"
