/*
 * Sends a cash drawer's open code into one end of a pseudo-terminal pair and compares the bytes
 * that arrive at the other. Port and code come either from the application's settings, which the
 * tests share, or straight through openPort; openDrawer then sends the code. The pair has to be
 * started before its device path is handed out. Failed opens are judged by the message box they
 * raise and by openDrawer returning false afterwards.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CashDrawer.h"
#include "ModalAnswerer.h"
#include "SocatPair.h"
#include "TestMain.h"

#include <QDir>
#include <QSettings>
#include <QByteArray>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QVariant>

// The serial cash drawer against a pseudo-terminal pair: the bytes of its
// open code as they reach the other end.
class TestCashDrawer : public QObject
{
    Q_OBJECT

private:
    static QSettings* settings() { return CAppContext::instance()->settings; }

    static void drawerSettings(const QString& port, const QString& code)
    {
        // The settings belong to the whole application, so values left by an earlier test go
        // before the new ones are set.
        settings()->clear();
        settings()->setValue(QStringLiteral("cd_port"), port);
        settings()->setValue(QStringLiteral("cd_open_code"), code);
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        Artifacts::artifactsDir();
    }

    void openCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("open_code") << "27,112,0,50,250" << QByteArray("1b700032fa");
        // The empty part after the last comma counts as a 0, so a sixth byte 00 goes out.
        QTest::newRow("trailing_comma") << "27,112,0,50,250," << QByteArray("1b700032fa00");
        QTest::newRow("blanks") << " 27, 112 ,0,50,250 " << QByteArray("1b700032fa");
        // 300 is 0x12c and only its low byte, 2c, is sent.
        QTest::newRow("low_bits") << "300" << QByteArray("2c");
        // Parts that are no number become 0 but keep their place: three parts give 00 00 07.
        QTest::newRow("not_numbers") << "a,,7" << QByteArray("000007");
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("blank") << "   " << QByteArray();
    }

    void openCodes()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, hex);
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        drawerSettings(pair.devicePath(), code);
        CashDrawer drawer(nullptr);
        QVERIFY(!drawer.isOpen);
        QVERIFY(drawer.openFromSettings());
        QVERIFY(drawer.isOpen);
        // Only the outer blanks are trimmed; those round 112 stay in the text.
        QCOMPARE(drawer.openCodeText, code.trimmed());
        // Opening the port sends nothing.
        QCOMPARE(pair.take(0, 0, 100), QByteArray());

        QCOMPARE(drawer.openDrawer(), !hex.isEmpty());
        // Two hex digits make one byte, so the ten digits of 1b700032fa mean 5 bytes to take.
        const QByteArray sent = pair.take(hex.size() / 2);
        SocatPair::save(QString::fromLatin1(QTest::currentDataTag()), sent);
        QCOMPARE(sent.toHex(), hex);
    }

    // The settings page's road: the values given, with the same rules.
    void openPortWithValues()
    {
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        CashDrawer drawer(nullptr);
        QVERIFY(drawer.openPort(pair.devicePath(), "19200", "7", "Odd", "2", "Software", "27,112,0,50,250"));
        QVERIFY(drawer.openDrawer());
        QVERIFY(drawer.openDrawer());
        QCOMPARE(pair.take(10).toHex(), QByteArray("1b700032fa1b700032fa"));
    }

    void failedOpen_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("NONE") << "NONE";
        QTest::newRow("missing path") << TestEnvironment::root() + "/no-such-port";
    }

    void failedOpen()
    {
        QFETCH(QString, port);
        drawerSettings(port, "27,112,0,50,250");
        ModalAnswerer answerer;
        // The answer is arranged before the open, because the box can come up while the open is
        // still running.
        answerer.answerMessageBox(QMessageBox::Ok);
        CashDrawer drawer(nullptr);
        QVERIFY(!drawer.openFromSettings());
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.failures().isEmpty());
        answerer.writeTranscript();
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.last().title, QString("Test"));
        QCOMPARE(answerer.last().text, QString("Error occurred while opening cash drawer serial port. Please check "
                                               "all parameters and try again."));
        QVERIFY(!drawer.isOpen);
        QVERIFY(!drawer.openDrawer());
    }

    // Once open, a second open keeps the first values, the code included.
    void secondOpenKeepsTheFirstCode()
    {
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        drawerSettings(pair.devicePath(), "27,112,0,50,250");
        CashDrawer drawer(nullptr);
        QVERIFY(drawer.openFromSettings());
        settings()->setValue(QStringLiteral("cd_open_code"), QStringLiteral("7"));
        // NONE would fail a first open and code 7 would send 07, so a true result and the old five
        // bytes show that neither was taken up.
        settings()->setValue(QStringLiteral("cd_port"), QStringLiteral("NONE"));
        QVERIFY(drawer.openFromSettings());
        QVERIFY(drawer.openDrawer());
        const QByteArray sent = pair.take(5);
        SocatPair::save(QStringLiteral("second_open"), sent);
        QCOMPARE(sent.toHex(), QByteArray("1b700032fa"));
    }

    // A drawer that never opened reports that nothing went out.
    void closedDrawerSendsNothing()
    {
        CashDrawer drawer(nullptr);
        // The bytes are set by hand, so that the false result comes from the closed port and not
        // from an empty code.
        drawer.openCodeBytes = QByteArray("\x1b\x70", 2);
        QVERIFY(!drawer.openDrawer());
    }
};

CORVALO_TEST_MAIN(TestCashDrawer)
#include "tst_cash_drawer.moc"
