/*
 * Follows the customer of a sale from the customer button to the stored sale record and back to no
 * customer. A picker double, registered under customer_picker, stands in for the customer table's
 * dialog: it hands back whatever pickerSelection holds and closes itself. Tests therefore set
 * pickerSelection before they press the button, then read the counters the double leaves behind.
 * The database is filled once and shared, while the double and its counters are renewed before
 * each case.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "NumberPad.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <memory>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The customer of the sale: the customer button with the customer table's
// picker, the details it fills, the discount it brings and what the sale stores.
class TestCustomerSelection : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // What the picker double hands back, and whether the number pad sat on it.
    QVariant pickerSelection;
    bool padOverPicker = false;
    // Tells a picker that opened once from one that did not open at all.
    int pickerRuns = 0;

    void registerPicker()
    {
        // The factory captures this, so it must not stay registered after the test object is gone;
        // cleanupTestCase takes it out.
        DialogRegistry::instance().registerFactory(
            QStringLiteral("customer_picker"), [this](QWidget* parent, const QVariant&) -> QDialog* {
                auto* picker = new QDialog(parent);
                // The choice is copied into the dialog when it is made. Changing pickerSelection
                // while the picker is open has no effect on that picker.
                picker->setProperty("selection", pickerSelection);
                QPointer<QDialog> guard(picker);
                CPOS* screen = qobject_cast<CPOS*>(parent);
                // The timer fires only when an event loop runs, so the double acts after the
                // factory has returned the dialog. With picker as context the call is dropped if
                // the dialog is deleted first.
                QTimer::singleShot(0, picker, [this, guard, screen] {
                    ++pickerRuns;
                    // Must be read before accept(): once the picker has closed, the pad is
                    // expected back on the screen, as chosenCustomer checks.
                    padOverPicker = screen && screen->numberPad && screen->numberPad->parentWidget() == guard.data();
                    guard->accept();
                });
                return picker;
            });
    }

    // The same customer that initTestCase stores as number 17, in the form the picker returns it.
    // Both have to change together.
    static QVariantMap nadia()
    {
        return {{"id", "17"},
                {"name", "Nadia Brook"},
                {"address", "4 Elm Road"},
                {"email", "nadia@example.com"},
                {"contact", "555-0117"},
                {"discount", 5.0}};
    }

    static QPushButton* customerButton(CPOS* screen)
    {
        return screen->findChild<QPushButton*>(QStringLiteral("pushCustomers"));
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        QVERIFY(PosFixture::addStock(PosFixture::stock("SOAP", "Soap", 1, 2.0, 40)) > 0);
        QVERIFY(PosFixture::addCustomer(17, QStringLiteral("Nadia Brook"), 5.0, QStringLiteral("nadia@example.com"),
                                        QStringLiteral("4 Elm Road"), QStringLiteral("555-0117")));
    }

    void init()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        pickerRuns = 0;
        padOverPicker = false;
        // Needed before each case, because noChoice removes the factory for one of its rows and
        // the next test would find no picker.
        registerPicker();
    }

    void cleanupTestCase()
    {
        // Registering nullptr leaves the name without a picker, which noChoice uses as well.
        DialogRegistry::instance().registerFactory(QStringLiteral("customer_picker"), nullptr);
        PosFixture::keepSqliteFiles();
    }

    // Each mode has its own label and boxes. The box names must keep the order name, e-mail,
    // contact, address, because chosenCustomer matches them with the expected texts by index.
    void chosenCustomer_data()
    {
        QTest::addColumn<int>("posMode");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("boxes"); // name, e-mail, contact, address
        QTest::newRow("invoice") << 0 << "label_invoice_customer_notification"
                                 << QStringList{"lineShipName", "lineCustomerEmailInvoice", "lineShipContact",
                                                "textShipAddress"};
        QTest::newRow("receipt") << 1 << "label_receipt_customer_notification"
                                 << QStringList{"lineCustomerName", "lineCustomerEmail", "lineCustomerContact",
                                                "textCustomerAddress"};
    }

    void chosenCustomer()
    {
        QFETCH(int, posMode);
        QFETCH(QString, label);
        QFETCH(QStringList, boxes);
        pickerSelection = nadia();
        auto screen = PosFixture::makeScreen({{"POS_MODE", posMode}});
        // The pad has to be open before the button is pressed, or there would be none to move onto
        // the picker.
        screen->showNumberPad(nullptr);
        customerButton(screen.get())->click();
        // Checked with no wait in between, so the click must not return until the picker has
        // opened and closed.
        QCOMPARE(pickerRuns, 1);
        QVERIFY(padOverPicker);
        QVERIFY(screen->numberPad && screen->numberPad->parentWidget() == screen.get());

        QVERIFY(customerButton(screen.get())->isChecked());
        QCOMPARE(screen->customerId, QStringLiteral("17"));
        QCOMPARE(PosFixture::text(screen.get(), label), QStringLiteral("SELECTED AT DISCOUNT RATE 5.00%"));
        QVERIFY(screen->findChild<QLabel*>(label)->styleSheet().contains(QStringLiteral("green")));
        const QStringList expected{"Nadia Brook", "nadia@example.com", "555-0117", "4 Elm Road"};
        for (int i = 0; i < boxes.size(); ++i) {
            QCOMPARE(PosFixture::text(screen.get(), boxes.at(i)), expected.at(i));
        }
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Selected customer : Nadia Brook"));
        Artifacts::saveScreenshot(screen.get(), QStringLiteral("customer_selected"));

        // The next item takes the customer's discount; the sale stores the customer.
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        // SOAP costs 2.0 and the rate is 5 percent, so the line's discount is an amount of 0.1.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT DISCOUNT FROM tbl_22 ORDER BY ID DESC LIMIT 1"))
                     .toDouble(),
                 0.1);
        // The ID is kept before paying, so the query below does not depend on what payment does to
        // transactionId.
        const QString saleId = screen->transactionId;
        screen->findChild<QPushButton*>(QStringLiteral("pushButtonPay"))->click();
        const QList<QVariantList> rows = PosFixture::salesRows(
            QStringLiteral("SELECT CUSTOMER_ID, CUSTOMER FROM tbl_21 WHERE ID = ?"), {saleId});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(0).toString(), QStringLiteral("17"));
        QCOMPARE(rows.first().value(1).toString(), QStringLiteral("Nadia Brook"));

        // Releasing the button drops the customer and empties the boxes.
        customerButton(screen.get())->click();
        QVERIFY(!customerButton(screen.get())->isChecked());
        QVERIFY(screen->customerId.isEmpty());
        // The rate has to return to 0 along with the ID, or later items would still get the old
        // customer's discount.
        QCOMPARE(screen->customerDiscount, 0.0f);
        for (const QString& box : boxes) {
            QVERIFY2(PosFixture::text(screen.get(), box).isEmpty(), qPrintable(box));
        }
        QCOMPARE(PosFixture::text(screen.get(), label), QStringLiteral("NO CUSTOMER SELECTED"));
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Customer deselected."));
        // The pad may already be gone, so numberPad is tested before the raw pointer is deleted.
        if (screen->numberPad) {
            delete screen->numberPad.data();
        }
    }

    void noChoice_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::newRow("picker closed without a choice") << true;
        QTest::newRow("no picker registered") << false;
    }

    void noChoice()
    {
        QFETCH(bool, registered);
        // An invalid QVariant stands for no choice. The double still calls accept(), so it is the
        // empty selection, not the dialog's result, that must count as no customer.
        pickerSelection = QVariant();
        if (!registered) {
            DialogRegistry::instance().registerFactory(QStringLiteral("customer_picker"), nullptr);
        }
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        // Text typed by hand into the name box must be cleared too: ending without a choice counts
        // as deselecting, even though no customer was selected before.
        PosFixture::setText(screen.get(), QStringLiteral("lineShipName"), QStringLiteral("typed"));
        QVERIFY(customerButton(screen.get())->isEnabled());
        customerButton(screen.get())->click();
        QCOMPARE(pickerRuns, registered ? 1 : 0);
        QVERIFY(!customerButton(screen.get())->isChecked());
        QVERIFY(screen->customerId.isEmpty());
        QVERIFY(PosFixture::text(screen.get(), QStringLiteral("lineShipName")).isEmpty());
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Customer deselected."));
    }

    void chosenBeforeTheSale()
    {
        // A customer chosen with no sale open goes with the sale the next item starts.
        pickerSelection = nadia();
        auto screen = PosFixture::makeScreen();
        // The case only means something with no sale open. The customer has to wait on the screen
        // until the scan below starts one.
        QVERIFY(screen->transactionId.isEmpty());
        customerButton(screen.get())->click();
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QVERIFY(!screen->transactionId.isEmpty());
        screen->findChild<QPushButton*>(QStringLiteral("pushButtonPay"))->click();
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT CUSTOMER_ID FROM tbl_21 WHERE ID = ?"),
                                        {screen->transactionId})
                     .toString(),
                 QStringLiteral("17"));

        // Code that presses the button itself opens no picker.
        customerButton(screen.get())->setChecked(false);
        // The flag is raised only around the press made by code. Left up, it would keep the picker
        // from opening at a real click.
        screen->suppressCustomerPicker = true;
        customerButton(screen.get())->setChecked(true);
        screen->suppressCustomerPicker = false;
        // Still 1 from the click at the start, so neither the release nor the press by code opened
        // a picker.
        QCOMPARE(pickerRuns, 1);
    }
};

CORVALO_TEST_MAIN(TestCustomerSelection)
#include "tst_customer_selection.moc"
