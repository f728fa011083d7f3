/*
 * Runs the card-payment client against a local service that plays scripted replies, and checks the
 * outcome signals, the requests sent and the debug output. A case scripts the service, writes its
 * address to the application's settings with configure, then creates a client and launches a
 * payment. The client works through the event loop, which outcomes keeps turning while it collects
 * the signals as texts. The settings are shared by all cases, and configure clears them at the
 * start of each.
 */
#include "CAppContext.h"
#include "CardServiceStandIn.h"
#include "ChargeItProPayementProcessor.h"
#include "MessageCapture.h"
#include "TestMain.h"
#include "TimersPassed.h"

#include <QNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

using Reply = LoopbackHttpServer::Reply;

// Compared with the client's messages as whole texts, so a change of wording there has to be made
// here too.
const QString NOT_APPROVED = QStringLiteral("Transaction Error: Payment was not approved successfully.");
const QString TIMED_OUT =
    QStringLiteral("Transaction Error: Operation timed out and did not receive successful response from server.");
const QString NO_ANSWER = QStringLiteral("Timeout Error. Server did not respond to request.");
const QString NOT_INITIATED = QStringLiteral(
    "Error: Could not initiate payment. Please check whether payment device is configured and connected correctly.");

}

// Needed to carry lists of replies in test data columns. It has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(LoopbackHttpServer::Reply)

// The card-payment client against the loopback stand-in of the service.
class TestCardClient : public QObject
{
    Q_OBJECT

private:
    QSettings* settings() { return CAppContext::instance()->settings; }

    void configure(const QString& address)
    {
        // Clearing removes what an earlier case left behind. Extra settings, such as the number of
        // decimals or the test address, must therefore be written after this call.
        settings()->clear();
        settings()->setValue(QStringLiteral("pos_base_url_cip"), address);
        settings()->setValue(QStringLiteral("pos_location_id_cip"), QStringLiteral("LOC-7731"));
        settings()->setValue(QStringLiteral("pos_device_id_cip"), QStringLiteral("DEV-5512"));
    }

    // Waits for the attempt's outcome, then a little longer to see that
    // nothing else follows. Returns "ok|id|account" or "error|message".
    QStringList outcomes(ChargeItProPayementProcessor* client, int waitMs)
    {
        QStringList seen;
        // Callers launch first and connect here, which works for outcomes that arrive through the
        // event loop. An error reported inside launchTransaction itself would be missed, so
        // unusableAddress uses a signal spy connected before the launch.
        connect(client, &ChargeItProPayementProcessor::PaymentSuccessful_CIP, this,
                [&seen](QString id, QString account) { seen << QStringLiteral("ok|") + id + "|" + account; });
        connect(client, &ChargeItProPayementProcessor::PaymentError_CIP, this,
                [&seen](QString message) { seen << QStringLiteral("error|") + message; });
        QElapsedTimer t;
        t.start();
        // Stops at the first outcome or after waitMs. With no outcome the list stays empty, and a
        // comparison with one expected text fails.
        while (seen.isEmpty() && t.elapsed() < waitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        QElapsedTimer after;
        after.start();
        // A second outcome within these 400 ms becomes a second entry, so comparing with a list of
        // one text also proves that nothing was reported twice in that time.
        while (after.elapsed() < 400) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // The lambdas refer to the local list, and the client lives on after this method, so they
        // must not stay connected. This also removes other connections from the client to this
        // test object, such as the time stamps in limits.
        disconnect(client, nullptr, this, nullptr);
        return seen;
    }

private slots:
    // Replies of the service and the one outcome each gives.
    void replies_data()
    {
        // The launch and results columns hold the scripted replies in order, expected is the
        // single outcome text, and queries is how many result requests the service must have
        // received.
        QTest::addColumn<QList<Reply>>("launch");
        QTest::addColumn<QList<Reply>>("results");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("queries");

        // Status code 102 in a result means the payment is still going on. Two of these and then
        // an approval make three queries.
        const Reply notFinal = CardServiceStandIn::result(102);
        QTest::newRow("approved after two not final")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{notFinal, notFinal, CardServiceStandIn::approved("XXXXXXXXXXXX1234")}
            << "ok|T-1|XXXXXXXXXXXX1234" << 3;
        // This 500 is the status code inside the reply, and it is treated like 102: the client
        // asks again, which makes two queries.
        QTest::newRow("500 is not final")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::result(500), CardServiceStandIn::approved("XX99")} << "ok|T-1|XX99"
            << 2;
        // The approval counts even without an account; the account is then empty, so the expected
        // text ends in a bar.
        QTest::newRow("approved without account")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::json("{\"StatusCode\":200,\"Result\":{\"ResultStatus\":\"true\"}}")}
            << "ok|T-1|" << 1;
        // The result status is the text "true" or "false", not a JSON boolean. Status code 200
        // makes the reply final, so a refusal ends the attempt after one query.
        QTest::newRow("not approved")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::json("{\"StatusCode\":200,\"Result\":{\"ResultStatus\":\"false\"}}")}
            << "error|" + NOT_APPROVED << 1;
        // Queries that meet no usable answer are repeated for the same transaction.
        QTest::newRow("result without status code, then approved")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::json("{\"Result\":{}}"), CardServiceStandIn::approved("X1")}
            << "ok|T-1|X1" << 2;
        // A lost connection says nothing about the payment, so the client asks again for T-1
        // instead of reporting an error: not final, dropped, approved is three queries.
        QTest::newRow("connection dropped mid-poll, then approved")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{notFinal, CardServiceStandIn::dropped(), CardServiceStandIn::approved("X3")}
            << "ok|T-1|X3" << 3;
        // A refusal after a dropped connection has to be reported as a refusal; the earlier
        // connection error must not show in the outcome.
        QTest::newRow("connection dropped mid-poll, then declined")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::dropped(),
                            CardServiceStandIn::json("{\"StatusCode\":200,\"Result\":{\"ResultStatus\":\"false\"}}")}
            << "error|" + NOT_APPROVED << 2;
        // Status code 200 ends the polling even when the result itself is missing. A reply without
        // any status code, as in a row above, is asked for again.
        QTest::newRow("final without result")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::result(200)}
            << "error|Invalid response: Did not receive any result from server." << 1;
        QTest::newRow("result without result status")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::json("{\"StatusCode\":200,\"Result\":{\"MaskedAccount\":\"X1\"}}")}
            << "error|Transaction Error: Did not receive any result status from server." << 1;
        // The silent query uses up the 3000 ms request limit set in replies(), and the next one
        // follows 50 ms later, so the approval comes after about 3.1 seconds, within the 8 seconds
        // allowed there.
        QTest::newRow("one query timed out, then approved")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::silent(), CardServiceStandIn::approved("X8")} << "ok|T-1|X8" << 2;
        // Neither an empty body nor an HTML page can be read as a result, whatever the HTTP
        // status, so both are passed over and the third query brings the approval.
        QTest::newRow("empty result body, then approved")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::json("", 500), CardServiceStandIn::json("<html>busy</html>", 503),
                            CardServiceStandIn::approved("X2")}
            << "ok|T-1|X2" << 3;
        // A launch that fails leaves no transaction to ask about, so this row and the ones below
        // script no results and expect no queries.
        QTest::newRow("launch refused") << QList<Reply>{CardServiceStandIn::json("{\"StatusCode\":400}", 400)}
                                        << QList<Reply>{} << "error|" + NOT_INITIATED << 0;
        QTest::newRow("launch without status code")
            << QList<Reply>{CardServiceStandIn::json("{\"Result\":{\"UniqueTransId\":\"T-1\"}}")} << QList<Reply>{}
            << "error|Invalid response: Did not receive status code from server." << 0;
        // The launch is accepted with 202, but without a transaction id there is nothing to poll,
        // so the attempt ends here. A missing result and a result without an id give the same
        // message.
        QTest::newRow("launch without result") << QList<Reply>{CardServiceStandIn::json("{\"StatusCode\":202}")}
                                               << QList<Reply>{}
                                               << "error|Error: Could not find unique transaction ID in response from "
                                                  "server."
                                               << 0;
        QTest::newRow("launch without id")
            << QList<Reply>{CardServiceStandIn::json("{\"StatusCode\":202,\"Result\":{}}")} << QList<Reply>{}
            << "error|Error: Could not find unique transaction ID in response from server." << 0;
        // An unreadable launch reply ends the attempt, unlike an unreadable result, which is asked
        // for again. Each attempt sends its launch once.
        QTest::newRow("launch reply not json")
            << QList<Reply>{CardServiceStandIn::json("<html>busy</html>", 503)} << QList<Reply>{}
            << "error|Error occurred. Response received from payment server is not valid.\nCODE: "
               "LAUNCH_TERMINAL_OPERATION"
            << 0;
    }

    void replies()
    {
        QFETCH(QList<Reply>, launch);
        QFETCH(QList<Reply>, results);
        QFETCH(QString, expected);
        QFETCH(int, queries);

        CardServiceStandIn service;
        // The replies must be scripted before the launch, since the client's requests are answered
        // from these lists.
        service.scriptLaunch(launch);
        service.scriptResults(QStringLiteral("T-1"), results);
        configure(service.baseAddress());
        ChargeItProPayementProcessor client;
        client.setRequestTimeout(3000);
        // A short delay keeps the repeated queries quick, and lets a query wrongly sent after the
        // outcome show up within the extra 400 ms that outcomes waits.
        client.setRetryDelay(50);
        client.launchTransaction(QStringLiteral("CREDIT CARD"), 12.5);

        QCOMPARE(outcomes(&client, 8000), QStringList{expected});
        QCOMPARE(service.count(QStringLiteral("/launch")), 1);
        QCOMPARE(service.count(QStringLiteral("/transactionresult/")), queries);
    }

    // The launch request and the result query on the wire.
    void requestsOnTheWire()
    {
        CardServiceStandIn service;
        service.scriptLaunch({CardServiceStandIn::launched("T-1")});
        service.scriptResults(QStringLiteral("T-1"), {CardServiceStandIn::approved("X1")});
        // The address has a path and a trailing slash, so the case also checks how paths are
        // joined: the request must go to "/api/launch", with one slash and the prefix kept.
        configure(service.baseAddress() + QStringLiteral("/api/"));
        service.script(QStringLiteral("/api/launch"), {CardServiceStandIn::launched("T-1")});
        service.script(QStringLiteral("/api/transactionresult/T-1"), {CardServiceStandIn::approved("X1")});
        // Three decimals turn the amount 12.5 into "12.500" in the request, which shows that the
        // setting is used.
        settings()->setValue(QStringLiteral("decimal_places"), 3);
        ChargeItProPayementProcessor client;
        client.launchTransaction(QStringLiteral("DEBIT CARD"), 12.5);
        QCOMPARE(outcomes(&client, 5000), QStringList{"ok|T-1|X1"});

        // One launch and one query, and nothing else. The comparison also guards the two lookups
        // by index below, as a failed one leaves the method.
        QCOMPARE(service.log().size(), 2);
        const CardServiceStandIn::Logged launch = service.log().at(0);
        QCOMPARE(launch.method, QByteArray("POST"));
        QCOMPARE(launch.path, QStringLiteral("/api/launch"));
        QCOMPARE(launch.contentType, QByteArray("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(launch.body).object();
        QCOMPARE(body.value("Operation").toString(), QStringLiteral("LAUNCH_TERMINAL_OPERATION"));
        QCOMPARE(body.value("LocationId").toString(), QStringLiteral("LOC-7731"));
        QCOMPARE(body.value("DeviceId").toString(), QStringLiteral("DEV-5512"));
        QCOMPARE(body.value("PaymentType").toString(), QStringLiteral("DEBIT CARD"));
        // The amount travels as a text, not as a JSON number, so its trailing zeros are kept.
        QCOMPARE(body.value("Amount").toString(), QStringLiteral("12.500"));

        const CardServiceStandIn::Logged query = service.log().at(1);
        QCOMPARE(query.method, QByteArray("GET"));
        QCOMPARE(query.path, QStringLiteral("/api/transactionresult/T-1"));
        QCOMPARE(query.contentType, QByteArray("application/json"));
        // The query carries a JSON content type but no body; the transaction is named by the path
        // alone.
        QVERIFY(query.body.isEmpty());
    }

    // The test-mode flag picks the test host.
    void testModeUsesTestAddress()
    {
        CardServiceStandIn service;
        // A refusal is enough here: it ends the attempt without any polling, and the case is about
        // where the launch goes.
        service.scriptLaunch({CardServiceStandIn::json("{\"StatusCode\":400}")});
        // The normal address is left empty, so a launch that reaches the service can only have
        // used the test address.
        configure(QString());
        settings()->setValue(QStringLiteral("pos_test_base_url_cip"), service.baseAddress());
        ChargeItProPayementProcessor client;
        client.testMode = true;
        client.launchTransaction(QStringLiteral("CREDIT CARD"), 1);
        QCOMPARE(outcomes(&client, 5000), QStringList{"error|" + NOT_INITIATED});
        QCOMPARE(service.count(QStringLiteral("/launch")), 1);
    }

    // An id taken from a reply stays one path segment of the service's address.
    void transactionIdIsOnePathSegment()
    {
        CardServiceStandIn service;
        // The id holds characters that have a meaning in an address. Left as they are, the slashes
        // and dots would lead to another path, and "?" and "#" would cut the id short.
        service.scriptLaunch({CardServiceStandIn::launched("a/../b?x=1#f")});
        configure(service.baseAddress());
        ChargeItProPayementProcessor client;
        client.setRequestTimeout(2000);
        // The queries find no result, so this limit is what ends the attempt; with 50 ms between
        // queries there is room for several of them.
        client.setResultTimeLimit(300);
        client.setRetryDelay(50);
        client.launchTransaction(QStringLiteral("CREDIT CARD"), 1);
        // The outcome does not matter here and is ignored; the call just lets the client run until
        // it gives up.
        outcomes(&client, 5000);
        // The stand-in knows no such transaction: its queries are repeated until the limit.
        QVERIFY(service.log().size() >= 2);
        // Entry 0 is the launch, so the queries start at 1. Slash, question mark, equals sign and
        // hash become %2F, %3F, %3D and %23, while the dots stay.
        for (int i = 1; i < service.log().size(); ++i) {
            QCOMPARE(service.log().at(i).path, QStringLiteral("/transactionresult/a%2F..%2Fb%3Fx%3D1%23f"));
        }
    }

    // Addresses that are empty or not http(s) end the attempt at once, with nothing sent.
    void unusableAddress_data()
    {
        // Where a row holds "%1", the port of the running service is put in, so a request sent in
        // spite of the bad address has a listener that could log it.
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        QTest::newRow("no scheme") << QStringLiteral("127.0.0.1:%1");
        QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1:%1");
        QTest::newRow("malformed") << QStringLiteral("http://[127.0.0.1:%1");
    }

    void unusableAddress()
    {
        QFETCH(QString, address);
        CardServiceStandIn service;
        service.scriptLaunch({CardServiceStandIn::launched("T-1")});
        // Takes what follows the last colon: an address ending in ":4711" gives "4711".
        const QString port = service.baseAddress().section(QLatin1Char(':'), -1);
        // The empty address has no place for the port, and filling one in would bring a warning
        // from Qt.
        configure(address.contains(QLatin1String("%1")) ? address.arg(port) : address);
        ChargeItProPayementProcessor client;
        // Connected before the launch, because the error is raised while launchTransaction is
        // still running.
        QSignalSpy errors(&client, &ChargeItProPayementProcessor::PaymentError_CIP);
        client.launchTransaction(QStringLiteral("CREDIT CARD"), 1);
        // Reported before the call returns, naming the setting.
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(),
                 address.isEmpty()
                     ? QStringLiteral("Card payment is not set up: the card service address (setting "
                                      "\"pos_base_url_cip\") is empty.")
                     : QStringLiteral("Card payment is not set up: the card service address (setting "
                                      "\"pos_base_url_cip\") is not an http or https address."));
        // The same text can be asked for without a payment attempt, and must not differ from the
        // reported one.
        QCOMPARE(client.configurationProblem(), errors.at(0).at(0).toString());
        // Nothing was sent, so the card cannot have been charged and the outcome is not open.
        QVERIFY(!client.outcomeUnknown());
        // No request was made: the client holds no reply.
        QVERIFY(client.findChildren<QNetworkReply*>().isEmpty());
        QCOMPARE(errors.count(), 1);
        QVERIFY(service.log().isEmpty());
    }

    // Requests that are never answered and results that never become final
    // end the attempt within their limits; no query follows the outcome.
    void limits_data()
    {
        // The request limit applies to one request and the result limit to the polling as a whole.
        // The last column is the longest time from launch to outcome, with some slack for slow
        // machines.
        QTest::addColumn<QList<Reply>>("launch");
        QTest::addColumn<QList<Reply>>("results");
        QTest::addColumn<int>("requestLimit");
        QTest::addColumn<int>("resultLimit");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("withinMs");

        QTest::newRow("launch never answered") << QList<Reply>{CardServiceStandIn::silent()} << QList<Reply>{} << 1000
                                               << 3000 << "error|" + NO_ANSWER << 2500;
        // Each silent query ends after 500 ms and is repeated until the 1500 ms for results are
        // over. The message is then the one for polling, not the one for an unanswered launch.
        QTest::newRow("queries never answered")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::result(102), CardServiceStandIn::silent()} << 500 << 1500
            << "error|" + TIMED_OUT << 2800;

        // A query already sent when the limit passes may still use its own request limit: at most
        // about 500 + 2000 = 2500 ms, below the 3200 allowed.
        QTest::newRow("query in flight at the limit is never answered")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::result(102), CardServiceStandIn::silent()} << 2000 << 500
            << "error|" + TIMED_OUT << 3200;
        QTest::newRow("never final") << QList<Reply>{CardServiceStandIn::launched("T-1")}
                                     << QList<Reply>{CardServiceStandIn::result(102, 20)} << 1000 << 1000
                                     << "error|" + TIMED_OUT << 2500;
        // The second query goes out early and its approval takes 2500 ms, well past the result
        // limit of 1000. It still counts as paid, since dropping it would report an error for a
        // charged card.
        QTest::newRow("approval in flight at the limit")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::result(102), CardServiceStandIn::approved("X42", 2500)} << 4000
            << 1000 << "ok|T-1|X42" << 3400;
        // The timing is the same, but the late reply is not final. The attempt then ends with the
        // time-out message instead of another query.
        QTest::newRow("not final in flight at the limit")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::result(102), CardServiceStandIn::result(102, 2500)} << 4000 << 1000
            << "error|" + TIMED_OUT << 3400;
    }

    void limits()
    {
        QFETCH(QList<Reply>, launch);
        QFETCH(QList<Reply>, results);
        QFETCH(int, requestLimit);
        QFETCH(int, resultLimit);
        QFETCH(QString, expected);
        QFETCH(int, withinMs);

        CardServiceStandIn service;
        service.scriptLaunch(launch);
        service.scriptResults(QStringLiteral("T-1"), results);
        configure(service.baseAddress());
        ChargeItProPayementProcessor client;
        client.setRequestTimeout(requestLimit);
        client.setResultTimeLimit(resultLimit);
        client.setRetryDelay(50);

        QElapsedTimer clock;
        clock.start();
        // A value of -1 means no outcome yet, which the check below tells apart from an outcome at
        // 0 ms.
        qint64 endedAt = -1;
        // Keeps the time of the first outcome; a later signal does not change it.
        auto stamp = [&] {
            if (endedAt < 0) {
                endedAt = clock.elapsed();
            }
        };
        connect(&client, &ChargeItProPayementProcessor::PaymentError_CIP, this, stamp);
        connect(&client, &ChargeItProPayementProcessor::PaymentSuccessful_CIP, this, stamp);
        // The service stamps requests with its own clock. Its reading at the launch is needed to
        // move the outcome time onto that clock.
        const qint64 launchedAt = service.elapsedMs();
        client.launchTransaction(QStringLiteral("CREDIT CARD"), 1);

        QCOMPARE(outcomes(&client, 6000), QStringList{expected});
        QVERIFY2(endedAt >= 0 && endedAt <= withinMs, qPrintable(QString::number(endedAt)));
        // Any poll the client still had due has had its turn.
        QVERIFY(timersPassed(600));
        // With a launch at 40 ms on the service's clock and an outcome 1050 ms later, no request
        // may be stamped later than 1090.
        const qint64 end = launchedAt + endedAt;
        // Collected for the failure message, so that it shows every request with its time.
        QStringList sent;
        for (const CardServiceStandIn::Logged& request : service.log()) {
            sent << request.path + QLatin1Char('@') + QString::number(request.atMs);
        }
        QVERIFY2(service.lastRequestAt() <= end,
                 qPrintable(QStringLiteral("a query was sent after the outcome at %1: %2").arg(end).arg(sent.join(' '))));
    }

    // A failure without a definite answer after the launch went out leaves
    // the outcome open: the terminal may still charge the card.
    void outcomeUnknown_data()
    {
        QTest::addColumn<QList<Reply>>("launch");
        QTest::addColumn<QList<Reply>>("results");
        QTest::addColumn<bool>("unknown");
        // The request went out but no reply came, so the service may have started the terminal all
        // the same. The next row is open for the same reason.
        QTest::newRow("launch never answered") << QList<Reply>{CardServiceStandIn::silent()} << QList<Reply>{} << true;
        QTest::newRow("launch connection dropped")
            << QList<Reply>{CardServiceStandIn::dropped()} << QList<Reply>{} << true;
        // A refusal is a definite answer: no payment was started, so the outcome is known although
        // it is an error.
        QTest::newRow("launch refused") << QList<Reply>{CardServiceStandIn::json("{\"StatusCode\":400}", 400)}
                                        << QList<Reply>{} << false;
        QTest::newRow("never final") << QList<Reply>{CardServiceStandIn::launched("T-1")}
                                     << QList<Reply>{CardServiceStandIn::result(102, 20)} << true;
        // The service calls the transaction finished but does not say whether it was paid, so the
        // outcome stays open. The refusal in the next row does say so.
        QTest::newRow("final without result status")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::json("{\"StatusCode\":200,\"Result\":{}}")} << true;
        QTest::newRow("declined") << QList<Reply>{CardServiceStandIn::launched("T-1")}
                                  << QList<Reply>{CardServiceStandIn::json(
                                         "{\"StatusCode\":200,\"Result\":{\"ResultStatus\":\"false\"}}")}
                                  << false;
    }

    void outcomeUnknown()
    {
        QFETCH(QList<Reply>, launch);
        QFETCH(QList<Reply>, results);
        QFETCH(bool, unknown);
        CardServiceStandIn service;
        service.scriptLaunch(launch);
        service.scriptResults(QStringLiteral("T-1"), results);
        configure(service.baseAddress());
        ChargeItProPayementProcessor client;
        // With both limits at half a second, the rows that get no final answer end well within the
        // 4 seconds waited below.
        client.setRequestTimeout(500);
        client.setResultTimeLimit(500);
        client.launchTransaction(QStringLiteral("CREDIT CARD"), 1);
        const QStringList seen = outcomes(&client, 4000);
        // Checked before first() is called, which needs a list that is not empty.
        QCOMPARE(seen.size(), 1);
        // The wording is covered by the other cases; here an error of any kind will do, and the
        // flag is what counts.
        QVERIFY(seen.first().startsWith(QLatin1String("error|")));
        QCOMPARE(client.outcomeUnknown(), unknown);
    }

    // A second attempt after a time-out starts afresh and polls again.
    void secondAttemptPollsAgain()
    {
        CardServiceStandIn service;
        // The launches are answered in order, so the first attempt gets T-1 and the second T-2.
        // The ids then tell which attempt a query belongs to.
        service.scriptLaunch({CardServiceStandIn::launched("T-1"), CardServiceStandIn::launched("T-2")});
        service.scriptResults(QStringLiteral("T-1"), {CardServiceStandIn::result(102, 20)});
        service.scriptResults(QStringLiteral("T-2"),
                              {CardServiceStandIn::result(102), CardServiceStandIn::approved("X77")});
        configure(service.baseAddress());
        ChargeItProPayementProcessor client;
        // Ends the first attempt quickly. The same limit has to start anew for the second one, or
        // it would time out at once.
        client.setResultTimeLimit(500);

        client.launchTransaction(QStringLiteral("CREDIT CARD"), 1);
        QCOMPARE(outcomes(&client, 5000), QStringList{"error|" + TIMED_OUT});
        client.launchTransaction(QStringLiteral("CREDIT CARD"), 1);
        QCOMPARE(outcomes(&client, 5000), QStringList{"ok|T-2|X77"});
        // One reply that is not final and one approval: the second attempt really polls, and does
        // not stop after its first query.
        QCOMPARE(service.count(QStringLiteral("/transactionresult/T-2")), 2);
    }

    // A reply that belongs to an earlier attempt is dropped with its status only.
    void replyOfEarlierAttemptIsDropped()
    {
        CardServiceStandIn service;
        // The first launch is answered 600 ms late and the second at once, so the old reply
        // arrives when the new attempt is already under way.
        service.scriptLaunch({CardServiceStandIn::launched("OLD", 600), CardServiceStandIn::launched("NEW")});
        service.scriptResults(QStringLiteral("NEW"), {CardServiceStandIn::approved("X5")});
        // The old transaction would be approved if asked about, so a client that took up the late
        // reply would be caught by its query or by a second outcome.
        service.scriptResults(QStringLiteral("OLD"), {CardServiceStandIn::approved("X6")});
        configure(service.baseAddress());
        ChargeItProPayementProcessor client;
        client.launchTransaction(QStringLiteral("CREDIT CARD"), 1);
        // The second launch must wait until the first has reached the service. Otherwise the two
        // could arrive in the other order and swap their scripted replies.
        QVERIFY(QTest::qWaitFor([&] { return service.count(QStringLiteral("/launch")) == 1; }, 3000));
        MessageCapture capture;
        client.launchTransaction(QStringLiteral("CREDIT CARD"), 2);
        QCOMPARE(outcomes(&client, 3000), QStringList{"ok|NEW|X5"});
        // The earlier attempt's late reply arrives and is dropped.
        QTRY_VERIFY_WITH_TIMEOUT(
            capture.messages().contains(QStringLiteral("Reply of an earlier payment attempt dropped, HTTP status 200")),
            5000);
        // Checked after the late reply has been handled, as a count of zero before that would
        // prove nothing.
        QCOMPARE(service.count(QStringLiteral("/transactionresult/OLD")), 0);
        const QStringList messages = capture.messages();
        QVERIFY2(messages.contains(QStringLiteral("Reply of an earlier payment attempt dropped, HTTP status 200")),
                 qPrintable(messages.join(" / ")));
    }

    // The debug output names no body, location or device.
    void debugOutputHoldsNoSecrets()
    {
        // Starts before the client exists, so that messages from its construction and launch are
        // captured as well.
        MessageCapture capture;
        CardServiceStandIn service;
        service.scriptLaunch({CardServiceStandIn::launched("T-1")});
        service.scriptResults(QStringLiteral("T-1"),
                              {CardServiceStandIn::result(102), CardServiceStandIn::approved("XXXXXXXXXXXX1234")});
        configure(service.baseAddress());
        ChargeItProPayementProcessor client;
        client.launchTransaction(QStringLiteral("CREDIT CARD"), 12.5);
        QCOMPARE(outcomes(&client, 5000), QStringList{"ok|T-1|XXXXXXXXXXXX1234"});

        const QString all = capture.messages().join(QLatin1Char('\n'));
        // These two messages must be there. Without them the search below would also pass on an
        // empty capture.
        QVERIFY(all.contains(QStringLiteral("Terminal Launched successfully")));
        QVERIFY(all.contains(QStringLiteral("Status Code:")));
        // The opening brace finds any JSON body that was printed, and "1234" the end of the
        // account number even when the rest is masked.
        for (const QString& secret : {QStringLiteral("LOC-7731"), QStringLiteral("DEV-5512"), QStringLiteral("1234"),
                                      QStringLiteral("{"), QStringLiteral("12.50"), QStringLiteral("ResultStatus")}) {
            QVERIFY2(!all.contains(secret), qPrintable(secret));
        }
    }
};

CORVALO_TEST_MAIN(TestCardClient)
#include "tst_card_client.moc"
