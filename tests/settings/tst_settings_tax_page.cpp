/*
 * Tests the sales tax page in three parts: the checks made on saving, the display of stored
 * values, and switching tax off, which also sets the rates of the products to 0. Switching off
 * acts as soon as the check box is clicked and its question answered, without Save, so those tests
 * compare the page, the settings store and the product table. They build their own inventory of
 * five products, on SQLite or on a MySQL server depending on MysqlTestServer::selected(). One of
 * them makes product updates fail with a trigger, to show that nothing is left half done.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace {

// Index of the tax page in the dialog; it has to follow the order of the dialog's pages.
const int taxRow = 3;

// Returns the file as raw bytes, since some checks concern how a value is written and not only
// what it reads back as. The sync brings pending changes to disk first; a file that cannot be
// opened gives an empty array.
QByteArray storeBytes()
{
    CAppContext::instance()->settings->sync();
    QFile file(TestEnvironment::settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Decides which SQL dialect failProductUpdates() uses, so the databases must have been created
// before that call.
bool isServer()
{
    return CAppContext::instance()->databaseType == 2;
}

// Updates of tbl_3 fail while the trigger exists.
bool failProductUpdates(bool fail)
{
    // The trigger is dropped in both cases: with false that is the whole job, and with true it
    // lets the function be called again without a clash of names.
    QSqlQuery* query = CDBManager::instance()->inventoryQuery();
    if (!query->exec(QStringLiteral("DROP TRIGGER IF EXISTS corvalo_test_fail_tax_update"))) {
        qWarning() << query->lastError().text();
        return false;
    }
    if (!fail) {
        return true;
    }
    query = CDBManager::instance()->inventoryQuery();
    // The two databases raise an error in different ways. MySQL signals SQLSTATE 45000, the
    // general state for user-defined errors, for the row being updated; SQLite's RAISE(ABORT)
    // stops the statement and takes back what it had already changed.
    const QString trigger =
        isServer() ? QStringLiteral("CREATE TRIGGER corvalo_test_fail_tax_update BEFORE UPDATE ON tbl_3 FOR EACH ROW "
                                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'product updates fail in this test'")
                   : QStringLiteral("CREATE TRIGGER corvalo_test_fail_tax_update BEFORE UPDATE ON tbl_3 "
                                    "BEGIN SELECT RAISE(ABORT, 'product updates fail in this test'); END");
    return query->exec(trigger);
}

// Counts the rates that differ from 0. A NULL rate would not be counted, because the comparison is
// then not true.
qlonglong taxedProducts()
{
    return PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_3 WHERE TAX_RATE <> 0")).toLongLong();
}

}

class TestSettingsTaxPage : public QObject
{
    Q_OBJECT

    const bool onServer = MysqlTestServer::selected();
    RecordingMainWindow window;
    ModalAnswerer answerer;

    // Five products, three of them taxed.
    bool makeDatabases()
    {
        const bool made =
            onServer ? PosFixture::createMysqlDatabases(QStringLiteral("corvalo_tax_inventory"), QStringLiteral("corvalo_tax_sales"))
                     : PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data"));
        if (!made) {
            return false;
        }
        // The last argument is the tax rate: T1, T2 and T4 get 7.25, 15 and 20, while T3 and T5
        // get 0. That makes the three taxed products the tests count on.
        PosFixture::addStock(PosFixture::stock("T1", "Tea", 1, 2.5, 10, 0, 7.25));
        PosFixture::addStock(PosFixture::stock("T2", "Coffee", 1, 4.0, 10, 0, 15));
        PosFixture::addStock(PosFixture::stock("T3", "Sugar", 1, 1.0, 10, 0, 0));
        PosFixture::addStock(PosFixture::stock("T4", "Milk", 1, 1.2, 10, 0, 20));
        PosFixture::addStock(PosFixture::stock("T5", "Bread", 1, 2.0, 10, 0, 0));
        // Confirms through the table itself that the taxed products arrived, since the results of
        // the addStock() calls are not looked at.
        return taxedProducts() == 3;
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        // Asked once, before the first test, and only when the server was chosen.
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
    }

    void init()
    {
        // Resets the settings only; a test that needs products calls makeDatabases() itself.
        SettingsFixture::reset(&window);
        answerer.clear();
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // Decimal places and rates are checked before anything is written.
    void validation_data()
    {
        QTest::addColumn<int>("localeIndex");
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<QString>("rateA");
        QTest::addColumn<QString>("rateB");
        QTest::addColumn<QString>("message"); // empty: saved
        const QString decimalsMessage = QStringLiteral("Enter numeric value for tax decimal places from 2 to 6");
        // %1 takes the letter of the rate and %2 the decimal part of the example, in the separator
        // of the row's locale: arg("A", ",50") ends the message with "Example 17,50".
        const QString rateMessage = QStringLiteral(
            "Tax rate %1 is invalid. Please enter numeric value with maximum 3 digits after decimal. Example 17%2");
        // 1 and 7 lie just outside the range of 2 to 6; 10 and the empty text cover two digits and
        // no digit. The rates are valid in these rows, so only the decimals can be refused.
        QTest::newRow("decimals 1") << 31 << "1" << "7" << "7" << decimalsMessage;
        QTest::newRow("decimals 7") << 31 << "7" << "7" << "7" << decimalsMessage;
        QTest::newRow("decimals 10") << 31 << "10" << "7" << "7" << decimalsMessage;
        QTest::newRow("decimals empty") << 31 << "" << "7" << "7" << decimalsMessage;
        QTest::newRow("decimals 2") << 31 << "2" << "7.25" << "7" << "";
        // Six digits pass here because six places are set, so the limit follows the field beside
        // it.
        QTest::newRow("decimals 6") << 31 << "6" << "7.123456" << "7" << "";
        // With three places, 99.999 is the largest rate below 100, and the row "100" shows that
        // 100 itself is refused.
        QTest::newRow("7.125") << 31 << "3" << "7.125" << "99.999" << "";
        // One digit more than the three places set. The rate is refused, not rounded.
        QTest::newRow("7.1255") << 31 << "3" << "7.1255" << "7" << rateMessage.arg("A", ".50");
        QTest::newRow("100") << 31 << "3" << "100" << "7" << rateMessage.arg("A", ".50");
        // Digits are needed on both sides of the separator: "7." and ".5" are refused although
        // many number parsers accept them.
        QTest::newRow("7.") << 31 << "3" << "7." << "7" << rateMessage.arg("A", ".50");
        QTest::newRow(".5") << 31 << "3" << ".5" << "7" << rateMessage.arg("A", ".50");
        // Rate A is valid here, so the message has to name B.
        QTest::newRow("rate B") << 31 << "3" << "7.5" << "7.5.5" << rateMessage.arg("B", ".50");
        QTest::newRow("comma 7,25") << 42 << "3" << "7,25" << "7" << "";
        // Locale 42 writes decimals with a comma: 7,25 is accepted in the row above, and the same
        // rate with a point is refused.
        QTest::newRow("comma 7.25") << 42 << "3" << "7.25" << "7" << rateMessage.arg("A", ",50");
    }

    void validation()
    {
        if (onServer) {
            QSKIP("the page's own checks run on SQLite only");
        }
        QFETCH(int, localeIndex);
        QFETCH(QString, decimals);
        QFETCH(QString, rateA);
        QFETCH(QString, rateB);
        QFETCH(QString, message);
        *CAppContext::instance()->locale = CAppContext::localeForIndex(localeIndex);
        // VAT and 1.5 differ from what is typed below, so a refused save can be shown to have left
        // both alone. They are stored before the dialog is created, so that they are there when it
        // loads.
        SettingsFixture::store()->setValue("SALES_TAX_NAME", "VAT");
        SettingsFixture::store()->setValue("SALES_TAX_RATE_A", 1.5f);

        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, taxRow);
        settingsChild<QLineEdit>(&dialog, "lineTaxDecimalPlaces")->setText(decimals);
        settingsChild<QLineEdit>(&dialog, "editTaxRateA")->setText(rateA);
        settingsChild<QLineEdit>(&dialog, "editTaxRateB")->setText(rateB);
        settingsChild<QLineEdit>(&dialog, "editTaxRateC")->setText("20");
        settingsChild<QLineEdit>(&dialog, "editTaxName")->setText("GST");
        if (!message.isEmpty()) {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        // Save and Close also writes the General page: compare from here on.
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        if (message.isEmpty()) {
            QVERIFY(dialog.saved);
            QVERIFY(answerer.records().isEmpty());
            // The typed text is parsed with the row's locale, so "7,25" is compared as 7.25. Both
            // sides are floats, which avoids a difference in precision.
            QCOMPARE(SettingsFixture::store()->value("SALES_TAX_RATE_A").toFloat(),
                     CAppContext::localeForIndex(localeIndex).toFloat(rateA));
            QCOMPARE(SettingsFixture::store()->value("SALES_TAX_NAME").toString(), QStringLiteral("GST"));
            QCOMPARE(SettingsFixture::store()->value("tax_decimal_places").toString(), decimals);
            // QSettings writes a float variant in its @Variant( form, while text is written
            // plainly. This pins the stored type as well as the value.
            QVERIFY(storeBytes().contains("SALES_TAX_RATE_A=@Variant("));
        } else {
            QVERIFY(!dialog.saved);
            QCOMPARE(answerer.last().title, QStringLiteral("Tax Settings"));
            QCOMPARE(answerer.last().text, message);
            QCOMPARE(SettingsFixture::store()->value("SALES_TAX_NAME").toString(), QStringLiteral("VAT"));
            QCOMPARE(SettingsFixture::store()->value("SALES_TAX_RATE_A").toFloat(), 1.5f);
            // These keys were not in the store before the dialog opened, so a refused save must
            // not create them. The name and rate A were there already, and are checked by value
            // above.
            for (const char* key : {"enable_tax", "tax_decimal_places", "SALES_TAX_RATE_B", "tax_rounding_off"}) {
                // The newline and the equals sign make the match cover a whole key at the start of
                // a line; the key is passed as the message so a failure names it.
                QVERIFY2(!storeBytes().contains(QByteArray("\n") + key + '='), key);
            }
        }
    }

    // The stored rates show with the stored decimals; tax off shows zeros.
    void loading()
    {
        if (onServer) {
            QSKIP("the page's own checks run on SQLite only");
        }
        // Only rate B is stored, so rate A shows its default, 10, while 7.5 shows as 7.500: both
        // with three decimals.
        SettingsFixture::store()->setValue("SALES_TAX_RATE_B", 7.5f);
        SettingsFixture::store()->setValue("tax_rounding_off", "round_up");
        {
            SettingsDialog dialog(nullptr);
            SettingsFixture::showRow(dialog, taxRow);
            QCOMPARE(settingsChild<QLineEdit>(&dialog, "editTaxRateA")->text(), QStringLiteral("10.000"));
            QCOMPARE(settingsChild<QLineEdit>(&dialog, "editTaxRateB")->text(), QStringLiteral("7.500"));
            QVERIFY(settingsChild<QRadioButton>(&dialog, "radioRoundUp")->isChecked());
            QVERIFY(settingsChild<QCheckBox>(&dialog, "checkEnableTax")->isChecked());
            // The checks above do not need a visible dialog; it is shown only for the screenshot.
            dialog.show();
            Artifacts::saveScreenshot(&dialog, "tax");
        }
        // The 7.5 for rate B is still in the store. The 0 checked below therefore comes from tax
        // being off, not from a missing value.
        SettingsFixture::store()->setValue("enable_tax", false);
        SettingsDialog dialog(nullptr);
        SettingsFixture::showRow(dialog, taxRow);
        QVERIFY(!settingsChild<QCheckBox>(&dialog, "checkEnableTax")->isChecked());
        QCOMPARE(settingsChild<QLineEdit>(&dialog, "editTaxRateB")->text(), QStringLiteral("0"));
        QVERIFY(!settingsChild<QLineEdit>(&dialog, "editTaxRateB")->isEnabled());
        QVERIFY(!settingsChild<QRadioButton>(&dialog, "radioNearest")->isEnabled());
        QVERIFY(settingsChild<QRadioButton>(&dialog, "radioDown")->isEnabled());
    }

    // Answering No keeps tax on and the products as they were.
    void switchOffAnsweredNo()
    {
        QVERIFY(makeDatabases());
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, taxRow);
        answerer.answerMessageBox(QMessageBox::No);
        // click() unchecks the box before the question is answered, so answering No has to set the
        // check mark again.
        settingsChild<QCheckBox>(&dialog, "checkEnableTax")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Disable Tax?"));
        QVERIFY(settingsChild<QCheckBox>(&dialog, "checkEnableTax")->isChecked());
        QVERIFY(settingsChild<QLineEdit>(&dialog, "editTaxRateA")->isEnabled());
        QCOMPARE(taxedProducts(), 3);
        // The key was absent after the reset, and the cancelled switch must not add it.
        QVERIFY(!SettingsFixture::store()->contains("enable_tax"));
    }

    // Yes sets every product's rate to 0 and stores tax off at once.
    void switchOff()
    {
        QVERIFY(makeDatabases());
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, taxRow);
        // Answers are queued in the order the boxes appear: first the question, then the report
        // that the rates were set.
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        settingsChild<QCheckBox>(&dialog, "checkEnableTax")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Tax Rate"));
        QCOMPARE(answerer.last().text, QStringLiteral("Tax set to 0 for all the items."));
        QCOMPARE(taxedProducts(), 0);
        // All five products are still there: their rates were changed, and no row was removed.
        QCOMPARE(PosFixture::inventoryValue("SELECT COUNT(*) FROM tbl_3").toInt(), 5);
        QVERIFY(!settingsChild<QLineEdit>(&dialog, "editTaxRateA")->isEnabled());
        const QString text = SettingsFixture::storeText();
        // The newlines on both sides match the whole line, so the value is exactly false.
        QVERIFY(text.contains("\nenable_tax=false\n"));
        QCOMPARE(SettingsFixture::store()->value("SALES_TAX_RATE_A").toFloat(), 0.0f);
        SettingsFixture::keepStore();
        // Only the SQLite run has database files to keep.
        if (!onServer) {
            PosFixture::keepSqliteFiles();
        }
    }

    // A refused decimal places field does not leave the store saying tax is on.
    void switchOffWithRefusedDecimals()
    {
        QVERIFY(makeDatabases());
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, taxRow);
        // 9 is outside the range of 2 to 6, so the page refuses this field when the switch tries
        // to store its settings.
        settingsChild<QLineEdit>(&dialog, "lineTaxDecimalPlaces")->setText("9");
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        // A third answer is needed, as the refusal of the decimal places opens one more box, and
        // it is the last one recorded.
        answerer.answerMessageBox(QMessageBox::Ok);
        settingsChild<QCheckBox>(&dialog, "checkEnableTax")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Tax Settings"));
        // The products were already at 0 when the field was refused. The store must therefore say
        // that tax is off, or the two would disagree.
        QCOMPARE(taxedProducts(), 0);
        QCOMPARE(SettingsFixture::store()->value("enable_tax").toString(), QStringLiteral("false"));
        QCOMPARE(SettingsFixture::store()->value("SALES_TAX_RATE_C").toFloat(), 0.0f);
    }

    // A failing update changes no product and stores nothing.
    void switchOffFails()
    {
        QVERIFY(makeDatabases());
        // The trigger can be created only once tbl_3 exists. It reacts to updates alone, so the
        // products are already in place.
        QVERIFY(failProductUpdates(true));
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, taxRow);
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        settingsChild<QCheckBox>(&dialog, "checkEnableTax")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Tax Rate"));
        QCOMPARE(answerer.last().text,
                 QStringLiteral("The tax rates of the products could not be set to 0. Nothing was changed."));
        // The page returns to its earlier state as well: the box is checked again and the fields
        // can be edited.
        QVERIFY(settingsChild<QCheckBox>(&dialog, "checkEnableTax")->isChecked());
        QVERIFY(settingsChild<QLineEdit>(&dialog, "editTaxName")->isEnabled());
        // All three rates are unchanged, so the failed update left no product at 0.
        QCOMPARE(taxedProducts(), 3);
        QVERIFY(!SettingsFixture::storeText().contains("enable_tax"));
        SettingsFixture::keepStore("failed.conf");
        // The trigger is removed before the database is kept, so it does not go into the copy.
        QVERIFY(failProductUpdates(false));
        if (!onServer) {
            // The path is asked for while the database is open. It is closed before the file is
            // kept, so that no connection is still using it.
            const QString inventory = PosFixture::inventoryPath();
            PosFixture::closeDatabases();
            Artifacts::keep(inventory, "inventory_failed.corvalodb");
        }
    }
};

CORVALO_TEST_MAIN(TestSettingsTaxPage)
#include "tst_settings_tax_page.moc"
