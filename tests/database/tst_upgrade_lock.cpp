/*
 * Proves that two application processes checking the same old schema at the same moment upgrade it
 * just once. The executable plays both parts: main() runs the test case, or acts as one terminal
 * through runHelper when started with the helper argument. The test starts two such processes with
 * a common start time, reads their exit codes and prompt counts, and then looks in the schema for
 * rows that a second climb would have doubled.
 */
#include "CAppContext.h"
#include "CDBManager.h"
#include "Constants.h"
#include "MysqlTestServer.h"
#include "PasswordResetDialog.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "UpgradeTestSupport.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

using namespace UpgradeTestSupport;

namespace {

const char* HELPER = "--upgrade-helper";

// Helper mode: one terminal checking an inventory schema, answering every
// notice and the password prompt by itself. Prints how often it was asked
// for the password and exits 0 when the check answered true.
int runHelper(const QString& schema, qint64 startAt)
{
    CAppContext::instance()->databaseType = 2;
    RecordingMainWindow window;
    CAppContext::instance()->mainWindow = &window;
    CDBManager::instance()->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(),
                                                 MysqlTestServer::port(), MysqlTestServer::host());
    int prompts = 0;
    QTimer answering;
    // checkAndUpgrade blocks while a modal dialog is open, so the answers come from a timer, which
    // the dialog's own event loop keeps firing.
    QObject::connect(&answering, &QTimer::timeout, [&prompts]() {
        QWidget* modal = QApplication::activeModalWidget();
        // No dialog is on the screen yet; the next tick, 50 ms later, looks again.
        if (!modal || !modal->isVisible()) {
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->button(QMessageBox::Ok)->click();
        } else if (qobject_cast<PasswordResetDialog*>(modal)) {
            ++prompts;
            modal->findChild<QLineEdit*>(QStringLiteral("lineEditPassword"))->setText(QStringLiteral("together"));
            modal->findChild<QLineEdit*>(QStringLiteral("lineEditConfirm"))->setText(QStringLiteral("together"));
            modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        }
    });
    answering.start(50);
    // The processes take different times to start, so both wait for the same clock time to make
    // their checks overlap. A time already past goes straight on.
    while (QDateTime::currentMSecsSinceEpoch() < startAt) {
        QThread::msleep(5);
    }
    const bool ok = CDBManager::instance()->checkAndUpgrade(schema, MYSQL_INVENTORY_DB_VERSION, 1);
    // The parent process parses this line, so its wording and the parsing in twoTerminalsAtOnce
    // must change together.
    std::printf("prompts=%d result=%d\n", prompts, ok ? 1 : 0);
    std::fflush(stdout);
    // The window is a local about to be destroyed, so the context must not keep its address.
    CAppContext::instance()->mainWindow = nullptr;
    return ok ? 0 : 1;
}

}

class TestUpgradeLock : public QObject
{
    Q_OBJECT

    QString schema;

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        schema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_upg_lock"));
        QSqlDatabase admin = MysqlTestServer::connect(QStringLiteral("admin"));
        QVERIFY(run(admin, {QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8 COLLATE utf8_unicode_ci").arg(schema)}));
        QSqlDatabase db = MysqlTestServer::connect(QStringLiteral("fixture"), schema);
        QVERIFY(run(db, fixtureStatements(QStringLiteral("mysql_inventory_10.sql"))));
    }

    void cleanupTestCase()
    {
        // Empty when initTestCase was skipped for want of a server; nothing was made then.
        if (!schema.isEmpty()) {
            QVERIFY(MysqlTestServer::dropSchemas({schema}));
        }
    }

    // Two terminals check the same old schema at once: both answer true, and
    // the ladder ran once.
    void twoTerminalsAtOnce()
    {
        const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 2000;
        QList<QProcess*> terminals;
        for (int i = 0; i < 2; ++i) {
            auto* p = new QProcess(this);
            // Debug output on standard error stays out of the text that is searched for the prompt
            // count.
            p->setProcessChannelMode(QProcess::SeparateChannels);
            p->start(QCoreApplication::applicationFilePath(),
                     {QLatin1String(HELPER), schema, QString::number(startAt)});
            terminals << p;
        }
        int prompts = 0;
        for (QProcess* p : terminals) {
            // Four minutes, since one terminal may have to sit through the other's whole climb
            // before its own check can end.
            QVERIFY(p->waitForFinished(240000));
            const QString out = QString::fromLocal8Bit(p->readAllStandardOutput());
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                     qPrintable(out + QString::fromLocal8Bit(p->readAllStandardError()).right(3000)));
            // From "prompts=1 result=1" the first section leaves "1 result=1" and the second "1".
            prompts += out.section(QStringLiteral("prompts="), 1).section(QLatin1Char(' '), 0, 0).toInt();
        }
        // Only the terminal that climbed asked for the password.
        QCOMPARE(prompts, 1);

        QSqlDatabase db = MysqlTestServer::connect(QStringLiteral("fixture"), schema);
        QCOMPARE(versionOf(db, 1), QStringLiteral("26"));
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tbl_8").toInt(), scalar(db, "SELECT COUNT(*) FROM tbl_7").toInt());
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tbl_5").toInt(), scalar(db, "SELECT COUNT(*) FROM tbl_4").toInt());
        // Together with the equal totals above, this tells three customers with their own rows
        // from one customer with repeated ones.
        QCOMPARE(scalar(db, "SELECT COUNT(DISTINCT CUSTOMER_ID) FROM tbl_8").toInt(), 3);
        QCOMPARE(scalar(db, "SELECT COUNT(DISTINCT VENDOR_ID) FROM tbl_5").toInt(), 3);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tbl_16").toInt(), 3);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tbl_11").toInt(), 5);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tbl_18").toInt(), 10);
    }
};

int main(int argc, char** argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    initCorvaloResources();
    // Decided after QApplication exists, because the helper shows dialogs, and before qExec, which
    // would take these arguments for its own. A start time that is no number reads as 0 and starts
    // at once.
    if (argc >= 4 && qstrcmp(argv[1], HELPER) == 0) {
        return runHelper(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
    }
    TestUpgradeLock tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_upgrade_lock.moc"
