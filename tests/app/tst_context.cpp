/*
 * Checks the services of the shared CAppContext: rounding, date, time and number formats, module
 * permissions, the user name and the settings file with its access mode. The tests share one
 * context and one settings store, so initTestCase() must prepare the file before the context is
 * first used. Format tests change a key and then call the matching load or reload method, which
 * carries the new value into the context. Tests that change the role, user name or database type
 * put them back before they end.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "Constants.h"
#include "SettingsStore.h"
#include "TestMain.h"

#include <QLocale>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cmath>
#include <sys/stat.h>
#include <QChar>
#include <QDate>
#include <QFile>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTime>
#include <QVariant>

namespace {

// Returns the permission bits, including setuid, setgid and sticky, without the file type. A
// failed stat gives -1, which equals no real mode, so a missing file fails a comparison with 0600.
int fileMode(const QString& fileName)
{
    struct stat info;
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0) {
        return -1;
    }
    return int(info.st_mode & 07777);
}

// Goes through CAppContext::instance(), so initTestCase() must not use it before its keys are
// written; it works with a QSettings of its own until then.
QSettings* store()
{
    return CAppContext::instance()->settings;
}

}

class TestContext : public QObject
{
    Q_OBJECT

private slots:
    // Runs before anything touches the context: keys written through a plain
    // QSettings must reach the context's construction.
    void initTestCase()
    {
        const QString file = TestEnvironment::settingsFile();
        // The file must not exist yet, so that the mode checked below comes from
        // openSettingsStore() and not from a leftover file.
        QVERIFY(!QFile::exists(file));
        {
            auto first = openSettingsStore();
            QCOMPARE(first->fileName(), file);
        }
        // Nothing has been stored so far, so opening the store must be enough to create the file
        // with owner-only access.
        QCOMPARE(fileMode(file), 0600);
        {
            QSettings plain(ORGANIZATION_NAME, APPLICATION_NAME);
            plain.setValue("DATE_FORMAT", "DD/MM/YYYY");
            plain.setValue("time_format", 1);
            plain.setValue("locale_lang_index", 1);
            plain.sync();
            QCOMPARE(plain.status(), QSettings::NoError);
        }
        // The plain QSettings has written its keys into the same file, and the owner-only mode
        // must survive that.
        QCOMPARE(fileMode(file), 0600);

        CAppContext* context = CAppContext::instance();
        QCOMPARE(context->settings->fileName(), file);
        // The stored value decides the order of day, month and year only; the display format uses
        // dashes where the stored one has slashes.
        QCOMPARE(context->dateFormat(), QString("dd-MM-yyyy"));
        QCOMPARE(context->timeFormat(), QString("h:mm:ss AP"));
        QCOMPARE(context->locale->decimalPoint(), QChar('.'));
        QCOMPARE(context->locale->groupSeparator(), QChar(','));
        QCOMPARE(context->databaseType, 1);
        // The role id before any login.
        QCOMPARE(context->roleId, QString("-1"));
        QCOMPARE(context->themeName, QString("light"));
        QVERIFY(context->mainWindow == nullptr);
    }

    // Write everything while the test's home still exists.
    void cleanupTestCase()
    {
        store()->sync();
    }

    // Each row names one of three operations. A negative number of decimals moves the rounding
    // step to the left of the decimal point.
    void rounding_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");

        // Decimal amounts whose binary value lies just beside the decimal one.
        QTest::newRow("down 4.35") << "down" << 4.35 << 2 << 4.35;
        QTest::newRow("down 8.2") << "down" << 8.2 << 2 << 8.2;
        QTest::newRow("down -4.35") << "down" << -4.35 << 2 << -4.35;
        // The nearest double to 1.005 lies slightly below it, so rounding the bare binary value
        // would give 1.00 instead of 1.01.
        QTest::newRow("nearest 1.005") << "nearest" << 1.005 << 2 << 1.01;
        QTest::newRow("nearest 2.675") << "nearest" << 2.675 << 2 << 2.68;
        // The sum is about 0.30000000000000004. A plain ceiling at one decimal would give 0.4, so
        // such a tiny excess must not count.
        QTest::newRow("up 0.1+0.2") << "up" << 0.1 + 0.2 << 1 << 0.3;
        QTest::newRow("up 1.1") << "up" << 1.1 << 2 << 1.1;
        // Further than 1e-9 from the step: rounded as it is.
        QTest::newRow("up 3.0000000001") << "up" << 3.0000000001 << 2 << 3.01;
        // In hundredths this is 299.99999, too far from 300 to be taken for it, so it is cut to
        // 299 and gives 2.99. The row above is 300.00000001 hundredths and goes up to 301.
        QTest::newRow("down 2.9999999") << "down" << 2.9999999 << 2 << 2.99;
        QTest::newRow("up 0.001") << "up" << 0.001 << 2 << 0.01;
        // Halves away from zero, sign kept.
        QTest::newRow("nearest 2.5") << "nearest" << 2.5 << 0 << 3.0;
        // Adding 0.5 and taking the floor would give -2 here, so the sign has to be handled apart
        // from the size.
        QTest::newRow("nearest -2.5") << "nearest" << -2.5 << 0 << -3.0;
        // For negative values "up" means away from zero and "down" towards zero: -1.234 becomes
        // -1.24 or -1.23.
        QTest::newRow("up -1.234") << "up" << -1.234 << 2 << -1.24;
        QTest::newRow("down -1.234") << "down" << -1.234 << 2 << -1.23;
        // Negative decimals round to tens, hundreds, ...
        QTest::newRow("nearest 1234.5 to hundreds") << "nearest" << 1234.5 << -2 << 1200.0;
        // 1234.5 is 12.345 hundreds, which goes up to 13 and gives 1300.
        QTest::newRow("up 1234.5 to hundreds") << "up" << 1234.5 << -2 << 1300.0;
        // Exactly 12.5 hundreds, so the rule for halves applies and gives 13 hundreds.
        QTest::newRow("nearest 1250 to hundreds") << "nearest" << 1250.0 << -2 << 1300.0;
        QTest::newRow("down 1299 to hundreds") << "down" << 1299.0 << -2 << 1200.0;
    }

    void rounding()
    {
        QFETCH(QString, operation);
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);

        double result = 0;
        // An operation other than "up" and "down" is run as "nearest".
        if (operation == "up") {
            result = CAppContext::roundUp(value, decimals);
        } else if (operation == "down") {
            result = CAppContext::roundDown(value, decimals);
        } else {
            result = CAppContext::roundNearest(value, decimals);
        }
        // Compared with == because QCOMPARE accepts doubles that are merely close and would hide
        // an error in the last bits. The message prints 17 significant digits, enough to tell any
        // two doubles apart.
        QVERIFY2(result == expected, qPrintable(QString("got %1").arg(result, 0, 'g', 17)));
    }

    void negativeZeroGivesPositiveZero()
    {
        const double zero = CAppContext::roundNearest(-0.0, 2);
        QCOMPARE(zero, 0.0);
        // -0.0 and 0.0 compare equal, so only the sign bit can tell them apart.
        QVERIFY(!std::signbit(zero));
    }

    // A null stored value means that the key is removed. The leading blank of the SQL terms is
    // part of the expected text, which lets a term follow a keyword directly.
    void dateFormats_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("sqliteTerm");
        QTest::addColumn<QString>("mysqlTerm");

        QTest::newRow("absent") << QString() << "yyyy-MM-dd"
                                << " strftime('%Y-%m-%d',s.DATE) as 'Date'"
                                << " DATE_FORMAT(i.EXPIRY_DATE,'%Y-%m-%d') as 'EXPIRY_DATE'";
        QTest::newRow("DD/MM/YYYY") << "DD/MM/YYYY" << "dd-MM-yyyy"
                                    << " strftime('%d-%m-%Y',s.DATE) as 'Date'"
                                    << " DATE_FORMAT(i.EXPIRY_DATE,'%d-%m-%Y') as 'EXPIRY_DATE'";
        QTest::newRow("MM/DD/YYYY") << "MM/DD/YYYY" << "MM-dd-yyyy"
                                    << " strftime('%m-%d-%Y',s.DATE) as 'Date'"
                                    << " DATE_FORMAT(i.EXPIRY_DATE,'%m-%d-%Y') as 'EXPIRY_DATE'";
        // Unlisted: the display format stays as it was, the SQL format is empty.
        QTest::newRow("unlisted") << "dd/mm/yyyy" << "yyyy-MM-dd"
                                  << " strftime(,s.DATE) as 'Date'"
                                  << " DATE_FORMAT(i.EXPIRY_DATE,) as 'EXPIRY_DATE'";
    }

    void dateFormats()
    {
        QFETCH(QString, stored);
        QFETCH(QString, display);
        QFETCH(QString, sqliteTerm);
        QFETCH(QString, mysqlTerm);

        CAppContext* context = CAppContext::instance();
        // Loads a known format first. A value that is not listed leaves the display format as it
        // was, so without this step the "unlisted" row would depend on the row run before it.
        store()->setValue("DATE_FORMAT", "YYYY/MM/DD");
        context->loadDateFormat();
        if (stored.isNull()) {
            store()->remove("DATE_FORMAT");
        } else {
            store()->setValue("DATE_FORMAT", stored);
        }
        context->loadDateFormat();
        QCOMPARE(context->dateFormat(), display);

        // The database type selects the SQL dialect: 1 gives SQLite's strftime, 2 gives MySQL's
        // DATE_FORMAT.
        context->databaseType = 1;
        QCOMPARE(context->sqlDateFormatExpression("s.DATE", "Date"), sqliteTerm);
        context->databaseType = 2;
        QCOMPARE(context->sqlDateFormatExpression("i.EXPIRY_DATE", "EXPIRY_DATE"), mysqlTerm);
        // The context outlives this row, so the type goes back to the value initTestCase() found.
        context->databaseType = 1;
    }

    // The SQLite term runs in SQLite and gives the date in the display format.
    void sqliteTermRunsInSqlite()
    {
        CAppContext* context = CAppContext::instance();
        store()->setValue("DATE_FORMAT", "DD/MM/YYYY");
        context->loadDateFormat();
        context->databaseType = 1;
        {
            // A named connection leaves the default one alone. The block ends the lives of the
            // query and the database handle before removeDatabase(), which Qt requires to drop a
            // connection that is no longer in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "dateterm");
            db.setDatabaseName(TestEnvironment::root() + "/dateterm.db");
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec("CREATE TABLE sales (DATE TEXT)"));
            QVERIFY(query.prepare("INSERT INTO sales (DATE) VALUES (:d)"));
            // The stored value carries a time of day, which must not appear in the formatted date.
            query.bindValue(":d", "2024-03-07 14:05:09");
            QVERIFY(query.exec());
            // No blank is needed after SELECT, because the term starts with one.
            QVERIFY(query.exec("SELECT" + context->sqlDateFormatExpression("s.DATE", "Date") + " FROM sales s"));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toString(), QString("07-03-2024"));
            // Formats the same day through Qt, so that the SQL format and the display format are
            // held to the same text.
            QCOMPARE(QDate(2024, 3, 7).toString(context->dateFormat()), QString("07-03-2024"));
        }
        QSqlDatabase::removeDatabase("dateterm");
    }

    // The last column is the text expected for 14:05:09, an afternoon time that sets the 24-hour
    // formats apart from the 12-hour ones.
    void timeFormats_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");

        QTest::newRow("absent") << QVariant() << "hh:mm:ss" << "14:05:09";
        QTest::newRow("0") << QVariant(0) << "hh:mm:ss" << "14:05:09";
        QTest::newRow("1") << QVariant(1) << "h:mm:ss AP" << "2:05:09 PM";
        QTest::newRow("2") << QVariant(2) << "h:mm:ss ap" << "2:05:09 pm";
        // A negative number gives the same lower-case 12-hour format as 2, not the 24-hour
        // default.
        QTest::newRow("-1") << QVariant(-1) << "h:mm:ss ap" << "2:05:09 pm";
        QTest::newRow("2 as text") << QVariant("2") << "h:mm:ss ap" << "2:05:09 pm";
    }

    void timeFormats()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, format);
        QFETCH(QString, shown);

        if (stored.isValid()) {
            store()->setValue("time_format", stored);
        } else {
            store()->remove("time_format");
        }
        CAppContext::instance()->loadTimeFormat();
        QCOMPARE(CAppContext::instance()->timeFormat(), format);
        // The C locale fixes the AM/PM texts, so the result does not depend on the language of the
        // machine.
        QCOMPARE(QLocale::c().toString(QTime(14, 5, 9), CAppContext::instance()->timeFormat()), shown);
    }

    void locales_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QLocale>("expected");

        QTest::newRow("absent") << QVariant() << QLocale();
        QTest::newRow("0") << QVariant(0) << QLocale();
        // In Qt's language enumeration 1 is the C locale, but as a stored index it selects US
        // English.
        QTest::newRow("1 is English/United States") << QVariant(1) << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << QVariant(int(QLocale::German)) << QLocale(QLocale::German);
        // A number that matches no language falls back to the default locale, just as 0 and an
        // absent key do.
        QTest::newRow("out of range") << QVariant(100000) << QLocale();
    }

    void locales()
    {
        QFETCH(QVariant, stored);
        QFETCH(QLocale, expected);

        if (stored.isValid()) {
            store()->setValue("locale_lang_index", stored);
        } else {
            store()->remove("locale_lang_index");
        }
        CAppContext::instance()->reloadLocale();
        const QLocale* locale = CAppContext::instance()->locale;
        // The separators are compared as well as the name, since they decide how amounts are read
        // and written.
        QCOMPARE(locale->name(), expected.name());
        QCOMPARE(locale->decimalPoint(), expected.decimalPoint());
        QCOMPARE(locale->groupSeparator(), expected.groupSeparator());
    }

    void englishUsParsesAmounts()
    {
        store()->setValue("locale_lang_index", 1);
        CAppContext::instance()->reloadLocale();
        const QLocale* locale = CAppContext::instance()->locale;
        QCOMPARE(locale->decimalPoint(), QChar('.'));
        QCOMPARE(locale->groupSeparator(), QChar(','));
        bool ok = false;
        // The group separator is accepted on input: "1,234.5" is read as 1234.5, and written with
        // two decimals it becomes "1,234.50".
        QCOMPARE(locale->toDouble("1,234.5", &ok), 1234.5);
        QVERIFY(ok);
        QCOMPARE(locale->toString(1234.5, 'f', 2), QString("1,234.50"));
    }

    // The exact role name "ADMINISTRATOR" is allowed everything, even with an empty list. Any
    // other spelling or role goes by the module list, so "administrator" with {2, 13} may use 13
    // but not 0.
    void permissions_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QList<int>>("modules");
        QTest::addColumn<int>("module");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("administrator, any id") << "ADMINISTRATOR" << QList<int>() << 0 << true;
        QTest::newRow("administrator, id outside the list") << "ADMINISTRATOR" << QList<int>() << 99 << true;
        QTest::newRow("lower case, listed") << "administrator" << QList<int>{2, 13} << 13 << true;
        QTest::newRow("lower case, not listed") << "administrator" << QList<int>{2, 13} << 0 << false;
        QTest::newRow("nobody logged in") << QString() << QList<int>() << 0 << false;
        QTest::newRow("cashier, empty list") << "CASHIER" << QList<int>() << 0 << false;
        QTest::newRow("cashier, listed") << "CASHIER" << QList<int>{0, 20} << 20 << true;
    }

    void permissions()
    {
        QFETCH(QString, role);
        QFETCH(QList<int>, modules);
        QFETCH(int, module);
        QFETCH(bool, allowed);

        CAppContext* context = CAppContext::instance();
        context->roleName = role;
        context->setModulePermissions(std::list<int>(modules.begin(), modules.end()));
        QCOMPARE(context->hasPermission(module), allowed);
        QCOMPARE(context->userRole(), role);
        // Leaves the shared context with no role and no modules for the tests that follow.
        context->roleName.clear();
        context->setModulePermissions({});
    }

    void userNameFillsInDefaultUser()
    {
        CAppContext* context = CAppContext::instance();
        context->loginName.clear();
        QCOMPARE(context->userName(), QString("DEFAULT USER"));
        // userName() does more than return the fallback: it also stores it in loginName, so
        // reading the name changes an empty one.
        QCOMPARE(context->loginName, QString("DEFAULT USER"));
        context->loginName = "mary";
        QCOMPARE(context->userName(), QString("mary"));
        context->loginName.clear();
    }

    void searchStyleImageIsAResource()
    {
        QVERIFY(searchEditStyleSheet().contains("url(:/resources/images/search.png)"));
        // The style sheet only names the image. Loading it shows that the path leads to a readable
        // picture among the compiled-in resources.
        QVERIFY(!QImage(":/resources/images/search.png").isNull());
    }

    // A key written through a separate store lands in the same file and is read
    // through the context.
    void separateStoreIsTheSameStore()
    {
        {
            QSettings plain(ORGANIZATION_NAME, APPLICATION_NAME);
            plain.setValue(CURRENCY_SYMBOL, "EUR");
            plain.sync();
            QCOMPARE(plain.status(), QSettings::NoError);
        }
        // The default "$" would come back if the context used another file or did not see the new
        // value.
        QCOMPARE(store()->value(CURRENCY_SYMBOL, "$").toString(), QString("EUR"));

        QFile file(TestEnvironment::settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reads the bytes on disk, so a value held only in memory would not be enough.
        QVERIFY(file.readAll().contains("CURRENCY_SYMBOL=EUR"));
    }

    // The store's file is readable by its owner only, and a store opened later
    // tightens a file that was loosened meanwhile.
    void settingsFileIsOwnerOnly()
    {
        const QString file = TestEnvironment::settingsFile();
        store()->setValue(SALES_TAX_NAME, "VAT");
        // QSettings may delay its writes; sync() makes sure that the mode is checked on a file
        // that has just been written.
        store()->sync();
        QCOMPARE(store()->status(), QSettings::NoError);
        QCOMPARE(fileMode(file), 0600);

        // Lets the group and others read the file, to see whether the next opening takes that away
        // again.
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
        {
            // Only a read happens in this block, so it is the opening of the store that must
            // restore the mode.
            auto other = openSettingsStore();
            QCOMPARE(other->value(SALES_TAX_NAME).toString(), QString("VAT"));
        }
        QCOMPARE(fileMode(file), 0600);

        const QString kept = Artifacts::keep(file, "CorvaloDesk.conf");
        // The copy kept as an artifact must be as private as the settings file itself.
        QCOMPARE(fileMode(kept), 0600);
    }
};

CORVALO_TEST_MAIN(TestContext)
#include "tst_context.moc"
