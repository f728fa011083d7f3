/*
 * Creates the sample SQLite databases for each business type and inspects the files directly, then
 * tries the script runner on small scripts of its own. Each test points HOME at a folder of its
 * own where it creates databases, lets the manager or SampleDatabases work, and learns the
 * resulting names from the shared settings. Structure is compared with reference databases built
 * once in initTestCase(), and content with the expected counts of the data rows. The failure tests
 * compare the whole settings file before and after. Manager connections must be closed before the
 * files are read or moved, and cleanup() restores HOME between tests.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CDBManagerLite.h"
#include "Constants.h"
#include "DatabaseTestSupport.h"
#include "RecordingMainWindow.h"
#include "SampleDatabases.h"
#include "TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

using DatabaseTestSupport::createReferenceDatabases;
using DatabaseTestSupport::SqliteFile;

namespace {

QSettings* settings()
{
    return CAppContext::instance()->settings;
}

// Lists the names sorted, so that two listings of an unchanged folder compare equal.
QStringList sampleFiles(const QString& folder, const QString& prefix)
{
    return QDir(folder).entryList({prefix + QStringLiteral("*.corvalodb")}, QDir::Files, QDir::Name);
}

// A file that cannot be opened reads as empty bytes, so a missing picture fails the JPEG check and
// needs no check of its own.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Replaces any previous content. The file is closed when f goes out of scope, so the bytes are
// written out when the function returns.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

}

class TestSamples : public QObject
{
    Q_OBJECT

    RecordingMainWindow* window = nullptr;
    // The home folder of the process before any test changed it; cleanup() goes back to it.
    QString originalHome;
    QString referenceInventory;
    QString referenceSales;

    // Makes the folder and points HOME at it, from which QDir::homePath() takes the home folder on
    // Unix. The variable holds for the whole process, so later code sees it until it is set again.
    void useHome(const QString& home)
    {
        QDir().mkpath(home);
        qputenv("HOME", QFile::encodeName(home));
    }

    // Compares the table lists first and then the columns of each table, so a table that is
    // missing or extra shows before any column is read. A failed check returns from this function
    // only, and the caller continues.
    void compareTables(const QString& sample, const QString& reference)
    {
        SqliteFile s(sample);
        SqliteFile r(reference);
        QCOMPARE(s.tables(), r.tables());
        for (const QString& table : r.tables()) {
            QCOMPARE(s.columnsOf(table), r.columnsOf(table));
        }
        // SQLite returns one row for each broken foreign key, so the expected result is empty;
        // integrity_check instead reports a sound file with the single row "ok".
        QCOMPARE(s.column(QStringLiteral("PRAGMA foreign_key_check")), QVariantList());
        QCOMPARE(s.column(QStringLiteral("PRAGMA integrity_check")), QVariantList{QStringLiteral("ok")});
    }

private slots:
    void initTestCase()
    {
        // Has to be read before the first useHome(), which would replace it.
        originalHome = QDir::homePath();
        window = new RecordingMainWindow;
        CAppContext::instance()->mainWindow = window;
        CDBManager::instance()->setListener(window);

        const QString refFolder = TestEnvironment::root() + QStringLiteral("/reference");
        createReferenceDatabases(refFolder);
        // A failed check inside the helper returns from the helper alone, so the failure is asked
        // for here before the paths are recorded.
        if (QTest::currentTestFailed()) {
            return;
        }
        referenceInventory = refFolder + QStringLiteral("/inventory.corvalodb");
        referenceSales = refFolder + QStringLiteral("/sales.corvalodb");
    }

    // Runs after each test and each data row. It drops the manager's connections, so the next row
    // does not meet the files of the previous one still open.
    void cleanup()
    {
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
        useHome(originalHome);
    }

    void cleanupTestCase()
    {
        CAppContext::instance()->mainWindow = nullptr;
        delete window;
    }

    void businessTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<int>>("counts"); // tbl_2, 2_1, 2_2, 2_3, 2_4, 3, 4, 5, 10_1, 18
        // The number of products in tbl_3 that are marked as services, which is zero for several
        // types.
        QTest::addColumn<int>("services");
        QTest::addColumn<QString>("home");

        QTest::newRow("PHARMACY") << "PHARMACY" << QList<int>{2, 5, 4, 8, 9, 8, 3, 2, 3, 11} << 0 << "home";
        // The apostrophe in this home folder ends up in the picture paths stored by SQL, so the
        // row fails if a path is put into a statement without proper quoting.
        QTest::newRow("GROCERY") << "GROCERY" << QList<int>{7, 9, 1, 4, 7, 8, 3, 2, 7, 12} << 0 << "o'brien";
        QTest::newRow("CAFE") << "CAFE" << QList<int>{6, 6, 6, 1, 6, 7, 2, 1, 1, 12} << 6 << "home";
        QTest::newRow("BAKERY") << "BAKERY" << QList<int>{7, 7, 6, 5, 1, 6, 3, 2, 1, 11} << 1 << "home";
        QTest::newRow("ELECTRONICS") << "ELECTRONICS" << QList<int>{7, 7, 5, 5, 10, 7, 3, 2, 2, 12} << 0 << "home";
        QTest::newRow("GARMENTS") << "GARMENTS" << QList<int>{6, 9, 6, 1, 7, 7, 2, 1, 1, 12} << 0 << "home";
        QTest::newRow("SHOES") << "SHOES" << QList<int>{5, 10, 5, 1, 4, 8, 2, 1, 2, 12} << 0 << "home";
        QTest::newRow("OTHER") << "OTHER" << QList<int>{8, 10, 4, 2, 6, 9, 4, 3, 4, 12} << 2 << "home";
    }

    // One sample pair per business type: made, recorded, opened, and holding
    // the catalogue of its type with pictures and dates of today.
    void businessTypes()
    {
        QFETCH(QString, type);
        QFETCH(QList<int>, counts);
        QFETCH(int, services);
        QFETCH(QString, home);

        const QString homePath = TestEnvironment::root() + QLatin1Char('/') + home;
        useHome(homePath);
        const QString folder = homePath + QStringLiteral("/Corvalo");
        const QString images = folder + QStringLiteral("/images");
        // A picture the user has already keeps its bytes.
        QDir().mkpath(images);
        // Stands for a picture the user put there before the samples were made. It shares its name
        // with one of the program's pictures, so copying could overwrite it.
        QImage own(16, 16, QImage::Format_RGB32);
        own.fill(Qt::red);
        QVERIFY(own.save(images + QStringLiteral("/potatoes.jpg"), "JPG"));
        // The encoded file is read back, because the comparison later is made on the bytes on disk
        // and not on the pixels.
        const QByteArray ownBytes = readFile(images + QStringLiteral("/potatoes.jpg"));

        // The manager's create calls take no type; they find it in this setting.
        settings()->setValue(QStringLiteral("BUSINESS_TYPE"), type);
        CDBManager::instance()->removeInventory();
        QVERIFY(CDBManager::instance()->createSampleInventoryDatabase());
        CDBManager::instance()->removeSales();
        QVERIFY(CDBManager::instance()->createSampleSalesDatabase());

        // The setting holds the bare file name and the folder has its own key, so the full path is
        // joined from both below.
        const QString inventoryFile = settings()->value(QStringLiteral("ACTIVE_INVENTORY_LITE_DB")).toString();
        const QString salesFile = settings()->value(QStringLiteral("ACTIVE_SALES_LITE_DB")).toString();
        QVERIFY(inventoryFile.startsWith(QLatin1String("INV_")));
        QVERIFY(salesFile.startsWith(QLatin1String("SALES_")));
        QCOMPARE(settings()->value(INVENTORY_DATA_FOLDER_PATH).toString(), folder);
        QCOMPARE(settings()->value(SALES_DATA_FOLDER_PATH).toString(), folder);
        QCOMPARE(settings()->value(QStringLiteral("IMAGES_FOLDER")).toString(), images);
        const QString inventoryPath = folder + QLatin1Char('/') + inventoryFile;
        const QString salesPath = folder + QLatin1Char('/') + salesFile;

        // They open as the active databases.
        CDBManager::instance()->inventoryDatabase();
        CDBManager::instance()->salesDatabase();
        QVERIFY(CDBManager::instance()->isInventoryOpen());
        QVERIFY(CDBManager::instance()->isSalesOpen());
        // The manager lets go of both files before they are read through SqliteFile and moved away
        // at the end.
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();

        compareTables(inventoryPath, referenceInventory);
        compareTables(salesPath, referenceSales);
        {
            // The braces end this reader's life before the file is renamed below.
            SqliteFile t(inventoryPath);
            // Same order as the numbers in the "counts" column; the two lists are compared
            // position by position.
            const QStringList tables = {"tbl_2", "tbl_2_1", "tbl_2_2", "tbl_2_3", "tbl_2_4", "tbl_3",
                                        "tbl_4", "tbl_5", "tbl_10_1", "tbl_18"};
            QList<int> found;
            for (const QString& table : tables) {
                found << t.count(table);
            }
            QCOMPARE(found, counts);
            QCOMPARE(t.count("tbl_10"), t.count("tbl_3"));
            // With the equal row counts checked above, this makes the match one to one: each
            // product has one row in tbl_10 that carries the product's number both as ID and as
            // PRODUCT_ID.
            QCOMPARE(t.column("SELECT COUNT(*) FROM tbl_10 s JOIN tbl_3 p ON p.ID = s.ID AND p.ID = s.PRODUCT_ID")
                         .value(0).toInt(), t.count("tbl_3"));
            QCOMPARE(t.column("SELECT DB_VERSION FROM tbl_1"), QVariantList{QStringLiteral("26")});
            QCOMPARE(t.count("tbl_11"), 5);
            QCOMPARE(t.count("tbl_16"), 4);
            QCOMPARE(t.count("tbl_17"), 2);
            // count() takes whatever may follow FROM, so a condition or a join can be passed with
            // the table name.
            QCOMPARE(t.count("tbl_2 WHERE NAME = ''"), 0);
            QCOMPARE(t.count("tbl_10_1 WHERE NAME = ''"), 0);
            // Each of these lists keeps entry 1 with an empty name, and the size check further
            // down leaves that entry out with a.ID <> 1.
            for (const char* list : {"tbl_2_1", "tbl_2_2", "tbl_2_3", "tbl_2_4"}) {
                QCOMPARE(t.count(list + QStringLiteral(" WHERE ID = 1 AND NAME = ''")), 1);
            }
            // One row of tbl_4 has no counterpart here. For PHARMACY tbl_4 has 3 rows and tbl_5
            // has 2, and both must be active with a zero balance.
            QCOMPARE(t.count("tbl_5 WHERE ACTIVE = 1 AND BALANCE = 0.0"), t.count("tbl_4") - 1);
            QCOMPARE(t.count("tbl_10 WHERE SHOW_ON_POS = 1"), t.count("tbl_10"));
            // Zero rows means that no storage location names a place missing from tbl_10_1.
            QCOMPARE(t.count("tbl_10 WHERE STORAGE_LOCATION NOT IN (SELECT NAME FROM tbl_10_1)"), 0);
            QCOMPARE(t.count("tbl_3 WHERE SERVICE_ITEM = 1"), services);
            // Looks for the opposite of the rule: a product sold by Kg whose sub-unit is not g, or
            // does not come to 1000 per unit.
            QCOMPARE(t.count("tbl_3 WHERE UNIT_NAME = 'Kg' AND (SUB_UNIT_NAME != 'g' OR ITEMS_PER_UNIT != 1000)"), 0);
            // Codes of 8, 12 or 13 digits scan as EAN-8, UPC-A or EAN-13.
            for (const QVariant& code : t.column("SELECT PRODUCT_CODE FROM tbl_3 UNION SELECT BAR_CODE FROM tbl_10")) {
                const QString digits = code.toString();
                // Codes of other lengths, or with anything but digits, carry no check digit to
                // test and are skipped.
                if ((digits.size() == 8 || digits.size() == 12 || digits.size() == 13)
                    && digits.count(QRegularExpression(QStringLiteral("[0-9]"))) == digits.size()) {
                    int sum = 0;
                    // Starts left of the check digit and goes backwards with weights 3, 1, 3 and
                    // so on, which fits all three lengths. For 96385074 the sum is 7*3 + 0 + 5*3 +
                    // 8 + 3*3 + 6 + 9*3 = 86.
                    for (int i = digits.size() - 2, weight = 3; i >= 0; --i, weight = 4 - weight) {
                        sum += digits.at(i).digitValue() * weight;
                    }
                    // A sum of 86 gives 10 - 6 = 4, the last digit of 96385074. The outer
                    // remainder turns 10 into 0 when the sum is a multiple of ten.
                    QVERIFY2((10 - sum % 10) % 10 == digits.back().digitValue(), qPrintable(type + ": " + digits));
                }
            }
            // The size is an attribute printed after the name, never part of it.
            QCOMPARE(t.count("tbl_3 p JOIN tbl_2_1 a ON a.ID = p.ATTRIB_1_ID WHERE a.ID <> 1 AND "
                             "(' ' || p.NAME || ' ') LIKE ('% ' || a.NAME || ' %')"),
                     0);

            // Pictures: the images folder this call recorded, one JPEG per product.
            const QVariantList pictures = t.column("SELECT IMAGE_FILE FROM tbl_3 ORDER BY ID");
            QSet<QString> distinct;
            for (const QVariant& picture : pictures) {
                distinct << picture.toString();
            }
            // Duplicates collapse in the set, so equal sizes mean that no two products share a
            // picture.
            QCOMPARE(distinct.size(), pictures.size());
            for (const QVariant& picture : pictures) {
                const QString path = picture.toString();
                QCOMPARE(QFileInfo(path).path(), images);
                QVERIFY2(QFileInfo(path).fileName().endsWith(QLatin1String(".jpg")), qPrintable(path));
                const QByteArray bytes = readFile(path);
                // JPEG files start with these three bytes; an empty result from a missing file
                // fails here too.
                QVERIFY2(bytes.startsWith("\xFF\xD8\xFF"), qPrintable(path));
                // Applies to a catalogue that uses this picture: the product then points at the
                // user's own file, whose bytes must be as they were.
                if (QFileInfo(path).fileName() == QLatin1String("potatoes.jpg")) {
                    QCOMPARE(bytes, ownBytes);
                }
            }

            // Dates relative to today.
            const QDate today = QDate::currentDate();
            // The dates accepted as expiry, as text in the form in which the database stores them.
            // A script placeholder left unreplaced would not be among them.
            QSet<QString> expiries;
            for (int days : {3, 30, 180, 360}) {
                expiries << today.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
            }
            for (const QVariant& expiry : t.column("SELECT EXPIRY_DATE FROM tbl_10")) {
                QVERIFY2(expiries.contains(expiry.toString()), qPrintable(expiry.toString()));
            }
            const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
            QCOMPARE(t.count(QStringLiteral("tbl_10 WHERE RECEIVED_DATE = '%1'").arg(todayText)), t.count("tbl_10"));
            QCOMPARE(t.count(QStringLiteral("tbl_17 WHERE DATED = '%1'").arg(todayText)), 2);
            // Collected for the log line alone; no check depends on it.
            QStringList used;
            for (const QVariant& expiry : t.column("SELECT DISTINCT EXPIRY_DATE FROM tbl_10 ORDER BY 1")) {
                used << expiry.toString();
            }
            qInfo().noquote() << type << "expiry dates" << used.join(", ") << "received" << todayText;
        }
        {
            SqliteFile s(salesPath);
            // Sales databases carry their own version number, 25, apart from the 26 of the
            // inventory.
            QCOMPARE(s.column("SELECT DB_VERSION FROM tbl_20"), QVariantList{QStringLiteral("25")});
            QCOMPARE(s.count("tbl_21"), 0);
            QCOMPARE(s.count("tbl_22"), 0);
        }

        // Kept for a look afterwards; taken out of the folder so that the next
        // type, made within the same second, gets its own file name.
        const QString kept = Artifacts::artifactsDir() + QLatin1Char('/') + type;
        // A folder kept from an earlier run is removed first, because QFile::rename() refuses to
        // replace an existing file.
        QDir(kept).removeRecursively();
        QDir().mkpath(kept);
        QVERIFY(QFile::rename(inventoryPath, kept + QLatin1Char('/') + inventoryFile));
        QVERIFY(QFile::rename(salesPath, kept + QLatin1Char('/') + salesFile));
    }

    // Unknown and lower-case business types get the other-business catalogue.
    void otherBusinessScript()
    {
        for (const QString& type : {QStringLiteral("pharmacy"), QStringLiteral(""), QStringLiteral("RESTAURANT")}) {
            QCOMPARE(SampleDatabases::inventoryScript(type),
                     QStringLiteral(":/resources/sqlscripts/sample_other_business_inventory.sql"));
        }
    }

    // The shared routine with a script of our own whose third statement fails:
    // false, no new file, and the settings still name the databases before.
    void failingScriptLeavesNothing()
    {
        const QString homePath = TestEnvironment::root() + QStringLiteral("/failing");
        useHome(homePath);
        // Values that the sample routine would not write itself, so any setting it touches before
        // failing shows up as a difference.
        settings()->setValue(QStringLiteral("ACTIVE_INVENTORY_LITE_DB"), QStringLiteral("previous.corvalodb"));
        settings()->setValue(INVENTORY_DATA_FOLDER_PATH, QStringLiteral("/previous/folder"));
        settings()->setValue(QStringLiteral("IMAGES_FOLDER"), QStringLiteral("/previous/images"));
        // Writes pending changes out, so that the bytes read next contain the values just set.
        settings()->sync();
        const QByteArray settingsBefore = readFile(TestEnvironment::settingsFile());

        QBuffer script;
        // Two statements succeed before the bad one, so there is work to discard when it fails.
        // The insert after it would succeed, so carrying on past the error would also be wrong.
        script.setData("CREATE TABLE IF NOT EXISTS tbl_1 (ID INTEGER PRIMARY KEY, DB_VERSION VARCHAR(50));\n"
                       "INSERT INTO tbl_1 (ID, DB_VERSION) VALUES (1, '26');\n"
                       "INSERT INTO no_such_table (ID) VALUES (1);\n"
                       "INSERT INTO tbl_1 (ID, DB_VERSION) VALUES (2, '27');\n"
                       "COMMIT\n");
        // create() is called with the SQLite manager, while instance() returns the general type;
        // the cast gives null if another manager is in use.
        auto* lite = dynamic_cast<CDBManagerLite*>(CDBManager::instance());
        QVERIFY(lite);
        // The buffer is passed unopened here, whereas runScript() is given an open one in
        // scriptFormat().
        QVERIFY(!SampleDatabases::create(*lite, &script, SampleDatabases::Inventory));
        // Holds both when the folder is empty and when it was not created at all, since either
        // lists no files.
        QCOMPARE(QDir(homePath + QStringLiteral("/Corvalo")).entryList(QDir::Files), QStringList());
        settings()->sync();
        QCOMPARE(readFile(TestEnvironment::settingsFile()), settingsBefore);
    }

    // A target file that exists already (a second call within the same
    // second) is refused and left alone.
    void existingTargetIsRefused()
    {
        const QString homePath = TestEnvironment::root() + QStringLiteral("/existing");
        useHome(homePath);
        const QString folder = homePath + QStringLiteral("/Corvalo");
        QDir().mkpath(folder);
        const QDateTime now = QDateTime::currentDateTime();
        // File names carry the time to the second, so five are occupied in advance to leave room
        // for a slow start. At 10:15:58 the names end in 10_15_58, 10_15_59, 10_16_00, 10_16_01
        // and 10_16_02.
        for (int s = 0; s < 5; ++s) {
            writeFile(folder + QStringLiteral("/INV_%1.corvalodb").arg(now.addSecs(s).toString("yyMMdd_hh_mm_ss")),
                      "someone's database");
        }
        const QStringList before = sampleFiles(folder, QStringLiteral("INV_"));
        settings()->setValue(QStringLiteral("BUSINESS_TYPE"), QStringLiteral("PHARMACY"));
        settings()->setValue(QStringLiteral("ACTIVE_INVENTORY_LITE_DB"), QStringLiteral("previous.corvalodb"));
        settings()->sync();
        const QByteArray settingsBefore = readFile(TestEnvironment::settingsFile());

        QVERIFY(!CDBManager::instance()->createSampleInventoryDatabase());
        // Equal lists show that no file was added and none removed; the loop below shows that none
        // was overwritten.
        QCOMPARE(sampleFiles(folder, QStringLiteral("INV_")), before);
        for (const QString& name : before) {
            QCOMPARE(readFile(folder + QLatin1Char('/') + name), QByteArray("someone's database"));
        }
        settings()->sync();
        QCOMPARE(readFile(TestEnvironment::settingsFile()), settingsBefore);
    }

    // The script format: comments, DROP lines, statements over several lines,
    // old purchase-order inserts, placeholders, no final COMMIT.
    void scriptFormat()
    {
        // The apostrophe must come through the replacement of [IMAGES_FOLDER] inside a quoted SQL
        // value unharmed.
        const QString imagesFolder = TestEnvironment::root() + QStringLiteral("/d'angelo/images");
        QDir().mkpath(imagesFolder);
        QBuffer script;
        // The expected rows prove the skipping: if DROP TABLE t ran, the inserts after it would
        // have no table, and tblPOrders does not exist at all. The comment in the middle of the
        // first insert must go without taking the next line with it.
        script.setData("-- a comment line\n"
                       "CREATE TABLE t (ID INTEGER PRIMARY KEY, A TEXT, B TEXT);\n"
                       "DROP TABLE t;\n"
                       "INSERT INTO t (ID, A, B)\n"
                       "  VALUES (1, 'x', -- the rest of this line is a comment\n"
                       "  '[24_MONTHS_EXPIRY]');\n"
                       "INSERT INTO \"tblPOrders\" VALUES (1);\n"
                       "INSERT INTO t (ID, A, B) VALUES (2, '[IMAGES_FOLDER]/a.jpg', '[12_MONTHS_EXPIRY] [CURRENT_DATE]');\n");
        script.open(QIODevice::ReadOnly | QIODevice::Text);
        bool ran = false;
        QStringList rows;
        {
            // A named connection of its own leaves the manager's alone. The braces destroy db and
            // q before removeDatabase(), which otherwise warns that the connection is still in
            // use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("format"));
            // An in-memory database lives as long as its connection, so the rows are read before
            // it is closed.
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            // The result is kept and checked after the block, so that a failed run still closes
            // and removes the connection.
            ran = SampleDatabases::runScript(&script, &q, imagesFolder);
            q.exec(QStringLiteral("SELECT ID, A, B FROM t ORDER BY ID"));
            while (q.next()) {
                rows << q.value(0).toString() + '|' + q.value(1).toString() + '|' + q.value(2).toString();
            }
            // Releases the query's statement before the connection it belongs to is closed.
            q.clear();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("format"));
        QVERIFY(ran);
        const QDate today = QDate::currentDate();
        // The 24-month placeholder stands for 780 days and the 12-month one for 360. Row 2 has two
        // placeholders in one value, and both are replaced with the space between them kept.
        QCOMPARE(rows, QStringList({"1|x|" + today.addDays(780).toString("yyyy-MM-dd"),
                                    "2|" + imagesFolder + "/a.jpg|" + today.addDays(360).toString("yyyy-MM-dd") + ' '
                                        + today.toString("yyyy-MM-dd")}));
        // The pictures beside the program were copied on the way.
        QVERIFY(QFileInfo::exists(imagesFolder + QStringLiteral("/potatoes.jpg")));
    }
};

CORVALO_TEST_MAIN(TestSamples)
#include "tst_samples.moc"
