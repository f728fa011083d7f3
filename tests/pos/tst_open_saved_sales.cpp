/*
 * Saves six sales through real sales screens once, in initTestCase, and keeps their IDs; the tests
 * then open those sales on new screens and check fields, status texts and the modified flag. Two
 * dialog factories stand in for the customer and sale pickers: they hand back a prepared selection
 * and close themselves. The same tests run on SQLite or on a MySQL server, depending on a choice
 * made at startup. The saved rows are shared by the tests, so a change that one of them saves is
 * seen by those that run after it.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Fixed before main runs, so setup and cleanup are bound to take the same branch.
static const bool onServer = MysqlTestServer::selected();

// Saved invoices and receipts brought back onto the sales screen: the
// loaders, the Search buttons with the sales-list picker and the main
// window's request.
class TestOpenSavedSales : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Both schema names stay empty on SQLite.
    QString inventorySchema;
    QString salesSchema;
    // Sales made in initTestCase.
    QString paypalInvoice;
    QString otherInvoice;
    QString customerInvoice;
    // Belongs to customer 18, whose row is deleted once the sale has been saved.
    QString deletedCustomerInvoice;
    QString lenaReceipt;
    QString customerReceipt;
    // The sale-picker double's pick and its runs.
    QString pick;
    // Set back to zero before each test, unlike pickerFilter, which keeps the value of the last
    // run.
    int pickerRuns = 0;
    int pickerFilter = 0;

    // Read when the customer picker is created, so it must be filled before the Customers button
    // is clicked.
    QVariantMap customerPick;

    // The caller may process events before it runs the dialog.
    static void closeWhenShown(QDialog* dialog)
    {
        // The dialog is the timer's parent, so the polling ends when the dialog is destroyed.
        auto* timer = new QTimer(dialog);
        QObject::connect(timer, &QTimer::timeout, dialog, [dialog] {
            if (dialog->isVisible()) {
                dialog->accept();
            }
        });
        timer->start(10);
    }

    // The two factories work differently. The customer picker is a new dialog under the given
    // parent, while the sale picker fills the dialog it is given and returns that same one. Both
    // capture this object, so they must be unregistered before it goes away.
    void registerPickers()
    {
        DialogRegistry::instance().registerFactory(
            QStringLiteral("customer_picker"), [this](QWidget* parent, const QVariant&) -> QDialog* {
                auto* picker = new QDialog(parent);
                picker->setProperty("selection", customerPick);
                closeWhenShown(picker);
                return picker;
            });
        DialogRegistry::instance().registerFactory(
            QStringLiteral("sale_picker"), [this](QWidget* host, const QVariant& filter) -> QDialog* {
                // The host has to be a dialog that already has a layout, since the page is added
                // to that layout.
                auto* dialog = qobject_cast<QDialog*>(host);
                ++pickerRuns;
                pickerFilter = filter.toInt();
                auto* page = new QWidget(dialog);
                dialog->layout()->addWidget(page);
                // Takes pick as it stands when the picker opens, so a test sets pick first and
                // clicks Search afterwards.
                dialog->setProperty("selection", pick);
                closeWhenShown(dialog);
                return dialog;
            });
    }

    // A sale saved from a screen in its mode; returns its ID.
    QString saveSale(bool invoice, const QString& customerId, const QString& receiver = QString())
    {
        auto screen = PosFixture::makeScreen({{"POS_MODE", invoice ? 0 : 1}});
        if (!customerId.isEmpty()) {
            // Name and discount are the same for every ID. Customer 18 is stored with 2.0, yet its
            // sale is made at 5 percent and also totals 3.80.
            customerPick = {{"id", customerId}, {"name", "Nadia Brook"}, {"discount", 5.0}};
            button(screen.get(), "pushCustomers")->click();
        }
        if (!receiver.isEmpty()) {
            PosFixture::setText(screen.get(), QStringLiteral("lineCustomerName"), receiver);
        }
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        // The ID is read after this click, when the sale has been saved.
        button(screen.get(), "pushButtonPay")->click();
        return screen->transactionId;
    }

    static QPushButton* button(CPOS* screen, const char* name)
    {
        return screen->findChild<QPushButton*>(QLatin1String(name));
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
            inventorySchema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_opensale_inv"));
            salesSchema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_opensale_sales"));
            QVERIFY(PosFixture::createMysqlDatabases(inventorySchema, salesSchema));
        } else {
            QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        }
        // Stock and customers must be there before the first saveSale, which scans SOAP and picks
        // customers by ID.
        QVERIFY(PosFixture::addStock(PosFixture::stock("SOAP", "Soap", 1, 2.0, 400)) > 0);
        QVERIFY(PosFixture::addCustomer(17, QStringLiteral("Nadia Brook"), 5.0, QStringLiteral("nadia@example.com"),
                                        QStringLiteral("4 Elm Road"), QStringLiteral("555-0117")));
        QVERIFY(PosFixture::addCustomer(18, QStringLiteral("Gone Away"), 2.0));
        // Needed here as well as in init, because init first runs after this function and the
        // customer sales below already open the picker.
        registerPickers();

        paypalInvoice = saveSale(true, QString());
        otherInvoice = saveSale(true, QString());
        customerInvoice = saveSale(true, QStringLiteral("17"));
        deletedCustomerInvoice = saveSale(true, QStringLiteral("18"));
        lenaReceipt = saveSale(false, QString(), QStringLiteral("Lena Hart"));
        customerReceipt = saveSale(false, QStringLiteral("17"));
        for (const QString& id : {paypalInvoice, otherInvoice, customerInvoice, deletedCustomerInvoice, lenaReceipt,
                                  customerReceipt}) {
            QVERIFY(!id.isEmpty());
        }
        // Writes the payment types straight into the table, so that the loader meets values the
        // screen did not save: "PAYPAL" has to come up as "PayPal" and an empty one as "OTHER".
        PosFixture::salesRows(QStringLiteral("UPDATE tbl_21 SET PAYMENT_TYPE = 'PAYPAL' WHERE ID = ?"),
                              {paypalInvoice.toLongLong()});
        PosFixture::salesRows(QStringLiteral("UPDATE tbl_21 SET PAYMENT_TYPE = '' WHERE ID = ?"),
                              {otherInvoice.toLongLong()});
        // Done after the sale was saved, which leaves a sale whose customer no longer exists.
        PosFixture::inventoryRows(QStringLiteral("DELETE FROM tbl_7 WHERE ID = 18"));
    }

    void init()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        pickerRuns = 0;
        // Restores the sale picker for the tests that follow searchNeedsPickerAndPermission, which
        // removes it.
        registerPickers();
    }

    void cleanupTestCase()
    {
        // The factories hold a pointer to this test object, so they are replaced before it is
        // destroyed.
        DialogRegistry::instance().registerFactory(QStringLiteral("customer_picker"), nullptr);
        DialogRegistry::instance().registerFactory(QStringLiteral("sale_picker"), nullptr);
        if (onServer) {
            // The connections are closed before the schemas under them are dropped.
            PosFixture::closeDatabases();
            // Still empty if setup stopped before the names were made; there is nothing to drop
            // then.
            if (!salesSchema.isEmpty()) {
                MysqlTestServer::dropSchemas({inventorySchema, salesSchema});
            }
        } else {
            PosFixture::keepSqliteFiles();
        }
    }

    void loadedInvoices_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("paymentType");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("customerId");
        QTest::addColumn<QString>("total");
        QTest::newRow("stored PAYPAL") << "paypal" << "PayPal" << "NO CUSTOMER SELECTED" << "" << "4.00";
        QTest::newRow("empty payment type") << "other" << "OTHER" << "NO CUSTOMER SELECTED" << "" << "4.00";
        // 4.00 less 5 percent is 3.80.
        QTest::newRow("with a customer") << "customer" << "CASH" << "SELECTED AT DISCOUNT RATE 5.00%" << "17"
                                         << "3.80";
        // The customer is gone from the screen, but the total stays at the 3.80 that was saved and
        // does not go back to 4.00.
        QTest::newRow("customer since deleted") << "deleted" << "CASH" << "NO CUSTOMER SELECTED" << "" << "3.80";
    }

    void loadedInvoices()
    {
        QFETCH(QString, which);
        QFETCH(QString, paymentType);
        QFETCH(QString, label);
        QFETCH(QString, customerId);
        QFETCH(QString, total);
        // Any key other than the first three falls through to the invoice of the deleted customer.
        const QString id = which == "paypal" ? paypalInvoice
                           : which == "other" ? otherInvoice
                           : which == "customer" ? customerInvoice
                                                 : deletedCustomerInvoice;
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        screen->openInvoice(id);
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Invoice opened"));
        QCOMPARE(screen->transactionId, id);
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineInvoiceNumber")), id);
        QCOMPARE(screen->findChild<QComboBox*>(QStringLiteral("comboPaymentType"))->currentText(), paymentType);
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("label_invoice_customer_notification")), label);
        QCOMPARE(screen->customerId, customerId);
        // The button has to mirror customerId: pressed with a customer, released without one.
        QCOMPARE(button(screen.get(), "pushCustomers")->isChecked(), !customerId.isEmpty());
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTotal")), total);
        QCOMPARE(screen->grandTotal, total.toDouble());
        // The two scans of SOAP come back as two entries.
        QCOMPARE(int(screen->itemIndexes.size()), 2);
        const QDateTime stamp = screen->findChild<QDateTimeEdit*>(QStringLiteral("dateTimeInvoiceTimeStamp"))->dateTime();
        // An untouched QDateTimeEdit shows the first day of 2000, which is valid. Asking for a
        // later year proves that the stamp was loaded.
        QVERIFY2(stamp.isValid() && stamp.date().year() > 2000, qPrintable(stamp.toString()));

        // Nothing changed by the loading.
        button(screen.get(), "pushButtonPay")->click();
        // Loading fills the same widgets that a user edits. If that marked the sale as modified,
        // Pay would try to save it again instead of giving this message.
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Nothing changed and already saved."));
    }

    // Opens a good receipt first, so that the refusals have something to destroy. Each loader is
    // then given the other kind of sale, and the receipt loader also gets an unknown number, a
    // text that is no number and an empty ID.
    void refusedIds()
    {
        auto screen = PosFixture::makeScreen({{"POS_MODE", 1}});
        screen->openReceipt(customerReceipt);
        QCOMPARE(screen->transactionId, customerReceipt);

        screen->openInvoice(lenaReceipt);
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("This is not a valid invoice."));
        screen->openReceipt(paypalInvoice);
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("This is not a valid receipt, but an invoice."));
        for (const QString& bad : {QStringLiteral("999999"), QStringLiteral("12a"), QString()}) {
            screen->openReceipt(bad);
            QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("This is not a valid receipt."));
            // A refused ID leaves the open receipt in place, both in the screen's state and in its
            // number box.
            QCOMPARE(screen->transactionId, customerReceipt);
            QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineReceiptNumber")), customerReceipt);
        }
    }

    // The receiver's name was typed by hand and belongs to no customer. Opening such a receipt
    // after one with a customer must clear the customer but still show the stored name.
    void receiverTextKept()
    {
        // The previous sale leaves the customer button pressed.
        auto screen = PosFixture::makeScreen({{"POS_MODE", 1}});
        screen->openReceipt(customerReceipt);
        QVERIFY(button(screen.get(), "pushCustomers")->isChecked());
        screen->openReceipt(lenaReceipt);
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Sales receipt has been opened."));
        QVERIFY(!button(screen.get(), "pushCustomers")->isChecked());
        QVERIFY(screen->customerId.isEmpty());
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineCustomerName")), QStringLiteral("Lena Hart"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("label_receipt_customer_notification")),
                 QStringLiteral("NO CUSTOMER SELECTED"));

        PosFixture::setText(screen.get(), QStringLiteral("textReceiptNotes"), QStringLiteral("checked"));
        // Pay saves an opened sale only when this flag is set, so the edit above has to raise it.
        QVERIFY(screen->saleModified);
        button(screen.get(), "pushButtonPay")->click();
        // Searching by name checks two things: the name survived the save, and exactly one row
        // carries it, so the receipt was updated and not stored a second time.
        const QList<QVariantList> rows = PosFixture::salesRows(
            QStringLiteral("SELECT SHIP_NAME, NOTES FROM tbl_21 WHERE SHIP_NAME = 'Lena Hart'"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(1).toString(), QStringLiteral("checked"));
    }

    void searchThroughPicker()
    {
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        QVERIFY(button(screen.get(), "pushInvoiceSearch")->isEnabled());
        pick = customerInvoice;
        button(screen.get(), "pushInvoiceSearch")->click();
        QCOMPARE(pickerRuns, 1);
        // The invoice search passes 2 to the picker and the receipt search further down passes 1.
        QCOMPARE(pickerFilter, 2);
        QCOMPARE(screen->transactionId, customerInvoice);

        // A changed sale whose save fails stays on screen; nothing is loaded.
        PosFixture::setText(screen.get(), QStringLiteral("textNotes"), QStringLiteral("changed"));
        QVERIFY(screen->saleModified);
        // Switched on just before the click and off right after it, so that later saves work
        // again.
        QVERIFY(PosFixture::failSaleUpdates(true));
        pick = paypalInvoice;
        button(screen.get(), "pushInvoiceSearch")->click();
        QVERIFY(PosFixture::failSaleUpdates(false));
        // The picker did run a second time, so it is the loading of the picked sale that the
        // failed save prevents.
        QCOMPARE(pickerRuns, 2);
        QCOMPARE(screen->transactionId, customerInvoice);
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("textNotes")), QStringLiteral("changed"));
        // The flag has to stay set, or the unsaved note could no longer be saved with Pay.
        QVERIFY(screen->saleModified);

        // A picker closed without a choice loads nothing.
        pick.clear();
        // The picker double still accepts its dialog here, so it is the empty selection that means
        // no choice, not the dialog's result.
        button(screen.get(), "pushSearchReceipt")->click();
        QCOMPARE(pickerFilter, 1);
        QCOMPARE(screen->transactionId, customerInvoice);
    }

    void searchNeedsPickerAndPermission()
    {
        // Removed before the screen is built, since the test looks at the buttons as a new screen
        // sets them up.
        DialogRegistry::instance().registerFactory(QStringLiteral("sale_picker"), nullptr);
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        QVERIFY(!button(screen.get(), "pushInvoiceSearch")->isEnabled());
        QVERIFY(!button(screen.get(), "pushSearchReceipt")->isEnabled());
    }

    void openSaleSwitchesMode()
    {
        // A receipt-mode screen asked for an invoice switches first.
        auto screen = PosFixture::makeScreen({{"POS_MODE", 1}});
        // The second argument says which kind is wanted: true for an invoice, false for a receipt.
        // The mode button has to follow the switch too.
        screen->openSale(customerInvoice, true);
        QVERIFY(screen->invoiceMode);
        QVERIFY(button(screen.get(), "pushInvoiceMode")->isChecked());
        QCOMPARE(screen->transactionId, customerInvoice);
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Invoice opened"));
        // The way back on the same screen: the customer's invoice is replaced by a receipt with a
        // typed name.
        screen->openSale(lenaReceipt, false);
        QVERIFY(!screen->invoiceMode);
        QCOMPARE(screen->transactionId, lenaReceipt);
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineCustomerName")), QStringLiteral("Lena Hart"));
    }
};

CORVALO_TEST_MAIN(TestOpenSavedSales)
#include "tst_open_saved_sales.moc"
