/*
 * Drives the quick-pay dialog by mouse clicks and compares its boxes with what lands in the
 * settings file. Each test builds its own dialog on settings that init() has just reset, changes
 * boxes or stored keys, and presses Save through one helper that also answers the message box. The
 * ModalAnswerer is shared by all tests, so its records pile up and its failures are checked once
 * at the end. The last test carries a stored amount on into a sales screen and down to the sales
 * database.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "QuickpayShorcuts.h"
#include "RecordingMainWindow.h"
#include "SettingsFile.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>

#include <memory>
#include <QApplication>
#include <QByteArray>
#include <QLatin1Char>
#include <QLatin1String>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

using Amounts = QMap<int, QString>;

// The quick-pay amounts dialog: the nine amounts of Ctrl+1 ... Ctrl+9, checked
// in the application locale, stored as typed and paid by a later screen.
class TestQuickpayDialog : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;

    // Looks the box up by object name, so n = 3 finds lineEdit_3. findChild gives null for a name
    // that does not exist, and callers use the result at once, so n has to stay within 1 to 9.
    static QLineEdit* box(QuickpayShorcuts& dialog, int n)
    {
        return dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_%1").arg(n));
    }

    // The list starts with box 1 at index 0, the same order storedAmounts() uses, so both can be
    // held against one list of literals.
    static QStringList boxTexts(QuickpayShorcuts& dialog)
    {
        QStringList texts;
        for (int n = 1; n <= 9; ++n) {
            texts << box(dialog, n)->text();
        }
        return texts;
    }

    // Reads the settings instead of the dialog, so it shows what Save really wrote. The keys are
    // spelled out in shortcut order because their names end in words, not digits.
    static QStringList storedAmounts()
    {
        QStringList amounts;
        for (const char* key : {"ctrl_plus_one", "ctrl_plus_two", "ctrl_plus_three", "ctrl_plus_four",
                                "ctrl_plus_five", "ctrl_plus_six", "ctrl_plus_seven", "ctrl_plus_eight",
                                "ctrl_plus_nine"}) {
            amounts << storedSetting(QLatin1String(key));
        }
        return amounts;
    }

    // Presses Save; the message box that follows is answered and recorded.
    ModalRecord save(QuickpayShorcuts& dialog)
    {
        // The answer is queued before the click, because a modal box opened by the click would
        // keep mouseClick from returning until someone closes it.
        answerer.answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pushSave")), Qt::LeftButton);
        // QVERIFY leaves its function with a plain return, which does not compile in one that
        // returns a value. A missing answer is therefore only logged here, and the callers' checks
        // of title and text have to catch it.
        if (!answerer.waitUntilDone()) {
            qWarning("message box not answered");
        }
        return answerer.last();
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        // Only decimalCommaLocale() sells this pen. Its price of 10 differs from the 2.5 paid
        // there, so the paid amount cannot be mistaken for the price.
        PosFixture::Stock pen;
        pen.code = QStringLiteral("PEN");
        pen.name = QStringLiteral("Pen");
        pen.price = 10.0;
        pen.quantity = 100;
        QVERIFY(PosFixture::addStock(pen) > 0);
    }

    // Qt Test runs this before every test function and every data row. Without it the 7.5 that
    // opening() stores for Ctrl+2 would still be there when decimalCommaLocale() expects the
    // default 2.
    void init()
    {
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
    }

    void cleanupTestCase()
    {
        // Written before the check, since a failing QVERIFY2 returns at once and the transcript
        // would then be missing just when it is needed.
        answerer.writeTranscript();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join(QStringLiteral("; "))));
    }

    void opening()
    {
        {
            QuickpayShorcuts dialog(&mainWindow);
            QVERIFY(PosFixture::showActive(&dialog));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Quick Pay Settings"));
            QCOMPARE(dialog.size(), QSize(482, 458));
            QVERIFY(!dialog.isMaximized());
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_12"))->text(),
                     QStringLiteral("Quick Pay Settings for Point of Sale"));
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lablelAmount"))->text(),
                     QStringLiteral("Paid Amount in $"));
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_11"))->text(), QStringLiteral("Ctrl + 9"));
            QCOMPARE(boxTexts(dialog),
                     (QStringList{"1", "2", "5", "10", "20", "50", "100", "500", "1000"}));
            Artifacts::saveScreenshot(&dialog, QStringLiteral("quickpay"));

            // Save without a change stores the defaults; the dialog stays open.
            const ModalRecord saved = save(dialog);
            QCOMPARE(saved.title, QStringLiteral("Save"));
            QCOMPARE(saved.text, QStringLiteral("Shortcuts saved successfully."));
            QVERIFY(dialog.isVisible());
            QCOMPARE(storedAmounts(), (QStringList{"1", "2", "5", "10", "20", "50", "100", "500", "1000"}));
            // Counts the prefix in the raw file, which also catches a tenth or doubled key that
            // storedAmounts() would not notice.
            QCOMPARE(settingsFileText().count(QStringLiteral("ctrl_plus_")), 9);
            Artifacts::keep(TestEnvironment::settingsFile(), QStringLiteral("CorvaloDesk.conf"));

            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pushClose")), Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
        }

        // Stored amounts and the currency symbol.
        PosFixture::setSetting(QStringLiteral("CURRENCY_SYMBOL"), QStringLiteral("€"));
        PosFixture::setSetting(QStringLiteral("ctrl_plus_two"), QStringLiteral("7.5"));
        // Built after both settings were changed and never shown, so the symbol and the stored
        // amount must already be in place when the constructor returns.
        QuickpayShorcuts dialog(&mainWindow);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lablelAmount"))->text(),
                 QStringLiteral("Paid Amount in €"));
        QCOMPARE(box(dialog, 2)->text(), QStringLiteral("7.5"));
    }

    // The first invalid box gets one warning and the focus; nothing is stored.
    void invalidAmounts_data()
    {
        QTest::addColumn<Amounts>("typed");
        QTest::addColumn<int>("focused");

        // With two bad boxes the lower number must win: one warning, and the focus on box 3, not
        // 7.
        QTest::newRow("x in boxes 3 and 7") << Amounts{{3, "x"}, {7, "x"}} << 3;
        QTest::newRow("empty box 5") << Amounts{{5, ""}} << 5;
        QTest::newRow("blank box 9") << Amounts{{9, " "}} << 9;
        // Box 4 holds a valid 4 here while 12 is stored for it, so a Save that wrote the good
        // boxes in spite of the bad one would be caught.
        QTest::newRow("two points in box 1") << Amounts{{1, "1.2.3"}, {4, "4"}} << 1;
    }

    void invalidAmounts()
    {
        QFETCH(Amounts, typed);
        QFETCH(int, focused);

        PosFixture::setSetting(QStringLiteral("ctrl_plus_four"), QStringLiteral("12"));
        // Taken after the 12 is stored, so the later comparison covers only what Save does to the
        // file.
        const QByteArray before = settingsFileBytes();

        QuickpayShorcuts dialog(&mainWindow);
        QVERIFY(PosFixture::showActive(&dialog));
        // setText does not refuse text that a validator would reject, so the bad amounts reach
        // Save whatever the keyboard would allow.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
            box(dialog, it.key())->setText(it.value());
        }
        // The shared answerer still holds the boxes of earlier tests and rows, so only the growth
        // by exactly one shows that a single warning came up.
        const int seen = answerer.records().size();
        const ModalRecord warning = save(dialog);
        QCOMPARE(answerer.records().size(), seen + 1);
        QCOMPARE(warning.title, QStringLiteral("Error"));
        QCOMPARE(warning.text, QStringLiteral("Amount is not valid."));
        QVERIFY(dialog.isVisible());
        // focusWidget() belongs to the active window, and the message box had taken that role. The
        // dialog is made active again, and the check below retries because activation can arrive
        // later.
        QApplication::setActiveWindow(&dialog);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box(dialog, focused)));
        QCOMPARE(settingsFileBytes(), before);
        QCOMPARE(storedSetting(QStringLiteral("ctrl_plus_four")), QStringLiteral("12"));
    }

    // Under a decimal-comma locale an amount is typed and stored with the
    // comma, and a screen built afterwards pays it with Ctrl+3.
    void decimalCommaLocale()
    {
        PosFixture::setSetting(QStringLiteral("locale_lang_index"), int(QLocale::German));
        // Storing the index alone does not change the locale already loaded; the check below makes
        // sure the comma is in force before any amount is typed.
        CAppContext::instance()->reloadLocale();
        QCOMPARE(CAppContext::instance()->locale->decimalPoint(), QLatin1Char(','));

        {
            QuickpayShorcuts dialog(&mainWindow);
            QVERIFY(PosFixture::showActive(&dialog));
            box(dialog, 3)->setText(QStringLiteral("2,5"));
            // A negative amount and zero are accepted as valid numbers and stored as typed.
            box(dialog, 8)->setText(QStringLiteral("-3"));
            box(dialog, 9)->setText(QStringLiteral("0"));
            const ModalRecord saved = save(dialog);
            QCOMPARE(saved.title, QStringLiteral("Save"));
            QCOMPARE(saved.text, QStringLiteral("Shortcuts saved successfully."));
        }
        QCOMPARE(storedAmounts(), (QStringList{"1", "2", "2,5", "10", "20", "50", "100", "-3", "0"}));
        const QString file = settingsFileText();
        // QSettings separates list items in an INI file by commas and so quotes a string that
        // contains one; the check takes either form.
        QVERIFY2(file.contains(QStringLiteral("ctrl_plus_three=\"2,5\"")) || file.contains("ctrl_plus_three=2,5"),
                 qPrintable(file));
        Artifacts::keep(TestEnvironment::settingsFile(), QStringLiteral("CorvaloDesk.conf"));

        // A sales screen built afterwards, on the stored settings.
        auto screen = std::make_unique<CPOS>(nullptr);
        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(screen.get()));
        PosFixture::scan(screen.get(), QStringLiteral("PEN"));
        // An empty id would mean that the scan started no sale, leaving nothing to pay and no row
        // for the query below.
        QVERIFY(!screen->transactionId.isEmpty());
        QTest::keyClick(screen->findChild<QWidget*>(QStringLiteral("lineEditBarCode")), Qt::Key_3,
                        Qt::ControlModifier);
        // The box shows the amount in the locale's form, 2,5, while the database must hold the
        // number 2.5.
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditPaid")), QStringLiteral("2,5"));
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT PAID FROM tbl_21 WHERE ID = ?"),
                                        {screen->transactionId})
                     .toDouble(),
                 2.5);
        screen.reset();

        // init() resets the settings but not the loaded locale, so the German one is dropped here.
        // The reset comes first because reloadLocale() works from the stored index.
        PosFixture::resetSettings();
        CAppContext::instance()->reloadLocale();
        PosFixture::keepSqliteFiles();
    }
};

CORVALO_TEST_MAIN(TestQuickpayDialog)
#include "tst_quickpay_dialog.moc"
