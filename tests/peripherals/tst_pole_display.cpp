/*
 * Checks the raw bytes a display sends by opening it on one end of a pseudo-terminal pair and
 * reading the other. openDisplay() makes a display of command set 0 to 4 and opens it; a test then
 * calls its show methods and compares what pair.take() returns. The data functions hold the
 * expected bytes or text, so a new case is a new row there. Other tests cover create() outside its
 * range and displays that are closed, opened twice or deleted with text still to send. Where a
 * pair is used it is declared before the display, so the display is destroyed first.
 */
#include "Artifacts.h"
#include "ModalAnswerer.h"
#include "PoleDisplay.h"
#include "SocatPair.h"
#include "TestMain.h"

#include <QDir>

#include <memory>
#include <QByteArray>
#include <QChar>
#include <QLatin1Char>
#include <QMessageBox>
#include <QObject>
#include <QString>

// The five pole display command sets against a pseudo-terminal pair.
class TestPoleDisplay : public QObject
{
    Q_OBJECT

private:
    // Null stands for both an unknown command set and a port that did not open, so callers test
    // the pointer first. With no parent given, the unique_ptr is the sole owner.
    static std::unique_ptr<PoleDisplay> openDisplay(int commandSet, SocatPair& pair, int width = 20)
    {
        std::unique_ptr<PoleDisplay> display(PoleDisplay::create(commandSet, nullptr));
        if (display && !display->openPort(pair.devicePath(), "9600", "8", "NONE", "1", "NONE", 2, width)) {
            display.reset();
        }
        return display;
    }

private slots:
    void initTestCase()
    {
        // Files left by an earlier run are removed first, so that the ones found afterwards come
        // from this run.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        Artifacts::artifactsDir();
    }

    void commandSets_data()
    {
        QTest::addColumn<int>("commandSet");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("hex");
        // The position here is the command set number passed to create(), so the names, the rows
        // of bytes and the classes in factory() have to keep one order. The columns of bytes
        // follow operations.
        const char* const names[] = {"LCI", "Epson", "Emax", "IEE", "UTC"};
        const char* const operations[] = {"clear", "welcome", "first", "second", "last"};
        // showWelcome("HI"), the lines with "A".
        const char* const bytes[5][5] = {
            {"1f1411", "1f14054849", "1f141141", "0d0a41", "0d0a41"},
            {"0c0b", "0c0b1f034849", "0c0b41", "0b0a1841", "0b0a0a1841"},
            {"0c", "1b5b484849", "0b1b5b4c41", "1b5b421b5b4c41", "1b5b421b5b4c41"},
            {"140c0e", "140c0e4849", "41", "0d0a41", "0d0a41"},
            {"1f", "10004849", "1f100041", "101441", "101441"},
        };
        for (int set = 0; set < 5; ++set) {
            for (int op = 0; op < 5; ++op) {
                // The tag, such as Epson_second, is also passed to SocatPair::save() later. The
                // bytes are wrapped in QByteArray because QTestData stores a bare const char* as a
                // QString, which suits the operation column but not the hex one.
                QTest::addRow("%s_%s", names[set], operations[op]) << set << operations[op] << QByteArray(bytes[set][op]);
            }
        }
    }

    void commandSets()
    {
        QFETCH(int, commandSet);
        QFETCH(QString, operation);
        QFETCH(QByteArray, hex);
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        auto display = openDisplay(commandSet, pair);
        QVERIFY(display);
        // Creating and opening send nothing.
        QCOMPARE(pair.take(0, 0, 50), QByteArray());
        // The names must match operations in the data function: one that fits no branch ends up at
        // showLastLine().
        if (operation == "clear") {
            display->clearDisplay();
        } else if (operation == "welcome") {
            display->showWelcome("HI");
        } else if (operation == "first") {
            display->showFirstLine("A");
        } else if (operation == "second") {
            display->showSecondLine("A");
        } else {
            display->showLastLine("A");
        }
        // Two hex digits make a byte: 1f14054849 has ten, so five bytes are asked for. They are
        // saved before the comparison, so a failing row leaves its bytes behind too.
        const QByteArray sent = pair.take(hex.size() / 2);
        SocatPair::save(QString::fromLatin1(QTest::currentDataTag()), sent);
        QCOMPARE(sent.toHex(), hex);
    }

    void factory()
    {
        const char* const classes[] = {"PoleDisplayLCI", "PoleDisplayEpson", "PoleDisplayEmax", "PoleDisplayIEE",
                                       "PoleDisplayUTC"};
        // The displays created here belong to parent and are deleted with it when the test ends.
        QObject parent;
        for (int set = 0; set < 5; ++set) {
            PoleDisplay* display = PoleDisplay::create(set, &parent);
            QVERIFY(display);
            // className() gives the subclass only if that class has its own Q_OBJECT; without it
            // the base class name would come back.
            QCOMPARE(display->metaObject()->className(), classes[set]);
            QCOMPARE(display->parent(), &parent);
            QVERIFY(!display->isPortOpen());
        }
        // 5 and -1 are the first numbers past either end of the range 0 to 4.
        QCOMPARE(PoleDisplay::create(5, &parent), nullptr);
        QCOMPARE(PoleDisplay::create(-1, &parent), nullptr);
    }

    void labelLines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("line");
        QTest::newRow("price") << "price" << "12.50" << "" << "Price:         12.50";
        QTest::newRow("total") << "total" << "1,234.50" << "" << "Total:      1,234.50";
        QTest::newRow("paid") << "paid" << "20.00" << "" << "Paid:          20.00";
        QTest::newRow("due, empty label") << "due" << "3.00" << "" << "Due:            3.00";
        QTest::newRow("change") << "due" << "7.50" << "Change:" << "Change:         7.50";
        QTest::newRow("exactly full") << "price" << "12345678901234" << "" << "Price:12345678901234";
        QTest::newRow("wider, not cut") << "price" << "12345678901234567890" << ""
                                        << "Price:12345678901234567890";
    }

    void labelLines()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, label);
        QFETCH(QString, line);
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        // Command set 3 sends a first line with nothing around it, so the expected bytes can be
        // built from the text.
        auto display = openDisplay(3, pair);
        QVERIFY(display);
        QString formatted;
        if (kind == "price") {
            formatted = display->formatPriceLine(value);
            display->showPrice(value);
        } else if (kind == "total") {
            formatted = display->formatTotalLine(value);
            display->showTotal(value);
        } else if (kind == "paid") {
            formatted = display->formatPaidLine(value);
            display->showPaid(value);
        } else {
            formatted = display->formatDueLine(value, label);
            display->showDue(value, label);
        }
        QCOMPARE(formatted, line);
        // IEE: the first line is the text alone, the second has CR LF first.
        const bool secondLine = kind == "total" || kind == "due";
        // Price and paid go to the first line, total and due to the second, so a total of 20
        // characters is 22 bytes with its CR LF.
        const QByteArray expected = (secondLine ? QByteArray("\r\n") : QByteArray()) + line.toUtf8();
        QCOMPARE(pair.take(expected.size()), expected);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("utf-8") << QString::fromUtf8("é") << QByteArray("c3a9");
        QTest::newRow("cut at zero") << QString("A") + QChar(0) + QString("B") << QByteArray("41");
        QTest::newRow("starts with zero") << QString(QChar(0)) + QString("B") << QByteArray();
    }

    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, hex);
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        auto display = openDisplay(3, pair);
        QVERIFY(display);
        display->showFirstLine(text);
        QCOMPARE(pair.take(hex.size() / 2).toHex(), hex);
    }

    // A display whose port failed, or that was never opened, sends nothing.
    void closedDisplays()
    {
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        // Declared before the two unique_ptrs, so they delete their displays first. A deleted
        // child leaves its parent's list, so parent does not delete it again.
        QObject parent;
        std::unique_ptr<PoleDisplay> failed(PoleDisplay::create(0, &parent));
        QVERIFY(!failed->openPort(TestEnvironment::root() + "/no-such-port", "9600", "8", "NONE", "1", "NONE", 2, 20));
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.failures().isEmpty());
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.last().title, QString("Test"));
        QCOMPARE(answerer.last().text, QString("Error occurred while opening pole display serial port. Please check "
                                               "all parameters and try again."));
        answerer.writeTranscript();
        std::unique_ptr<PoleDisplay> unopened(PoleDisplay::create(4, &parent));
        for (PoleDisplay* display : {failed.get(), unopened.get()}) {
            QVERIFY(!display->isPortOpen());
            display->clearDisplay();
            display->showWelcome("HI");
            display->showFirstLine("A");
            display->showSecondLine("B");
            display->showLastLine("C");
            display->showPrice("1.00");
            display->showDue("1.00", "Change:");
            display->writeBytes("test", QByteArray("x"));
        }
        // Still the one box from the failed open: the calls in the loop return without raising
        // another message.
        QCOMPARE(answerer.records().size(), 1);
    }

    // A second open keeps the first port, line count and width.
    void secondOpenKeepsTheFirst()
    {
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        auto display = openDisplay(3, pair, 12);
        QVERIFY(display);
        ModalAnswerer answerer;
        // True here means that the display is open, not that these settings were taken.
        QVERIFY(display->openPort("NONE", "1200", "7", "ODD", "2", "Hardware", 4, 40));
        // The label takes 6 columns and the value 4, so 2 spaces make up the first open's width of
        // 12; a width of 40 would give 30 spaces.
        QCOMPARE(display->formatPriceLine("1.00"), QString("Price:  1.00"));
        display->showFirstLine("A");
        QCOMPARE(pair.take(1), QByteArray("A"));
        QVERIFY(answerer.records().isEmpty());
    }

    // Deleting an open display flushes what it still holds.
    void deletingFlushes()
    {
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        auto display = openDisplay(1, pair);
        QVERIFY(display);
        // The display is deleted straight after the call, without a return to the event loop, so
        // text can still be waiting to be written. Command set 1 puts two bytes before a first
        // line, so 200 characters make 202 bytes.
        const QString text(200, QLatin1Char('x'));
        display->showFirstLine(text);
        display.reset();
        QCOMPARE(pair.take(202), QByteArray("\x0c\x0b") + text.toLatin1());
    }
};

CORVALO_TEST_MAIN(TestPoleDisplay)
#include "tst_pole_display.moc"
