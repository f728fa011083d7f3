/*
 * Tests both ways to ask the version service for an update: the button in the About box and the
 * check at start-up. A loopback server returns a prepared body, ModalAnswerer presses a button in
 * the message box that may follow, and UrlRecorder catches the addresses that would be opened. The
 * same reply bodies run through both paths, with differing texts and with the up-to-date message
 * only in the About box. Order matters: server address and answers are set up before the request
 * starts, and results are checked once the reply object is gone.
 */
#include "AboutDialog.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "LoopbackHttpServer.h"
#include "ModalAnswerer.h"
#include "Progress.h"
#include "TestMain.h"
#include "UrlRecorder.h"
#include "VersionChecker.h"

#include <QNetworkReply>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTcpServer>
#include <QByteArray>
#include <QDate>
#include <QHostAddress>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>

namespace {

const QString PATH = QStringLiteral("/service/corvaloversionv2/");

QSettings* store()
{
    return CAppContext::instance()->settings;
}

// Takes a base address without the path; the client adds PATH itself, as the recorded requests
// show.
void pointServiceAt(const QString& base)
{
    store()->setValue("version_service_url", base);
}

// A loopback port on which nothing listens.
QString refusingBase()
{
    // Listening without a port number lets the system pick a free one. The number has to be read
    // before close, after which serverPort gives 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// One row of a reply test: what the server sends, what the user should then see, and what follows
// from the button pressed. With an empty title the box text and the answer are not used.
struct ReplyCase
{
    QByteArray body;
    QString boxTitle;  // empty: no box at all
    QString boxText;
    QString answer;    // "Yes" or "No" for the question
    QString openedUrl; // empty: nothing opened
};

}

// QTest columns and QFETCH need the type known to QVariant. The macro specialises a template and
// so has to stand at global scope, after the struct.
Q_DECLARE_METATYPE(ReplyCase)

class TestVersionService : public QObject
{
    Q_OBJECT

private:
    // The About box is application-modal; shown without modality here so the
    // modal answerer sees only the boxes that its answer brings.
    static void showWithoutModality(AboutDialog& about)
    {
        // Has to come before show, since a change of modality on a visible window has no effect
        // until it is hidden and shown again.
        about.setWindowModality(Qt::NonModal);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
    }

    // Waits until the answer has been read: the reply is gone once its
    // handler, and any box it shows, has finished.
    static bool settled(QObject* owner)
    {
        // findChildren searches the whole tree below the owner, so a reply held by an inner client
        // is found too. The result is false when a reply is left after 10 seconds.
        return QTest::qWaitFor([owner] { return owner->findChildren<QNetworkReply*>().isEmpty(); }, 10000);
    }

    void replyCases(bool aboutBox)
    {
        QTest::addColumn<ReplyCase>("reply");

        // The start-up text adds the advice to make a backup; the About box asks the bare
        // question. The version in both comes from NewerVersion in the reply.
        const QString newer = aboutBox
            ? QStringLiteral("Latest version ( 11.1.0 ) is available for download. Do you want to download it now?")
            : QStringLiteral("Latest version ( 11.1.0 ) is available for download. Please make sure to backup your "
                             "databases before installing the newer version.\nDo you want to download it now?");
        // Empty for the start-up check, which stays silent when there is nothing newer. An empty
        // title makes checkBoxes expect no box.
        const QString latest = aboutBox ? QStringLiteral("Version Check") : QString();
        const QString latestText = aboutBox ? QStringLiteral("You have a latest version of Corvalo Desk") : QString();
        const QString https = QStringLiteral("https://downloads.corvalodesk.example/corvalo-11.1.0.exe");

        QTest::newRow("newer, https, Yes")
            << ReplyCase{"{\"HasNewerVersion\":\"YES\",\"NewerVersion\":\"11.1.0\",\"DownloadURL\":\"" + https.toUtf8() + "\"}",
                         "New Version", newer, "Yes", https};
        QTest::newRow("newer, https, No")
            << ReplyCase{"{\"HasNewerVersion\":\"YES\",\"NewerVersion\":\"11.1.0\",\"DownloadURL\":\"" + https.toUtf8() + "\"}",
                         "New Version", newer, "No", QString()};
        // The question still appears and is answered with Yes, but an address that is not https is
        // not opened.
        QTest::newRow("newer, http address never opened")
            << ReplyCase{"{\"HasNewerVersion\":\"YES\",\"NewerVersion\":\"11.1.0\",\"DownloadURL\":\"http://downloads.corvalodesk.example/x.exe\"}",
                         "New Version", newer, "Yes", QString()};
        QTest::newRow("newer, no DownloadURL")
            << ReplyCase{"{\"HasNewerVersion\":\"YES\",\"NewerVersion\":\"11.1.0\"}", "New Version", newer, "Yes", QString()};
        // Without a version number there is nothing to offer, so no box of either kind appears.
        QTest::newRow("newer, no NewerVersion")
            << ReplyCase{"{\"HasNewerVersion\":\"YES\",\"DownloadURL\":\"https://downloads.corvalodesk.example/x.exe\"}",
                         QString(), QString(), QString(), QString()};
        // The value must be exactly the string YES. A JSON true or a lower-case yes counts as up
        // to date, so the About box reports the latest version.
        QTest::newRow("JSON true is not YES")
            << ReplyCase{"{\"HasNewerVersion\":true,\"NewerVersion\":\"11.1.0\"}", latest, latestText, QString(), QString()};
        QTest::newRow("lower-case yes") << ReplyCase{"{\"HasNewerVersion\":\"yes\",\"NewerVersion\":\"11.1.0\"}", latest,
                                                     latestText, QString(), QString()};
        QTest::newRow("up to date")
            << ReplyCase{"{\"HasNewerVersion\":\"NO\"}", latest, latestText, QString(), QString()};
        // An unusable answer is passed over in silence; it must not be reported as up to date.
        QTest::newRow("not JSON") << ReplyCase{"<html>busy</html>", QString(), QString(), QString(), QString()};
        QTest::newRow("no HasNewerVersion")
            << ReplyCase{"{\"NewerVersion\":\"11.1.0\"}", QString(), QString(), QString(), QString()};
    }

    static void queueAnswer(ModalAnswerer& answerer, const ReplyCase& reply)
    {
        if (reply.boxTitle.isEmpty()) {
            return;
        }
        if (reply.answer == "Yes") {
            answerer.answerMessageBox(QMessageBox::Yes);
        } else if (reply.answer == "No") {
            answerer.answerMessageBox(QMessageBox::No);
        } else {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
    }

    static void checkBoxes(const ModalAnswerer& answerer, const ReplyCase& reply)
    {
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("\n")));
        if (reply.boxTitle.isEmpty()) {
            QVERIFY(answerer.records().isEmpty());
            return;
        }
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.records().first().className, QString("QMessageBox"));
        QCOMPARE(answerer.records().first().title, reply.boxTitle);
        QCOMPARE(answerer.records().first().text, reply.boxText);
    }

private slots:
    void cleanupTestCase()
    {
        store()->sync();
    }

    void init()
    {
        // startupCheckRequest changes this value, so it is put back before each test function.
        CAppContext::instance()->databaseType = 1;
    }

    void aboutBoxForm()
    {
        UrlRecorder urls;
        AboutDialog about(nullptr);
        QCOMPARE(about.windowModality(), Qt::ApplicationModal);
        about.setWindowModality(Qt::NonModal);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.windowTitle(), QString("About"));
        QCOMPARE(about.size(), QSize(640, 480));
        QCOMPARE(about.findChild<QLabel*>("labelHeading")->text(), QString("Corvalo Desk 11.0.0"));
        const QPixmap logo = about.findChild<QLabel*>("labelImage")->pixmap(Qt::ReturnByValue);
        QVERIFY(!logo.isNull());
        QCOMPARE(logo.size(), QSize(125, 125));
        QCOMPARE(about.findChild<QTabWidget*>("tabWidget")->currentIndex(), 0);
        const QString thirdParty = about.findChild<QPlainTextEdit*>("plainTextEdit")->toPlainText();
        QVERIFY(thirdParty.startsWith("This software makes use of Qt libraries under LGPL license."));
        Artifacts::saveScreenshot(&about, "about");

        // The three links go to the desktop's handler.
        QList<QUrl> expected;
        for (const char* name : {"labelWebsite", "labelFacebook", "labelEmail"}) {
            auto* label = about.findChild<QLabel*>(name);
            const QString text = label->text();
            // The search text is 6 characters long, so start lies on the first character of the
            // address. In the text a href="x" the match is at 2, start is 8, the closing quote is
            // at 9 and the length is 1.
            const int start = text.indexOf("href=\"") + 6;
            const QString href = text.mid(start, text.indexOf('"', start) - start);
            QVERIFY2(href.startsWith("https://") || href.startsWith("mailto:"), qPrintable(href));
            // Stands in for a click on the link; the recorder must then hold the addresses in the
            // order of the loop.
            emit label->linkActivated(href);
            expected << QUrl(href);
        }
        QCOMPARE(urls.urls(), expected);
        QTest::mouseClick(about.findChild<QPushButton*>("buttonOK"), Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }

    void aboutBoxAsksAndAnswers_data() { replyCases(true); }

    void aboutBoxAsksAndAnswers()
    {
        QFETCH(ReplyCase, reply);

        LoopbackHttpServer server;
        server.setJsonReply(PATH, reply.body);
        pointServiceAt(server.url(QString()).toString());
        UrlRecorder urls;
        ModalAnswerer answerer;
        queueAnswer(answerer, reply);

        AboutDialog about(nullptr);
        showWithoutModality(about);
        QTest::mouseClick(about.findChild<QPushButton*>("pushCheckVersion"), Qt::LeftButton);
        // The busy window exists as soon as the click has been handled, before the server's answer
        // is read.
        QVERIFY(about.busyWindow());
        QVERIFY(server.waitForRequests(1));
        QCOMPARE(server.requests().first().method, QByteArray("GET"));
        QCOMPARE(server.requests().first().path, PATH);
        QCOMPARE(server.requests().first().query, QString("version=11.0.0&product=PC00012"));
        qInfo().noquote() << "About box asked" << server.requests().first().path + "?" + server.requests().first().query;

        // Three waits in turn, for the busy window, the queued answers and the reply. Checking the
        // boxes earlier could miss one that opens late.
        QTRY_VERIFY(!about.busyWindow()->isVisible());
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(settled(&about));
        checkBoxes(answerer, reply);
        QCOMPARE(urls.urls(), reply.openedUrl.isEmpty() ? QList<QUrl>() : QList<QUrl>({QUrl(reply.openedUrl)}));
    }

    void aboutBoxNetworkErrorShowsNothing()
    {
        // A refused connection fails without a body. The busy window has to close by itself, and
        // no box reports the error.
        pointServiceAt(refusingBase());
        ModalAnswerer answerer;
        AboutDialog about(nullptr);
        showWithoutModality(about);
        QTest::mouseClick(about.findChild<QPushButton*>("pushCheckVersion"), Qt::LeftButton);
        QVERIFY(about.busyWindow()->isVisible());
        QTRY_VERIFY(!about.busyWindow()->isVisible());
        QVERIFY(settled(&about));
        QVERIFY(answerer.records().isEmpty());
    }

    void aboutBoxTwoClicksTwoAnswersOneBusyWindow()
    {
        LoopbackHttpServer server;
        LoopbackHttpServer::Reply slow;
        slow.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/json"));
        slow.body = "{\"HasNewerVersion\":\"NO\"}";
        // The delay keeps the first request open while the second click comes in.
        slow.delayMs = 300;
        server.setReply(PATH, slow);
        pointServiceAt(server.url(QString()).toString());
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        answerer.answerMessageBox(QMessageBox::Ok);

        AboutDialog about(nullptr);
        showWithoutModality(about);
        auto* check = about.findChild<QPushButton*>("pushCheckVersion");
        QTest::mouseClick(check, Qt::LeftButton);
        // The second click must reuse this window; the QPointer would turn null if it were deleted
        // and replaced.
        QPointer<Progress> first = about.busyWindow();
        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(about.busyWindow(), first.data());
        QVERIFY(server.waitForRequests(2));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.records().size(), 2);
        QVERIFY(answerer.failures().isEmpty());
    }

    void aboutBoxClosedBeforeAnswer()
    {
        LoopbackHttpServer server;
        LoopbackHttpServer::Reply never;
        // The server takes the request and stays silent, so the box is closed while the client is
        // still waiting.
        never.noReply = true;
        server.setReply(PATH, never);
        pointServiceAt(server.url(QString()).toString());
        ModalAnswerer answerer;
        // Lives outside the inner block so that it can tell afterwards whether the window was
        // destroyed with the box.
        QPointer<Progress> busy;
        {
            AboutDialog about(nullptr);
            showWithoutModality(about);
            QTest::mouseClick(about.findChild<QPushButton*>("pushCheckVersion"), Qt::LeftButton);
            QVERIFY(server.waitForRequests(1));
            busy = about.busyWindow();
            QVERIFY(busy && busy->isVisible());
        }
        // The client and its request went with the box: no answer can come.
        QVERIFY(!busy);
        QVERIFY(answerer.records().isEmpty());
    }

    void startupCheckRequest_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("query");
        // Mode 1 is sent as EXPRESS and 2 as NETWORK. The query is compared as a whole, so the
        // order of its parts and the second platform entry count too.
        QTest::newRow("single-user")
            << 1 << "version=11.0.0&product=PC00012&mode=EXPRESS&platform=WINDOWS&platform=PC00012";
        QTest::newRow("network") << 2 << "version=11.0.0&product=PC00012&mode=NETWORK&platform=WINDOWS&platform=PC00012";
    }

    void startupCheckRequest()
    {
        QFETCH(int, mode);
        QFETCH(QString, query);

        LoopbackHttpServer server;
        server.setJsonReply(PATH, "{\"HasNewerVersion\":\"NO\"}");
        pointServiceAt(server.url(QString()).toString());
        CAppContext::instance()->databaseType = mode;
        // Day 1 and the fixed 20th are 19 days apart, so the check is due and sends its request.
        store()->setValue("last_version_check", 1);

        VersionChecker checker;
        checker.setDateSource([] { return QDate(2024, 3, 20); });
        checker.checkForNewVersion();
        QVERIFY(server.waitForRequests(1));
        QCOMPARE(server.requests().first().path, PATH);
        QCOMPARE(server.requests().first().query, query);
        qInfo().noquote() << "start-up check asked" << server.requests().first().path + "?" + server.requests().first().query;
    }

    void startupCheckAnswers_data() { replyCases(false); }

    void startupCheckAnswers()
    {
        QFETCH(ReplyCase, reply);

        LoopbackHttpServer server;
        server.setJsonReply(PATH, reply.body);
        pointServiceAt(server.url(QString()).toString());
        store()->setValue("last_version_check", 1);
        UrlRecorder urls;
        ModalAnswerer answerer;
        queueAnswer(answerer, reply);

        VersionChecker checker;
        checker.setDateSource([] { return QDate(2024, 3, 20); });
        checker.checkForNewVersion();
        QVERIFY(server.waitForRequests(1));
        QVERIFY(answerer.waitUntilDone());
        // When no box is expected, this wait is what makes sure that the answer was read before
        // the records are checked.
        QVERIFY(settled(&checker));
        checkBoxes(answerer, reply);
        QCOMPARE(urls.urls(), reply.openedUrl.isEmpty() ? QList<QUrl>() : QList<QUrl>({QUrl(reply.openedUrl)}));
    }

    void startupCheckNetworkErrorShowsNothing()
    {
        pointServiceAt(refusingBase());
        store()->setValue("last_version_check", 1);
        ModalAnswerer answerer;
        VersionChecker checker;
        checker.setDateSource([] { return QDate(2024, 3, 20); });
        checker.checkForNewVersion();
        QVERIFY(checker.currentClient());
        QVERIFY(settled(&checker));
        QVERIFY(answerer.records().isEmpty());
        // The failed attempt still counts: the stored day moves from 1 to 20, so another start on
        // the same day does not ask again.
        QCOMPARE(store()->value("last_version_check").toInt(), 20);
    }
};

CORVALO_TEST_MAIN(TestVersionService)
#include "tst_versionservice.moc"
