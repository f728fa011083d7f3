/*
 * Runs the same first start and sale twice, once with the default logging rules and once with
 * debug output switched on, and searches the captured messages for SQL. Each row gets fresh
 * settings and its own home folder before the database manager creates the sample files, so both
 * rows go through the same creation steps. Capturing ends before the messages are examined.
 */
#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "MessageCapture.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>

// A first start (the sample databases) and a sale print the SQL statements
// they run only when the logging rules ask for them.
class TestDebugOutput : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

private slots:
    void initTestCase() { CAppContext::instance()->mainWindow = &mainWindow; }

    // Filter rules hold for the whole process, so they are dropped after each row, even a failed
    // one.
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void statementsOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("statements");
        QTest::newRow("default") << QString() << false;
        // The ending .debug names the message type, and corvalo.* is the pattern for the
        // categories.
        QTest::newRow("switched on") << QStringLiteral("corvalo.*.debug=true") << true;
    }

    void statementsOnlyWhenAsked()
    {
        QFETCH(QString, rules);
        QFETCH(bool, statements);
        PosFixture::resetSettings();
        // Each run its own sample files.
        const QString home = TestEnvironment::root() + QStringLiteral("/home_") + QString(QTest::currentDataTag()).replace(' ', '_');
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", QFile::encodeName(home));
        QLoggingCategory::setFilterRules(rules);
        QStringList messages;
        {
            MessageCapture capture(MessageCapture::Swallow);
            CDBManager* manager = CDBManager::instance();
            manager->removeInventory();
            QVERIFY(manager->createSampleInventoryDatabase());
            manager->removeSales();
            QVERIFY(manager->createSampleSalesDatabase());
            QVERIFY(PosFixture::addStock(PosFixture::stock(QStringLiteral("LOGGED"), QStringLiteral("Tea"), 1, 2.0, 10))
                    > 0);
            auto screen = PosFixture::makeScreen();
            PosFixture::scan(screen.get(), QStringLiteral("LOGGED"));
            PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("2"));
            QCOMPARE(screen->saveTransaction(), 0);
            // The messages are copied out while the capture still exists; the closing brace then
            // ends it, so the qInfo() summary below is not swallowed.
            messages = capture.messages();
        }
        // A lone word such as "update" is not enough: a second SQL word must follow on the same
        // line, because the dot does not match a line break.
        const QRegularExpression sql(QStringLiteral("\\b(SELECT|INSERT INTO|UPDATE) .*\\b(FROM|tbl_\\d+|VALUES|SET)\\b"),
                                     QRegularExpression::CaseInsensitiveOption);
        QStringList found;
        for (const QString& message : messages) {
            if (sql.match(message).hasMatch()) {
                found << message.left(120);
            }
        }
        qInfo("%d of %d messages hold a statement", int(found.size()), int(messages.size()));
        QVERIFY2(statements ? !found.isEmpty() : found.isEmpty(), qPrintable(found.join('\n')));
        if (statements) {
            // The entries were cut to 120 characters above, so BAR_CODE must appear within that
            // length.
            QVERIFY2(!found.filter(QStringLiteral("BAR_CODE")).isEmpty(), qPrintable(found.join('\n')));
        }
        PosFixture::closeDatabases();
    }
};

CORVALO_TEST_MAIN(TestDebugOutput)
#include "tst_debug_output.moc"
