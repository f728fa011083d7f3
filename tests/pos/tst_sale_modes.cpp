/*
 * Clicks the mode buttons of real sales screens and checks what follows in the screen's fields,
 * its captions and tabs, the settings file and the sale lines in the database. Each test builds
 * its own screens from chosen settings and rights, while the databases stay the same for the whole
 * run. The newest row of tbl_22 is therefore taken to be the line just scanned, and the count of
 * lines taxed at 12.5 holds only while no other test uses that rate. A modal prompt blocks the
 * click that opens it, so its answer is queued beforehand and awaited afterwards.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>

#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

// The mode toggles of the sales screen: invoice or receipt mode, return
// mode and the custom tax rate.
class TestSaleModes : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    static QPushButton* button(CPOS* screen, const char* name)
    {
        return screen->findChild<QPushButton*>(QLatin1String(name));
    }

    static QStringList tabs(CPOS* screen)
    {
        auto* tabWidget = screen->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        QStringList titles;
        for (int i = 0; i < tabWidget->count(); ++i) {
            titles << tabWidget->tabText(i);
        }
        return titles;
    }

    static QVariant lastLineValue(const char* column)
    {
        // A column name cannot be bound as a value, so it is put into the text; the highest ID is
        // the latest line of any sale.
        return PosFixture::salesValue(QStringLiteral("SELECT %1 FROM tbl_22 ORDER BY ID DESC LIMIT 1")
                                          .arg(QLatin1String(column)));
    }

    // Answers the rate prompt with `text`; `prefilled` gets what it showed.
    static void answerRate(ModalAnswerer& answerer, const QString& text, QString* prefilled)
    {
        // The function runs later, inside the prompt's own event loop. It copies the text but
        // keeps only a pointer for `prefilled`, so that string must live until waitUntilDone() has
        // returned.
        answerer.answerWith([text, prefilled](QWidget* prompt) {
            auto* value = prompt->findChild<QLineEdit*>(QStringLiteral("lineEditValue"));
            *prefilled = value->text();
            value->setText(text);
            prompt->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
        });
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        QVERIFY(PosFixture::addStock(PosFixture::stock("SOAP", "Soap", 1, 2.0, 400)) > 0);
        QVERIFY(PosFixture::addStock(PosFixture::stock("T10", "Shampoo", 1, 10.0, 400, 0, 10.0)) > 0);
    }

    void init() { CAppContext::instance()->mainWindow = &mainWindow; }

    void cleanupTestCase() { PosFixture::keepSqliteFiles(); }

    void modeSwitch()
    {
        // 0 stands for invoice mode and 1 for receipt mode, as the checks on both sides of the
        // click show.
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        QVERIFY(screen->invoiceMode);
        QVERIFY(button(screen.get(), "pushInvoiceMode")->isChecked());
        QCOMPARE(tabs(screen.get()),
                 (QStringList{"Product Buttons", "Invoice Details", "Pending"}));
        QCOMPARE(button(screen.get(), "pushInvoiceMode")->text(), QStringLiteral("INVOICE\nMODE"));
        Artifacts::saveScreenshot(screen.get(), QStringLiteral("invoice_mode"));

        button(screen.get(), "pushInvoiceMode")->click();
        QVERIFY(!screen->invoiceMode);
        // The file's own text is read, not a QSettings object, which could answer from values not
        // yet written. The copy is kept before the check, so a failing run leaves it to look at.
        const QByteArray conf = PosFixture::settingsFileText();
        QFile kept(Artifacts::artifactsDir() + QStringLiteral("/receipt_mode.conf"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write(conf);
        kept.close();
        // The leading line break ties the match to the start of a line, so a longer key that ends
        // in POS_MODE cannot pass for it.
        QVERIFY(conf.contains("\nPOS_MODE=1"));
        QCOMPARE(tabs(screen.get()),
                 (QStringList{"Product Buttons", "Receipt Details", "Pending Payments"}));
        QVERIFY(!button(screen.get(), "pushInvoiceSearch")->isEnabled());
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("labelPay")), QStringLiteral("SAVE"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("labelStatus")),
                 QStringLiteral("Receipt Mode is selected, and invoice mode disabled."));
        QCOMPARE(button(screen.get(), "pushInvoiceMode")->text(), QStringLiteral("RECEIPT\nMODE"));
        Artifacts::saveScreenshot(screen.get(), QStringLiteral("receipt_mode"));

        // Without the product buttons the details page comes first.
        auto bare = PosFixture::makeScreen({{"POS_MODE", 1}, {"show_pos_buttons", 0}});
        // This screen starts in receipt mode, so the click leads the other way and stores 0 again.
        button(bare.get(), "pushInvoiceMode")->click();
        QCOMPARE(tabs(bare.get()), (QStringList{"Invoice Details", "Pending Payments"}));
        QCOMPARE(PosFixture::settings()->value(QStringLiteral("POS_MODE")).toInt(), 0);
    }

    void failedSaveStopsSwitch()
    {
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        const QString id = screen->transactionId;
        QVERIFY(!id.isEmpty());
        // The unsaved note gives the switch something to save; without it the failing update might
        // never be tried.
        PosFixture::setText(screen.get(), QStringLiteral("textNotes"), QStringLiteral("changed"));
        QVERIFY(screen->saleModified);
        QVERIFY(PosFixture::failSaleUpdates(true));
        button(screen.get(), "pushInvoiceMode")->click();
        // Updates work again before the first check, because a failing QVERIFY leaves the function
        // at once and would pass the fault on to later tests.
        QVERIFY(PosFixture::failSaleUpdates(false));
        // The click itself has already unchecked the button, so the screen must have checked it
        // again after the failed save.
        QVERIFY(button(screen.get(), "pushInvoiceMode")->isChecked());
        QVERIFY(screen->invoiceMode);
        QCOMPARE(PosFixture::settings()->value(QStringLiteral("POS_MODE")).toInt(), 0);
        QCOMPARE(screen->transactionId, id);
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("textNotes")), QStringLiteral("changed"));
    }

    void returnMode()
    {
        {
            // The two screens differ in right 18 only: without it the click ends in a message and
            // an unchecked button, with it return mode comes on.
            auto screen = PosFixture::makeScreen({}, {3});
            ModalAnswerer answerer;
            answerer.answerMessageBox(QMessageBox::Ok);
            button(screen.get(), "checkReturnMode")->click();
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Permission"));
            QVERIFY(!button(screen.get(), "checkReturnMode")->isChecked());
        }
        auto screen = PosFixture::makeScreen({}, {3, 18});
        button(screen.get(), "checkReturnMode")->click();
        QVERIFY(button(screen.get(), "checkReturnMode")->isChecked());
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("System is now in items return mode"));
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QCOMPARE(lastLineValue("RETURNED").toInt(), 1);
    }

    void customRate()
    {
        // A decimal-comma locale, in place before the screen is built.
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
        *CAppContext::instance()->locale = QLocale(QLocale::German, QLocale::Germany);
        auto screen = std::make_unique<CPOS>(nullptr);
        QPushButton* rate = button(screen.get(), "push_tax_rate");
        ModalAnswerer answerer;
        QString prefilled;

        answerRate(answerer, QStringLiteral("12,5"), &prefilled);
        rate->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(prefilled, QStringLiteral("0.0"));
        QVERIFY(rate->isChecked());
        // The screen reads 12,5 with the German comma and shows the rate with three decimals,
        // while customTaxRate holds the number 12.5 and the prompt's 0.0 keeps its dot.
        QCOMPARE(rate->text(), QStringLiteral("12,500"));
        QCOMPARE(screen->customTaxRate, 12.5);
        PosFixture::scan(screen.get(), QStringLiteral("T10"));
        QCOMPARE(lastLineValue("TAX_RATE").toDouble(), 12.5);

        // A new sale keeps the rate while the button stays checked.
        button(screen.get(), "pushNew")->click();
        QVERIFY(rate->isChecked());
        PosFixture::scan(screen.get(), QStringLiteral("T10"));
        QCOMPARE(lastLineValue("TAX_RATE").toDouble(), 12.5);
        // One line from each of the two sales, which shows that the first kept its rate as well.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TAX_RATE = 12.5")).toInt(),
                 2);

        // Off, then on again: asked again, pre-filled; a text that is no rate is refused.
        rate->click();
        QVERIFY(!rate->isChecked());
        QCOMPARE(rate->text(), QStringLiteral("CUSTOM\nRATE"));
        QCOMPARE(screen->customTaxRate, 0.0);
        // Both prompts are expected to show 0.0, so without clearing, the second check could pass
        // on the first prompt's text.
        prefilled.clear();
        answerRate(answerer, QStringLiteral("abc"), &prefilled);
        rate->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(prefilled, QStringLiteral("0.0"));
        // The click had checked the button; the refusal has to uncheck it and leave the rate at
        // zero.
        QVERIFY(!rate->isChecked());
        QCOMPARE(rate->text(), QStringLiteral("CUSTOM\nRATE"));
        QCOMPARE(screen->customTaxRate, 0.0);
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Custom tax rate is not valid."));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        answerer.writeTranscript();
        screen.reset();
        PosFixture::resetSettings();
    }
};

CORVALO_TEST_MAIN(TestSaleModes)
#include "tst_sale_modes.moc"
