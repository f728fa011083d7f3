/*
 * Tests on which days the start-up check asks the version service. A loopback server plays the
 * service, a fixed date stands in for today, and the day of the last check comes from the
 * settings. A row then expects either one request and a newly stored day, or no client, no request
 * and an unchanged setting.
 */
#include "CAppContext.h"
#include "LoopbackHttpServer.h"
#include "ModalAnswerer.h"
#include "SettingsFile.h"
#include "TestMain.h"
#include "VersionCheckerWebServiceClient.h"
#include "VersionChecker.h"

#include <QNetworkReply>
#include <QSettings>
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>

namespace {

QSettings* store()
{
    return CAppContext::instance()->settings;
}

}

class TestVersionCheck : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase()
    {
        store()->sync();
    }

    void dayRule_data()
    {
        QTest::addColumn<int>("stored"); // -1: no stored value
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("asks");

        // The rows fit this rule: ask when the day of the month and the stored day are more than 7
        // apart in either direction, with a missing value as 0. So 12 - 5 = 7 stays quiet, 13 - 5
        // = 8 asks, 25 to 2 is 23 and asks, 20 to 14 is 6 and does not.
        QTest::newRow("none stored, 5th") << -1 << QDate(2024, 1, 5) << false;
        QTest::newRow("none stored, 7th") << -1 << QDate(2024, 1, 7) << false;
        QTest::newRow("none stored, 8th") << -1 << QDate(2024, 1, 8) << true;
        QTest::newRow("stored 5, 12th") << 5 << QDate(2024, 1, 12) << false;
        QTest::newRow("stored 5, 13th") << 5 << QDate(2024, 1, 13) << true;
        QTest::newRow("stored 25, 2nd of next month") << 25 << QDate(2024, 2, 2) << true;
        QTest::newRow("stored 20, 14th") << 20 << QDate(2024, 1, 14) << false;
        QTest::newRow("stored 31, 1st") << 31 << QDate(2024, 3, 1) << true;
    }

    void dayRule()
    {
        QFETCH(int, stored);
        QFETCH(QDate, today);
        QFETCH(bool, asks);

        LoopbackHttpServer server;
        server.setJsonReply("/service/corvaloversionv2/", "{\"HasNewerVersion\":\"NO\"}");
        // Must be set before the check starts, or the request would not reach this server.
        store()->setValue("version_service_url", server.url(QString()).toString());
        if (stored < 0) {
            // Rows share the settings, so a value left by an earlier row has to go.
            store()->remove("last_version_check");
        } else {
            store()->setValue("last_version_check", stored);
        }
        ModalAnswerer answerer;

        VersionChecker checker;
        checker.setDateSource([today] { return today; });
        checker.checkForNewVersion();

        // Read before waiting for the server: the new day is stored when the check starts, not
        // when the answer arrives.
        const QString conf = settingsFileText();
        if (asks) {
            QVERIFY(checker.currentClient());
            QVERIFY(conf.contains(QStringLiteral("\nlast_version_check=%1\n").arg(today.day())));
            QVERIFY(server.waitForRequests(1));
            // Its answer has been read once the client holds no reply.
            VersionCheckerWebServiceClient* client = checker.currentClient();
            QTRY_VERIFY(client->findChildren<QNetworkReply*>().isEmpty());
            QCOMPARE(server.requests().size(), 1);
        } else {
            QVERIFY(!checker.currentClient());
            if (stored < 0) {
                QVERIFY(!conf.contains("last_version_check"));
            } else {
                QVERIFY(conf.contains(QStringLiteral("\nlast_version_check=%1\n").arg(stored)));
            }
            // Without a client nothing can ask.
            QCOMPARE(server.requests().size(), 0);
        }
        // An up-to-date answer shows nothing.
        QVERIFY(answerer.records().isEmpty());
    }
};

CORVALO_TEST_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
