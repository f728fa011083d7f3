/*
 * Feeds import files with broken lines to the importer and checks that each bad line costs no more
 * than itself. The files are put together from header and line helpers, with one deliberate flaw
 * per bad line. One test imports through the dialog and answers its closing question; the other
 * two call the import routine directly. Each then compares the entire log text, so an extra or
 * missing message fails as well, and queries the tables for what landed and what must not have.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ImportFixture.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QDir>
#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

using ImportFixture::fields;
using ImportFixture::line;

// A file with every kind of bad line: each is logged with its number and
// leaves nothing behind; the good lines land.
class TestImportMalformed : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;
    // Records the addresses that the program asks to open, which lets the test compare the log's
    // address.
    UrlRecorder urls;

    // Builds a line that imports without errors. Columns in more come after the defaults and win
    // over them: {25, "abc"} replaces the "4" and is logged as column 25, so these numbers are the
    // ones the log uses.
    static QStringList good(const QString& category, const QString& name, const QString& stock,
                            const QList<QPair<int, QString>>& more = {})
    {
        QList<QPair<int, QString>> columns{{16, stock}, {17, "Vendor " + name}, {25, "4"}, {23, "2.5"}};
        columns += more;
        return fields(category, name, QString(), columns);
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(ImportFixture::setUp("import_malformed_db"));
        CAppContext::instance()->mainWindow = &mainWindow;
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        // The databases are closed before the file is kept, so that the copy holds all that was
        // written.
        PosFixture::closeDatabases();
        Artifacts::keep(PosFixture::inventoryPath(), "inventory.corvalodb");
    }

    void malformedLines()
    {
        QVERIFY(ImportFixture::exec("CREATE TRIGGER refuse_l9 BEFORE INSERT ON tbl_10 WHEN NEW.BAR_CODE = 'L9' "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QByteArray text = ImportFixture::header();
        text += line(good("Cat1", "Line 1", "L1"));
        QStringList shortLine = good("Cat2", "Line 2", "L2");
        // A full line has 32 columns. Removing one gives the 31 in the log, and the "extra" on the
        // next line gives 33.
        shortLine.removeLast();
        text += line(shortLine);
        text += line(good("Cat3", "Line 3", "L3") << "extra");
        // Both required values are missing, so this one line yields two messages.
        text += line(fields("", "", "", {{25, "1"}}));
        text += line(good("Cat5", "Line 5", "L5", {{25, "abc"}}));
        text += line(good("Cat6", "Line 6", "L6", {{19, "31/31/2025"}}));
        // Both purchase prices are filled in. This is the one logged line whose product is stored
        // all the same, with 11.49 as its price.
        text += line(good("Cat7", "Line 7", "L7", {{21, "9.99"}, {22, "11.49"}}));
        QStringList open = good("Cat8", "Line 8", "L8");
        open[8] = "\"an open quote, never closed";
        text += line(open);
        text += line(good("Cat9", "Line 9", "L9"));
        text += line(good("Cat1", "Line 10", "L10") << "");
        text += line(good("Cat11", "Line 11", "L11", {{27, "150"}}));
        const QString data = ImportFixture::writeFile(Artifacts::path("malformed.csv"), text);

        ImportFixture::importThroughDialog(answerer, data, QMessageBox::Yes);
        const QString question = answerer.last().text;
        QVERIFY2(question.startsWith("2 records processed. Some errors occurred during processing."), qPrintable(question));

        // The log name contains the start time, so it is found by pattern. Exactly one can match,
        // since initTestCase() emptied the folder.
        const QStringList logs = QDir(Artifacts::artifactsDir()).entryList({"import_log_*.txt"}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        const QString logPath = Artifacts::path(logs.first());
        QVERIFY(question.contains(logPath));
        const QString expected =
            "Error at line 2. Expected columns 32, but found 31 column(s).Make sure you have selected correct data delimiter.\n"
            "Error at line 3. Expected columns 32, but found 33 column(s).Make sure you have selected correct data delimiter.\n"
            "Error at line 4. No Category provided.\n"
            "Error at line 4. No Product name provided.\n"
            "Error at line 5. Invalid value in column 25.\n"
            "Error at line 6. Invalid value in column 19.\n"
            "Error at line 7. Enter purchase price with or without tax, but not both. One column should be empty.\n"
            "Error at line 8. A quoted value is not closed.\n"
            "Error at line 9. Error occurred while adding stock.\n"
            "Error at line 11. Invalid value in column 27.\n";
        QCOMPARE(QString::fromUtf8(ImportFixture::readFile(logPath)), expected);

        QCOMPARE(ImportFixture::rows("SELECT NAME FROM tbl_3 WHERE NAME LIKE 'Line %' ORDER BY NAME"),
                 (QStringList{"Line 1", "Line 10", "Line 7"}));
        // Line 7 keeps the price with tax.
        QCOMPARE(ImportFixture::value("SELECT PURCHASE_PRICE FROM tbl_10 WHERE BAR_CODE = 'L7'"), QStringLiteral("11.49"));
        for (const char* name : {"Cat2", "Cat3", "Cat5", "Cat6", "Cat8", "Cat9", "Cat11"}) {
            QVERIFY2(ImportFixture::rows("SELECT ID FROM tbl_2 WHERE NAME = ?", {name}).isEmpty(), name);
        }
        QVERIFY(ImportFixture::rows("SELECT ID FROM tbl_4 WHERE NAME = 'Vendor Line 9'").isEmpty());
        QCOMPARE(ImportFixture::value("SELECT COUNT(*) FROM tbl_4 WHERE NAME = 'Vendor Line 1'"), QStringLiteral("1"));

        // The Yes given to the closing question opens the log, once.
        QCOMPARE(urls.urls().size(), 1);
        QCOMPARE(urls.urls().first(), QUrl::fromLocalFile(logPath));
        ImportFixture::writeFile(Artifacts::path("opened_urls.txt"), urls.urls().first().toString().toUtf8() + '\n');
    }

    // One stray quote costs its line only, wherever the next quote is.
    void strayQuoteBeforeQuotedValue()
    {
        QByteArray text = ImportFixture::header();
        QStringList open = good("Stray", "Stray 1", "T1");
        open[8] = "\"open";
        text += line(open);
        QStringList quoted = good("Stray", "Stray 2", "T2");
        quoted[8] = "\"a, b\"";
        text += line(quoted);
        // Here a line break inside quotes is legitimate: the two lines form one record, and the
        // break is kept in the name.
        text += "Stray,\"Stray 3\nsecond line\",,,,,,,,,,,,,,T3,,,,,,,2.5,,4,,,,,,,\n";
        text += line(good("Stray", "Stray 4", "T4"));
        QDir().mkpath(Artifacts::path("stray"));
        ImportFixture::writeFile(Artifacts::path("stray/stray.csv"), text);
        int records = 0;
        // Starts as true, so the check below proves that the run itself reported the bad line.
        bool ok = true;
        const QString log = ImportFixture::runImport(Artifacts::path("stray/stray.csv"), Artifacts::path("stray/log.txt"),
                                                     &records, &ok);
        QCOMPARE(log, QStringLiteral("Error at line 1. A quoted value is not closed.\n"));
        // Stray 2, 3 and 4 are counted; the line with the open quote isn't.
        QCOMPARE(records, 3);
        QVERIFY(!ok);
        QCOMPARE(ImportFixture::value("SELECT DESCRIPTION FROM tbl_3 WHERE NAME = 'Stray 2'"), QStringLiteral("a, b"));
        QCOMPARE(ImportFixture::value("SELECT COUNT(*) FROM tbl_3 WHERE NAME = ?", {"Stray 3\nsecond line"}),
                 QStringLiteral("1"));
    }

    // Stray quotes closed by a later inch mark cost their own line only; the
    // log numbers the file's lines, a value over two lines counting both.
    void strayQuotesAndInchMarks()
    {
        QDir().mkpath(Artifacts::path("quotes"));
        // The file, its log and the expected rows all come from the fixture and belong together,
        // so a change to one calls for a change to the others.
        const QString path = ImportFixture::writeFile(Artifacts::path("quotes/quotes.csv"), ImportFixture::quotesFile());
        int records = 0;
        bool ok = true;
        const QString log = ImportFixture::runImport(path, Artifacts::path("quotes/log.txt"), &records, &ok);
        QCOMPARE(log, ImportFixture::quotesLog());
        QCOMPARE(records, 7);
        QVERIFY(!ok);
        QCOMPARE(ImportFixture::quotesRows(), ImportFixture::quotesExpected());
    }
};

CORVALO_TEST_MAIN(TestImportMalformed)
#include "tst_import_malformed.moc"
