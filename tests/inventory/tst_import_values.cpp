/*
 * Imports small CSV files, each made of a header and one data line, and compares what the database
 * then holds with an expected text. values() and numbers() take their rows from the _data() slot
 * of the same name: a row's text goes into the line, runImport() reads the file, and a query bound
 * to the product's name gives the result. The rows share one database, so each needs a product
 * name of its own. Settings and locale are put back before the first check, because a failed check
 * leaves the function. collisionLeavesOtherRowAlone() depends on the imports that ran before it.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ImportFixture.h"
#include "PosFixture.h"
#include "TestMain.h"

#include <QDir>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <QVariant>
#include <QSettings>

using ImportFixture::fields;

using Columns = QList<QPair<int, QString>>;
// Each pair is a column number and the text to put there. Numbers count from 1, as in the import's
// own messages: the 23 used in numbers() is the 23 of "Invalid value in column 23". The metatype
// lets QTest hold the list in a data table and QFETCH take it out again.
Q_DECLARE_METATYPE(Columns)

// How the import reads each value: one line per case, checked in the database.
class TestImportValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Wiped before anything is written, so no folder or log of an earlier run can be mistaken
        // for one of this run.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(ImportFixture::setUp("import_values_db"));
        // Rows the cases collide with.
        ImportFixture::Row other;
        // Holds stock code 7007, which row V17 would otherwise get from its product code. The
        // quantity of 5 is checked at the end to show that the row was left alone.
        other.name = "Other";
        other.productCode = "O7";
        other.stockCode = "7007";
        other.quantity = 5;
        QVERIFY(ImportFixture::addRow(other));
        // The same Row is used again with new codes, so this one also has the name "Other" and
        // quantity 5. V18 names its stock code S8 and takes the row over.
        other.productCode = "O8";
        other.stockCode = "S8";
        QVERIFY(ImportFixture::addRow(other));
    }

    void cleanupTestCase()
    {
        // Close first, so that the database file is handed on with no connection of this test
        // still open on it.
        PosFixture::closeDatabases();
        Artifacts::keep(PosFixture::inventoryPath(), "inventory.corvalodb");
    }

    void values_data()
    {
        // The check is a query with exactly one placeholder, which values() binds to the name.
        // Where it selects several columns, the expected text joins them with "|".
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("productCode");
        QTest::addColumn<Columns>("columns");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");

        const QString purchase = "SELECT i.PURCHASE_PRICE FROM tbl_10 i JOIN tbl_3 p ON i.PRODUCT_ID = p.ID WHERE p.NAME = ?";
        // A rate of 15 on 9.99 gives 9.99 * 1.15 = 11.4885. That lies above the middle between
        // 11.48 and 11.49, so nearest and round_up agree and only round_down stores 11.48.
        const Columns withoutTax{{11, "15"}, {21, "9.99"}};
        QTest::newRow("purchase nearest") << QVariantMap{{"tax_rounding_off", "nearest"}} << "V1" << "" << withoutTax
                                          << purchase << "11.49";
        QTest::newRow("purchase round_up") << QVariantMap{{"tax_rounding_off", "round_up"}} << "V2" << "" << withoutTax
                                           << purchase << "11.49";
        QTest::newRow("purchase round_down") << QVariantMap{{"tax_rounding_off", "round_down"}} << "V3" << ""
                                             << withoutTax << purchase << "11.48";
        // Column 24 takes the sale price with tax, while the table stores it without: 110 / 1.10 =
        // 100. The purchase rows above go the other way, from a price without tax to a stored
        // price with it.
        QTest::newRow("sale with tax") << QVariantMap{} << "V4" << "" << Columns{{11, "10"}, {24, "110"}}
                                       << "SELECT i.SALE_PRICE FROM tbl_10 i JOIN tbl_3 p ON i.PRODUCT_ID = p.ID WHERE p.NAME = ?"
                                       << "100";
        // The line still gives a rate of 10, but with enable_tax at 0 the product is stored with
        // rate 0.
        QTest::newRow("tax switched off") << QVariantMap{{"enable_tax", 0}} << "V5" << "" << Columns{{11, "10"}}
                                          << "SELECT TAX_RATE FROM tbl_3 WHERE NAME = ?" << "0";
        // A count that is no number, zero or negative does not refuse the line. It falls back to
        // 1, and values() still expects an empty log and one record.
        const QString itemsPerUnit = "SELECT ITEMS_PER_UNIT FROM tbl_3 WHERE NAME = ?";
        QTest::newRow("items abc") << QVariantMap{} << "V6" << "" << Columns{{8, "abc"}} << itemsPerUnit << "1";
        QTest::newRow("items 0") << QVariantMap{} << "V7" << "" << Columns{{8, "0"}} << itemsPerUnit << "1";
        QTest::newRow("items -3") << QVariantMap{} << "V8" << "" << Columns{{8, "-3"}} << itemsPerUnit << "1";
        QTest::newRow("items 12") << QVariantMap{} << "V9" << "" << Columns{{8, "12"}} << itemsPerUnit << "12";
        // The letter's case matters in this column: "Y" stores 0, while "y" and an empty field
        // store 1. The two flags of V13 below take either case as yes.
        const QString pos = "SELECT i.SHOW_ON_POS FROM tbl_10 i JOIN tbl_3 p ON i.PRODUCT_ID = p.ID WHERE p.NAME = ?";
        QTest::newRow("pos Y") << QVariantMap{} << "V10" << "" << Columns{{30, "Y"}} << pos << "0";
        QTest::newRow("pos y") << QVariantMap{} << "V11" << "" << Columns{{30, "y"}} << pos << "1";
        QTest::newRow("pos empty") << QVariantMap{} << "V12" << "" << Columns{} << pos << "1";
        QTest::newRow("print unit and service Y") << QVariantMap{} << "V13" << "" << Columns{{14, "Y"}, {15, "y"}}
                                                  << "SELECT PRINT_UNIT_NAME, SERVICE_ITEM FROM tbl_3 WHERE NAME = ?"
                                                  << "1|1";
        // A vendor name the database does not know yet creates the vendor, with NOT SET in the
        // details the file has no columns filled for.
        QTest::newRow("new vendor") << QVariantMap{} << "V14" << "" << Columns{{17, "Acme"}}
                                    << "SELECT v.NAME, v.ADDRESS, v.EMAIL, v.CONTACT_NUMBER FROM tbl_10 i JOIN tbl_3 p "
                                       "ON i.PRODUCT_ID = p.ID JOIN tbl_4 v ON i.VENDOR_ID = v.ID WHERE p.NAME = ?"
                                    << "Acme|NOT SET|NOT SET|NOT SET";
        // No vendor in the line still links the stock row to a vendor, the one named NONE. The
        // inner join would return no row if VENDOR_ID pointed nowhere.
        QTest::newRow("empty vendor") << QVariantMap{} << "V15" << "" << Columns{}
                                      << "SELECT v.NAME FROM tbl_10 i JOIN tbl_3 p ON i.PRODUCT_ID = p.ID JOIN tbl_4 v "
                                         "ON i.VENDOR_ID = v.ID WHERE p.NAME = ?"
                                      << "NONE";
        // With neither code given, the product code becomes the product's ID as text and the stock
        // code copies it. The ID is not known beforehand, so the query compares the columns and
        // expects two true results.
        QTest::newRow("codes generated") << QVariantMap{} << "V16" << "" << Columns{}
                                         << "SELECT p.PRODUCT_CODE = CAST(p.ID AS TEXT), i.BAR_CODE = p.PRODUCT_CODE "
                                            "FROM tbl_10 i JOIN tbl_3 p ON i.PRODUCT_ID = p.ID WHERE p.NAME = ?"
                                         << "1|1";
        // The stock code is left out and follows from product code 7007. Row O7 already holds that
        // stock code, so the next number, 7008, is used.
        QTest::newRow("derived stock code taken") << QVariantMap{} << "V17" << "7007" << Columns{}
                                                  << "SELECT i.BAR_CODE FROM tbl_10 i JOIN tbl_3 p ON i.PRODUCT_ID = "
                                                     "p.ID WHERE p.NAME = ?"
                                                  << "7008";
        // A stock code written in the file names an existing row, so a match updates that row
        // instead of making a new code: S8 moves from product O8 to V18 and gets quantity 3. The
        // query looks up by stock code; "? <> ''" is there only to use up the name that values()
        // always binds.
        QTest::newRow("given stock code moves its row") << QVariantMap{} << "V18" << "N8" << Columns{{16, "S8"}, {25, "3"}}
                                                        << "SELECT p.NAME, i.QUANTITY FROM tbl_10 i JOIN tbl_3 p ON "
                                                           "i.PRODUCT_ID = p.ID WHERE i.BAR_CODE = 'S8' AND ? <> ''"
                                                        << "V18|3";
        // The stored form is year, month, day whatever the setting. 3/5/2021 read month first is 5
        // March, and 03-05-2021 read day first is 3 May. The first also leaves out leading zeros,
        // the second has dashes where the setting has slashes.
        const QString expiry = "SELECT i.EXPIRY_DATE FROM tbl_10 i JOIN tbl_3 p ON i.PRODUCT_ID = p.ID WHERE p.NAME = ?";
        QTest::newRow("short US date") << QVariantMap{{"DATE_FORMAT", "MM/DD/YYYY"}} << "V19" << ""
                                       << Columns{{19, "3/5/2021"}} << expiry << "2021-03-05";
        QTest::newRow("day first with dashes") << QVariantMap{{"DATE_FORMAT", "DD/MM/YYYY"}} << "V20" << ""
                                               << Columns{{19, "03-05-2021"}} << expiry << "2021-05-03";
        QTest::newRow("discount with point") << QVariantMap{} << "V21" << "" << Columns{{27, "10.1"}}
                                             << "SELECT i.DISCOUNT FROM tbl_10 i JOIN tbl_3 p ON i.PRODUCT_ID = p.ID "
                                                "WHERE p.NAME = ?"
                                             << "10.1";
        QTest::newRow("rate as double") << QVariantMap{} << "V22" << "" << Columns{{11, "7.3"}}
                                        << "SELECT TAX_RATE FROM tbl_3 WHERE NAME = ?" << "7.3";
    }

    void values()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QString, name);
        QFETCH(QString, productCode);
        QFETCH(Columns, columns);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        // Only the settings named by the row are written; the others keep what the fixture or a
        // default gives them.
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            PosFixture::setSetting(it.key(), it.value());
        }
        // The context holds the date format it last loaded, so a changed DATE_FORMAT has to be
        // loaded before the import, and loaded again once the setting is removed.
        CAppContext::instance()->loadDateFormat();
        const QString folder = Artifacts::path(name);
        QDir().mkpath(folder);
        const QString data = ImportFixture::writeFile(
            folder + "/data.csv", ImportFixture::header() + ImportFixture::line(fields("Values", name, productCode, columns)));
        // Both start at the values of a failed import, so the checks pass only if runImport() sets
        // them.
        int records = 0;
        bool good = false;
        const QString log = ImportFixture::runImport(data, folder + "/log.txt", &records, &good);
        // Removed before any check. A failing QCOMPARE returns at once and would otherwise leave,
        // say, enable_tax at 0 for the rows that follow.
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            appSettings()->remove(it.key());
        }
        CAppContext::instance()->loadDateFormat();
        QCOMPARE(log, QString());
        QCOMPARE(records, 1);
        QVERIFY(good);
        QCOMPARE(ImportFixture::value(check, {name}), expected);
    }

    // Numbers read the same under every locale: one "." or "," is the decimal
    // mark, and a group separator makes the value invalid.
    void numbers_data()
    {
        QTest::addColumn<int>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Texts with a comma are quoted so that the CSV line keeps them as one field. "12,500"
        // means 12.5 under en_US too, never twelve thousand five hundred. "1,234.5" is refused
        // because one of its two marks would have to separate groups.
        const struct
        {
            const char* text;
            const char* expected;
        } cases[] = {
            {"12.500", "12.5"},          {"\"12,500\"", "12.5"}, {"1234", "1234"},     {".5", "0.5"},
            {"\"1.234,5\"", "invalid"}, {"\"1,234.5\"", "invalid"}, {"12a", "invalid"}, {"1 234", "invalid"},
        };
        // Each text runs under both locales with the same expected result, 8 * 2 = 16 rows. A
        // reading that followed the locale's own marks would fail in one of the two.
        for (const int locale : {1, int(QLocale::German)}) {
            for (const auto& c : cases) {
                QTest::addRow("%s %s", locale == 1 ? "en_US" : "de_DE", c.text)
                    << locale << QString::fromLatin1(c.text) << QString::fromLatin1(c.expected);
            }
        }
        // A native-digit locale's own digits and decimal sign read too, still without group separators.
        const struct
        {
            // The locale belongs to the row here, since native digits are accepted only under a
            // locale that uses them: the Arabic digits for 12 read under Arabic but are invalid
            // under en_US, as the last row shows.
            int locale;
            const char* tag;
            const char* text;
            const char* expected;
        } native[] = {
            {QLocale::Arabic, "ar_EG decimal sign", "\u0661\u0662\u066B\u0665", "12.5"},
            {QLocale::Arabic, "ar_EG negative", "-\u0660\u066B\u0665", "-0.5"},
            {QLocale::Arabic, "ar_EG point", "\u0661\u0662.\u0665", "12.5"},
            {QLocale::Arabic, "ar_EG ascii", "12.5", "12.5"},
            {QLocale::Arabic, "ar_EG group separator", "\u0661\u066C\u0662\u0663\u0664", "invalid"},
            {QLocale::Arabic, "ar_EG two decimal signs", "\u0661\u066B\u0662\u066B\u0663", "invalid"},
            {QLocale::Persian, "fa_IR", "\u06F1\u06F2\u066B\u06F5", "12.5"},
            {QLocale::Bengali, "bn_BD", "\u09E7\u09E8.\u09EB", "12.5"},
            {QLocale::Marathi, "mr_IN", "\u0967\u0968.\u096B", "12.5"},
            {1, "en_US arabic digits", "\u0661\u0662", "invalid"},
        };
        for (const auto& c : native) {
            // The digits are outside Latin-1, so this text is decoded as UTF-8, unlike the ASCII
            // cases above.
            QTest::newRow(c.tag) << c.locale << QString::fromUtf8(c.text) << QString::fromLatin1(c.expected);
        }
    }

    void numbers()
    {
        // The text goes into column 23, the sale price without tax. No tax rate is given, so the
        // stored price is the number as it was read.
        QFETCH(int, locale);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Lives on between data rows, so the products are N1, N2 and so on. Names built from the
        // text would repeat between locales and hold characters unfit for a folder.
        static int count = 0;
        const QString name = QStringLiteral("N%1").arg(++count);
        const QString folder = Artifacts::path(name);
        QDir().mkpath(folder);
        const QString data = ImportFixture::writeFile(
            folder + "/data.csv",
            ImportFixture::header() + ImportFixture::line(fields("Values", name, QString(), Columns{{23, text}})));
        ImportFixture::setLocale(locale);
        int records = 0;
        bool good = false;
        const QString log = ImportFixture::runImport(data, folder + "/log.txt", &records, &good);
        // Back to index 1, the en_US the tests start from, before the checks can leave the
        // function.
        ImportFixture::setLocale(1);
        if (expected == QLatin1String("invalid")) {
            QCOMPARE(log.trimmed(), QStringLiteral("Error at line 1. Invalid value in column 23."));
            QCOMPARE(records, 0);
        } else {
            QCOMPARE(log, QString());
            QCOMPARE(ImportFixture::value("SELECT i.SALE_PRICE FROM tbl_10 i JOIN tbl_3 p ON i.PRODUCT_ID = p.ID "
                                          "WHERE p.NAME = ?",
                                          {name}),
                     expected);
        }
    }

    void collisionLeavesOtherRowAlone()
    {
        // Relies on slots running in the order of their declaration: V17 has wanted 7007 by now.
        // S8 is not checked, because V18 takes that row on purpose.
        QCOMPARE(ImportFixture::value("SELECT p.PRODUCT_CODE, i.QUANTITY FROM tbl_10 i JOIN tbl_3 p ON i.PRODUCT_ID = p.ID "
                                      "WHERE i.BAR_CODE = '7007'"),
                 QStringLiteral("O7|5"));
    }
};

CORVALO_TEST_MAIN(TestImportValues)
#include "tst_import_values.moc"
