/*
 * Tests the settings dialog's currency page: the number format language, the decimal places and
 * the currency symbol. The language takes effect the moment it is picked, while decimals and
 * symbol wait for the Save button, so the tests check the store at different points. Most tests
 * seed the store, build a dialog, bring up the page by its row, change widgets and then compare
 * the file. One test also keeps a sales screen open over a database, to show that a language
 * change reaches a screen that already exists.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "NumberFormatLanguages.h"
#include "CPOS.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMetaEnum>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

const int currencyRow = 2;

// Returns the raw file, so that a test can show that nothing at all was written or that a key name
// does not occur. A file that cannot be opened gives an empty array, the same as a file with no
// content.
QByteArray storeBytes()
{
    CAppContext::instance()->settings->sync();
    QFile file(TestEnvironment::settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns text whatever type was stored, so numbers are compared as strings such as "42". An
// absent key gives an empty string.
QString onDisk(const QString& key)
{
    CAppContext::instance()->settings->sync();
    return QSettings(TestEnvironment::settingsFile(), QSettings::NativeFormat).value(key).toString();
}

}

class TestSettingsCurrencyPage : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;
    ModalAnswerer answerer;

private slots:
    void initTestCase() { QDir(Artifacts::artifactsDir()).removeRecursively(); }

    void init()
    {
        SettingsFixture::reset(&window);
        answerer.clear();
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // The table: two entries of our own, then the toolkit's language names.
    void languageTable()
    {
        // Valid indexes run from 0 to 314. Index 315 is the first one past the end, and name()
        // must answer it with a null pointer.
        QCOMPARE(NumberFormatLanguages::count, 315);
        const QStringList anchors = {"Default", "English/UnitedStates", "Abkhazian", "Oromo", "Afar",
                                     "Afrikaans", "Albanian", "Amharic", "Arabic"};
        for (int i = 0; i < anchors.size(); ++i) {
            QCOMPARE(QString::fromLatin1(NumberFormatLanguages::name(i)), anchors.at(i));
        }
        QCOMPARE(QString::fromLatin1(NumberFormatLanguages::name(31)), QStringLiteral("English"));
        QCOMPARE(QString::fromLatin1(NumberFormatLanguages::name(42)), QStringLiteral("German"));
        QCOMPARE(QString::fromLatin1(NumberFormatLanguages::name(311)), QStringLiteral("Ugaritic"));
        QCOMPARE(QString::fromLatin1(NumberFormatLanguages::name(314)), QStringLiteral("StandardMoroccanTamazight"));
        QVERIFY(!NumberFormatLanguages::name(315));
        const QMetaEnum languages = QMetaEnum::fromType<QLocale::Language>();
        // From 2 on, a table index equals the numeric value of QLocale::Language, and 0 and 1 are
        // the table's own entries. The stored index depends on this match, so a Qt whose enum is
        // numbered differently fails here instead of silently giving users another language.
        for (int value = 2; value <= 314; ++value) {
            QCOMPARE(QString::fromLatin1(NumberFormatLanguages::name(value)),
                     QString::fromLatin1(languages.valueToKey(value)));
        }
    }

    // Picking a language stores and applies it at once, whatever the dialog's outcome.
    void languageAppliesAtOnce()
    {
        {
            SettingsDialog dialog(nullptr);
            dialog.show();
            SettingsFixture::showRow(dialog, currencyRow);
            auto* combo = settingsChild<QComboBox>(&dialog, "comboLocalLanugage");
            QCOMPARE(combo->count(), 315);
            QCOMPARE(combo->itemText(42), QStringLiteral("German"));
            // Showing the page must not store a language by itself; the key appears only once the
            // index changes.
            QVERIFY(!storeBytes().contains("locale_lang_index"));
            combo->setCurrentIndex(42);
            QCOMPARE(onDisk("locale_lang_index"), QStringLiteral("42"));
            QCOMPARE(settingsChild<QLabel>(&dialog, "labelLocalMessage")->text(),
                     QStringLiteral("SAMPLE AMOUNT 12345678.32 WILL BE SHOWN AS 12.345.678,32 "));
            // The shared locale object is checked as well as the label, since a correct sample
            // text alone would not prove that the application's own formatting had changed.
            QCOMPARE(CAppContext::instance()->locale->decimalPoint(), QChar(','));
            Artifacts::saveScreenshot(&dialog, "currency");
            QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushClose"), Qt::LeftButton);
        }
        QCOMPARE(onDisk("locale_lang_index"), QStringLiteral("42"));
        // A second dialog has to find the choice in the store, as it shares no widgets with the
        // first.
        SettingsDialog again(nullptr);
        SettingsFixture::showRow(again, currencyRow);
        QCOMPARE(settingsChild<QComboBox>(&again, "comboLocalLanugage")->currentIndex(), 42);
    }

    // A sales screen open while the page is shown and changed, and the dialog
    // closed without saving: the screen still holds the application's locale
    // and enters the next item in the new format.
    void salesScreenFollowsTheLanguage()
    {
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        QVERIFY(PosFixture::addStock(PosFixture::stock("LAMP", "Lamp", 1, 10.0, 100)) > 0);
        auto screen = PosFixture::makeScreen({{"locale_lang_index", 1}});
        // This compares pointers, not formats: the screen must use the very locale object that the
        // application holds. The same check after the language change catches a screen left with
        // an outdated pointer.
        QCOMPARE(screen->locale, CAppContext::instance()->locale);
        {
            SettingsDialog dialog(screen.get());
            dialog.show();
            SettingsFixture::showRow(dialog, currencyRow);
            settingsChild<QComboBox>(&dialog, "comboLocalLanugage")->setCurrentIndex(42);
            QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushClose"), Qt::LeftButton);
        }
        QCOMPARE(screen->locale, CAppContext::instance()->locale);
        QCOMPARE(screen->locale->decimalPoint(), QChar(','));

        // The price is typed with a decimal comma, so it is only understood if the screen already
        // parses in the new format. Two items at 12,50 give the total of 25,00 checked below.
        PosFixture::setText(screen.get(), "lineSelectedSalePrice", "12,50");
        PosFixture::setText(screen.get(), "lineEditItems", "2");
        PosFixture::scan(screen.get(), "LAMP");
        QVERIFY2(screen->lastEntryAdded, qPrintable(PosFixture::statusText(screen.get())));
        // The database must hold the number 12.5, whatever decimal sign was typed. Reading 12,50
        // with the point format would not give this value.
        QCOMPARE(PosFixture::salesValue("SELECT SALE_PRICE FROM tbl_22 WHERE TRANSACTION_ID = ?", {screen->transactionId})
                     .toDouble(),
                 12.5);
        QCOMPARE(PosFixture::text(screen.get(), "lineEditTotal"), QStringLiteral("25,00"));
        // The screen is destroyed before the databases it worked with are closed.
        screen.reset();
        PosFixture::closeDatabases();
    }

    void indexOutOfRange()
    {
        SettingsFixture::store()->setValue("locale_lang_index", 400);
        // The capture starts before the dialog is built, so it also catches messages from the
        // construction.
        MessageCapture capture;
        SettingsDialog dialog(nullptr);
        SettingsFixture::showRow(dialog, currencyRow);
        QVERIFY(capture.messages().contains(QStringLiteral("Language Index found : 400")));
        QCOMPARE(settingsChild<QComboBox>(&dialog, "comboLocalLanugage")->currentIndex(), 0);
        // The page falls back to entry 0 on screen but leaves the stored 400 alone, so merely
        // looking at the page does not rewrite the setting.
        QCOMPARE(onDisk("locale_lang_index"), QStringLiteral("400"));
    }

    // What typed decimals store, and what is refused with nothing written.
    void decimals_data()
    {
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<QString>("finalDigits");
        QTest::addColumn<QString>("storedDecimals"); // empty: refused
        QTest::addColumn<QString>("storedFinal");
        // Negative or empty decimals are not refused but replaced by 2. The final digits get no
        // such fallback: negative, empty or non-numeric input there is refused, as the last three
        // rows show.
        QTest::newRow("negative") << "-1" << "1" << "2" << "1";
        QTest::newRow("empty") << "" << "2" << "2" << "2";
        // Final digits may not exceed the decimals, so 3 is brought down to 2. Lower values stay
        // as typed, as in the next row.
        QTest::newRow("final above") << "2" << "3" << "2" << "2";
        QTest::newRow("final below") << "2" << "1" << "2" << "1";
        QTest::newRow("none") << "0" << "0" << "0" << "0";
        QTest::newRow("six") << "6" << "4" << "6" << "4";
        QTest::newRow("final zero digits") << "3" << "0" << "3" << "0";
        QTest::newRow("letters") << "abc" << "2" << "" << "";
        // Six decimals are still accepted and seven are refused, so the upper limit lies between
        // these two rows.
        QTest::newRow("seven") << "7" << "2" << "" << "";
        QTest::newRow("huge") << "99999999" << "2" << "" << "";
        QTest::newRow("final negative") << "2" << "-3" << "" << "";
        QTest::newRow("final empty") << "2" << "" << "" << "";
        QTest::newRow("final letters") << "2" << "x" << "" << "";
    }

    void decimals()
    {
        QFETCH(QString, decimals);
        QFETCH(QString, finalDigits);
        QFETCH(QString, storedDecimals);
        QFETCH(QString, storedFinal);
        // No accepted row expects 4 decimals or 3 final digits, so a save that wrote nothing
        // cannot pass by finding the seeded values.
        SettingsFixture::store()->setValue("decimal_places", "4");
        SettingsFixture::store()->setValue("final_amount_precision", "3");
        SettingsFixture::store()->setValue("CURRENCY_SYMBOL", "Rs");
        {
            // The General page's keys first, so that a refusal changes nothing at all.
            SettingsDialog primer(nullptr);
            QTest::mouseClick(settingsChild<QPushButton>(&primer, "pushSave"), Qt::LeftButton);
        }
        const QByteArray before = storeBytes();

        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, currencyRow);
        settingsChild<QLineEdit>(&dialog, "lineEditDecimalPlaces")->setText(decimals);
        settingsChild<QLineEdit>(&dialog, "lineFinalAmountPrecision")->setText(finalDigits);
        // Another page is brought to the front before saving, so that a refusal has to switch back
        // to the currency page by itself for the index check below to hold.
        SettingsFixture::showRow(dialog, 0);
        if (storedDecimals.isEmpty()) {
            // An answer is queued only for the refused rows, because an accepted save opens no box
            // to use it up.
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        if (storedDecimals.isEmpty()) {
            QCOMPARE(answerer.last().title, QStringLiteral("Currency Settings"));
            QVERIFY(!dialog.saved);
            QCOMPARE(settingsChild<QStackedWidget>(&dialog, "pagesWidget")->currentIndex(), currencyRow);
            QCOMPARE(storeBytes(), before);
        } else {
            QVERIFY(dialog.saved);
            QCOMPARE(onDisk("decimal_places"), storedDecimals);
            QCOMPARE(onDisk("final_amount_precision"), storedFinal);
            // The field keeps what was typed even when something else was stored: "-1" stays
            // visible although 2 went to the file.
            QCOMPARE(settingsChild<QLineEdit>(&dialog, "lineEditDecimalPlaces")->text(), decimals);
        }
    }

    // The system's symbol when none is stored; a longer stored one saved whole;
    // a typed one at most four characters.
    void symbol()
    {
        {
            SettingsDialog dialog(nullptr);
            SettingsFixture::showRow(dialog, currencyRow);
            QCOMPARE(settingsChild<QLineEdit>(&dialog, "editCurrencySymbol")->text(), QStringLiteral("$"));
            // The suggested symbol is only displayed; looking at the page does not store it.
            QVERIFY(!storeBytes().contains("CURRENCY_SYMBOL"));
        }
        SettingsFixture::store()->setValue("CURRENCY_SYMBOL", "Rs.xyz");
        {
            SettingsDialog dialog(nullptr);
            dialog.show();
            SettingsFixture::showRow(dialog, currencyRow);
            // Six characters survive both loading and saving, so the limit of four must apply to
            // typing only. A limit that also cut text set by the program would shorten an existing
            // setting here.
            QCOMPARE(settingsChild<QLineEdit>(&dialog, "editCurrencySymbol")->text(), QStringLiteral("Rs.xyz"));
            QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
            QCOMPARE(onDisk("CURRENCY_SYMBOL"), QStringLiteral("Rs.xyz"));
        }
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, currencyRow);
        auto* edit = settingsChild<QLineEdit>(&dialog, "editCurrencySymbol");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Five keys go into the emptied field and the fifth, "$", is dropped.
        QTest::keyClicks(edit, "EURO$");
        QCOMPARE(edit->text(), QStringLiteral("EURO"));
    }
};

CORVALO_TEST_MAIN(TestSettingsCurrencyPage)
#include "tst_settings_currency_page.moc"
