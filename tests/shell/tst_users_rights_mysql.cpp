/*
 * Plays two terminals against one MariaDB schema: a thread with its own connection deletes
 * "Admin2" and holds the transaction open, while the main thread deletes "Admin" through the
 * dialog. An atomic stage number tells the main thread when the row is deleted and how the commit
 * ended. The dialog must start its delete between those two moments, so the thread pauses before
 * it commits.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ManageUsers.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "UserDialogsFixture.h"

#include <QDebug>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <thread>

// The last-administrator rule between two terminals on MariaDB: while another
// connection has deleted one of two administrators and not yet committed,
// deleting the other waits for it and is then refused.
class TestUsersRightsMysql : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // Schema made for this test; the thread gets its own copy of the name.
    QString schema;

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        ShellFixture::prepareSettings();
        schema = ShellFixture::createMysqlSchemas("users_rights");
        QVERIFY(!schema.isEmpty());
        // Exactly two administrators, so that one delete is allowed and a second one is not.
        QVERIFY(ShellFixture::addMysqlUser(schema, "Admin", ShellFixture::legacyDigest("a"), "ADMINISTRATOR"));
        QVERIFY(ShellFixture::addMysqlUser(schema, "Admin2", ShellFixture::legacyDigest("b"), "ADMINISTRATOR"));
        UserDialogsFixture::setSession("ADMINISTRATOR", "1", {});
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        CDBManager::instance()->removeInventory();
    }

    // Without the wait both sides could count two administrators, each delete one, and leave none.
    // With it, the dialog counts after the commit, finds one, and refuses.
    void secondTerminalDeletesTheOther()
    {
        ManageUsers dialog(nullptr);
        dialog.show();
        const int row = UserDialogsFixture::rowOf(&dialog, 3, "Admin");
        QVERIFY(row >= 0);
        UserDialogsFixture::selectRow(&dialog, row);

        std::atomic<int> stage{0}; // 1 deleted, 2 committed, -1 failed
        const QString fixtureSchema = schema;
        std::thread other([&stage, fixtureSchema] {
            {
                // Opened inside the thread because a Qt database connection may be used only by
                // the thread that created it.
                QSqlDatabase db = MysqlTestServer::connect("second_terminal", fixtureSchema);
                QSqlQuery query(db);
                if (!db.transaction() || !query.exec("DELETE FROM tbl_12 WHERE LOGIN_NAME = 'Admin2'")) {
                    qWarning() << "second terminal:" << query.lastError().text();
                    stage = -1;
                } else {
                    stage = 1;
                    // Keeps the deleted row locked for a second, time enough for the main thread
                    // to see stage 1 and press the button.
                    QThread::msleep(1000);
                    stage = db.commit() ? 2 : -1;
                }
                db.close();
            }
            // Runs after the inner block has destroyed db and query; Qt warns about a connection
            // still in use if they are alive here.
            QSqlDatabase::removeDatabase("second_terminal");
        });
        // Pressing the button before the other delete has happened would test nothing, so this
        // waits for stage 1, or for -1 on failure.
        QTRY_VERIFY_WITH_TIMEOUT(stage != 0, 10000);
        QCOMPARE(int(stage), 1);

        answerer.answerMessageBox(QMessageBox::Yes);
        // The result box appears only once the other transaction has ended, so it gets a larger
        // limit, and waitUntilDone() a larger one still.
        answerer.answerMessageBox(QMessageBox::Ok, 20000);
        child<QPushButton>(&dialog, "pushButtonDelete")->click();
        QVERIFY(answerer.waitUntilDone(30000));
        // After the join stage has its final value: 2 when the commit went through.
        other.join();
        QCOMPARE(int(stage), 2);
        QCOMPARE(answerer.last().title, QStringLiteral("Delete User"));
        QCOMPARE(answerer.last().text, QStringLiteral("This is the last ADMINISTRATOR user of the system. It can not be "
                                                      "deleted or given another role."));
        QCOMPARE(ShellFixture::mysqlRows(schema, "select u.LOGIN_NAME from tbl_12 u join tbl_11 r on u.ROLE_ID=r.ID "
                                                 "where r.NAME='ADMINISTRATOR'"),
                 QStringList{"Admin"});
    }
};

CORVALO_TEST_MAIN(TestUsersRightsMysql)
#include "tst_users_rights_mysql.moc"
