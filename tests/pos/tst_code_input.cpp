/*
 * Drives the sale screen with scans, typed text, clicks and key presses, then checks which stock
 * row becomes a line in tbl_22 and what the status line says. One SQLite data set, filled before
 * the first test, is shared by the whole run, so tests that expect a new line, or none, count the
 * lines before they act and compare with that count. Screens are built per test through
 * PosFixture, with settings passed in where the result depends on them. The data-driven tests use
 * an empty expected line to mean that nothing may be stored. Tests that need real focus, mouse or
 * popup behaviour show and activate the screen first, while the others work on one that is never
 * shown.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>
#include <QVariant>

// Naming the item: the scanner line with product and stock codes, customer
// cards and embedded codes; the code dialog's preview.
class TestCodeInput : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    // Reads the newest line by its highest ID. The tests index the result by the SELECT order: 0
    // is BAR_CODE, 1 QUANTITY, 2 SUB_ITEMS and 3 SALE_PRICE, so a new column belongs at the end.
    // With no rows the list is empty, and value(n) then gives an invalid QVariant instead of
    // reading out of range.
    static QVariantList lastLine()
    {
        const QList<QVariantList> rows = PosFixture::salesRows(
            QStringLiteral("SELECT BAR_CODE, QUANTITY, SUB_ITEMS, SALE_PRICE FROM tbl_22 ORDER BY ID DESC LIMIT 1"));
        return rows.isEmpty() ? QVariantList() : rows.first();
    }

    // A screen shown at full size and active, for mouse and key input.
    static std::unique_ptr<CPOS> shownScreen()
    {
        auto screen = PosFixture::makeScreen();
        screen->resize(1354, 727);
        // Null means that the screen did not become active or did not settle, so callers must
        // check the result before using it. The move has to be written out: a conditional
        // expression gets no implicit move, and a unique_ptr cannot be copied.
        return PosFixture::showActive(screen.get()) && PosFixture::settled(screen.get()) ? std::move(screen) : nullptr;
    }

private slots:
    // Runs once before the tests; if a check in here fails, Qt Test runs none of them. Old
    // artifacts go first, so that what is left afterwards comes from this run alone.
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        // Product "TEA" has three stock rows of 0, 5 and 20 units, in ID order;
        // "SAME" is a stock code equal to its product's code.
        const struct
        {
            // The arguments are code, name, sub-units in a unit, sale price and units in stock.
            // Cheese and Butter have 1000 sub-units to a unit, which lets the embedded code tests
            // produce fractions; Sample has a price of 0, for the case where a price cannot be
            // turned into a quantity.
            PosFixture::Stock row;
            QString product;
        } rows[] = {
            {PosFixture::stock("SOAP", "Soap", 1, 2.0, 40), "P-SOAP"},
            {PosFixture::stock("S0", "Tea", 1, 3.0, 0), "TEA"},
            {PosFixture::stock("S5", "Tea", 1, 3.0, 5), "TEA"},
            {PosFixture::stock("S20", "Tea", 1, 3.0, 20), "TEA"},
            {PosFixture::stock("SAME", "Salt", 1, 1.0, 10), "SAME"},
            {PosFixture::stock("12345", "Cheese", 1000, 1.0, 10), "P-12345"},
            {PosFixture::stock("54321", "Ham", 1, 1.25, 10), "P-54321"},
            {PosFixture::stock("23456", "Butter", 1000, 1.0, 10), "P-23456"},
            {PosFixture::stock("77777", "Sample", 1, 0.0, 10), "P-77777"},
            {PosFixture::stock("T10", "Shampoo", 1, 10.0, 50, 0, 10.0), "P-T10"},
            {PosFixture::stock("5012345000015", "Milk", 1, 1.5, 50), "P-MILK"},
        };
        // The rows go in in array order, and that order gives the TEA rows their rising IDs.
        // Moving S20 ahead of S5 would change which row a product scan finds.
        for (const auto& entry : rows) {
            QVERIFY(PosFixture::addStock(entry.row, entry.product) > 0);
        }
        // Customer 17 is the one the card code ct#17 names. The 5.0 is a percentage, as the
        // discount check in customerCard shows.
        QVERIFY(PosFixture::addCustomer(17, QStringLiteral("Ann Lee"), 5.0, QStringLiteral("ann@example.com"),
                                        QStringLiteral("1 Main St"), QStringLiteral("555-0100")));
    }

    // Runs before each test and each data row. It points the shared context at this object's
    // window again and drops the calls recorded so far, so no case sees those of an earlier one.
    void init()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        mainWindow.calls.clear();
    }

    void cleanupTestCase() { PosFixture::keepSqliteFiles(); }

    void scannerCodes_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("line");   // BAR_CODE of the new line, empty for none
        QTest::addColumn<QString>("status"); // checked when not empty
        // With force on, a quantity that no stock row covers is still sold; with it off, the same
        // scan stores nothing and ends in a status message.
        const QVariantMap force{{"force_out_of_stock_item_sale", 1}};
        const QVariantMap noForce{{"force_out_of_stock_item_sale", 0}};
        QTest::newRow("stock code") << force << "SOAP" << "1" << "SOAP" << "";
        // Three units are wanted: S0 has 0 and is passed over, S5 has 5 and covers them, so S20 is
        // not chosen although it would cover them too.
        QTest::newRow("product code, covered by the second row") << force << "TEA" << "3" << "S5" << "";
        // No TEA row holds 30 units. The line goes to S20, which is both the last of the three and
        // the one with the most stock.
        QTest::newRow("product code, none covers, force") << force << "TEA" << "30" << "S20" << "";
        QTest::newRow("product code, none covers, no force")
            << noForce << "TEA" << "30" << ""
            << "No product selected. Please select by typing name or entering code.";
        // The code matches a stock row and a product at once; the test allows exactly one new line
        // for it.
        QTest::newRow("stock code equal to its product code") << force << "SAME" << "1" << "SAME" << "";
        QTest::newRow("unknown code") << force << "X" << "1" << "" << "No product found with code [X]";
        // The same code is split into stock and amount in embeddedCodes, where
        // enable_embedded_code is 1. Here that setting is not passed, so the whole text is looked
        // up as one code.
        QTest::newRow("embedded codes off") << force << "2012345X0250Y" << "1" << ""
                                            << "No product found with code [2012345X0250Y]";
        QTest::newRow("unknown customer card") << force << "CT#999" << "1" << ""
                                               << "No customer found with code CT#999";
    }

    void scannerCodes()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QString, code);
        QFETCH(QString, quantity);
        QFETCH(QString, line);
        QFETCH(QString, status);
        auto screen = PosFixture::makeScreen(settings);
        const qint64 lines = PosFixture::lineCount();
        // The quantity has to be in its box before the scan, because the scan stores the line with
        // the quantity found there.
        PosFixture::setText(screen.get(), QStringLiteral("lineEditItems"), quantity);
        PosFixture::scan(screen.get(), code);
        if (!status.isEmpty()) {
            QCOMPARE(PosFixture::statusText(screen.get()), status);
        }
        // Rejected codes must leave the table as it was, so the count is compared and lastLine is
        // not read: it would return a line from an earlier case.
        if (line.isEmpty()) {
            QCOMPARE(PosFixture::lineCount(), lines);
        } else {
            QCOMPARE(PosFixture::lineCount(), lines + 1);
            QCOMPARE(lastLine().value(0).toString(), line);
            QCOMPARE(lastLine().value(1).toString(), quantity);
        }
    }

    void customerCard()
    {
        auto screen = PosFixture::makeScreen();
        const qint64 lines = PosFixture::lineCount();
        // The prefix is in lower case here and in upper case in scannerCodes_data, so both
        // spellings must be taken as a customer card. A card selects the customer and adds no
        // line.
        PosFixture::scan(screen.get(), QStringLiteral("ct#17"));
        QCOMPARE(PosFixture::lineCount(), lines);
        QCOMPARE(screen->customerId, QStringLiteral("17"));
        QCOMPARE(screen->customerName, QStringLiteral("Ann Lee"));
        QCOMPARE(screen->customerDiscount, 5.0f);
        // The flag must be down again once the card has been handled, before the next scan
        // arrives.
        QVERIFY(!screen->customerCardScanned);
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("label_receipt_customer_notification")),
                 QStringLiteral("SELECTED AT DISCOUNT RATE 5.00%"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineCustomerName")), QStringLiteral("Ann Lee"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineCustomerEmail")),
                 QStringLiteral("ann@example.com"));
        QVERIFY(screen->findChild<QPushButton*>(QStringLiteral("pushCustomers"))->isChecked());

        // The customer's discount applies to the next item.
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        // DISCOUNT holds an amount, not the rate: 5 percent of the SOAP price of 2.0 is 0.1.
        // QCOMPARE compares doubles with a tolerance, so the binary rounding of 0.1 does no harm.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT DISCOUNT FROM tbl_22 ORDER BY ID DESC LIMIT 1"))
                     .toDouble(),
                 0.1);
    }

    // The codes carry a stock code after their first two characters and an amount between X and Y.
    // In 2012345X0250Y the stock is 12345 and 0250 reads as 2.50, taken as units when
    // price_embedded is 0 and as money when it is 1.
    void embeddedCodes_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariantList>("line"); // BAR_CODE, QUANTITY, SUB_ITEMS; empty for none
        QTest::addColumn<QString>("status");
        const QVariantMap weight{{"enable_embedded_code", 1}, {"price_embedded", 0}};
        const QVariantMap price{{"enable_embedded_code", 1}, {"price_embedded", 1}};
        // A copy of the price settings with only the divisor changed, so the divisor alone
        // explains the different result.
        QVariantMap noDivisor = price;
        noDivisor.insert("sub_divisor", 0);
        // 2.50 units are 2 whole units and 0.50 of 1000 sub-units, which is 500.
        QTest::newRow("weight 2.50 at ipu 1000") << weight << "2012345X0250Y" << QVariantList{"12345", 2, 500} << "";
        // Money is divided by the sale price first: 2.50 / 1.00 is 2.5 units, which splits into 2
        // and 500 as in the weight case.
        QTest::newRow("price 2.50 at 1.00, ipu 1000") << price << "2012345X0250Y" << QVariantList{"12345", 2, 500}
                                                      << "";
        // 2.50 / 1.25 is exactly 2 units, so no sub-units are left over.
        QTest::newRow("price 2.50 at 1.25, ipu 1") << price << "2054321X0250Y" << QVariantList{"54321", 2, 0} << "";
        // Stock 77777 has a price of 0, and dividing by it gives no quantity. The scan must say so
        // and store nothing.
        QTest::newRow("price of a stock without price")
            << price << "2077777X0250Y" << QVariantList{}
            << "Stock 77777 has no sale price. The price in the code cannot be converted to a quantity.";
        QTest::newRow("divisor 0") << noDivisor << "2054321X0250Y" << QVariantList{}
                                   << "Embedded code settings are not valid: the divisor must be greater than 0.";
        // No stock row has the code 99999. The message names only the embedded part, not the whole
        // scanned text.
        QTest::newRow("unknown embedded stock") << price << "2099999X0250Y" << QVariantList{}
                                                << "No product found with code [99999]";
        QTest::newRow("no prefix: a plain code") << price << "SOAP" << QVariantList{"SOAP", 1, 0} << "";
    }

    void embeddedCodes()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QString, code);
        QFETCH(QVariantList, line);
        QFETCH(QString, status);
        auto screen = PosFixture::makeScreen(settings);
        const qint64 lines = PosFixture::lineCount();
        PosFixture::scan(screen.get(), code);
        if (!status.isEmpty()) {
            QCOMPARE(PosFixture::statusText(screen.get()), status);
        }
        if (line.isEmpty()) {
            QCOMPARE(PosFixture::lineCount(), lines);
            // Nothing was stored for this code, so the newest line belongs to an earlier case and
            // must not be compared.
            return;
        }
        QCOMPARE(PosFixture::lineCount(), lines + 1);
        const QVariantList stored = lastLine();
        QCOMPARE(stored.value(0).toString(), line.value(0).toString());
        QCOMPARE(stored.value(1).toInt(), line.value(1).toInt());
        QCOMPARE(stored.value(2).toInt(), line.value(2).toInt());
    }

    // With a divisor of 10000 the amount 9999 becomes 0.9999 units. Without the carry the line
    // would hold 0 units and 1000 sub-units, a full unit counted in the wrong column.
    void splitKeepsSubUnitsBelowAUnit()
    {
        // A fraction that rounds up to a whole unit is one more unit.
        auto screen = PosFixture::makeScreen({{"enable_embedded_code", 1}, {"price_embedded", 0},
                                              {"sub_divisor", 10000}});
        PosFixture::scan(screen.get(), QStringLiteral("2023456X9999Y"));
        // 0.9999 units of 1000: 999.9 sub-units round to 1000, a whole unit.
        QCOMPARE(lastLine().value(1).toInt(), 1);
        QCOMPARE(lastLine().value(2).toInt(), 0);
    }

    // Follows one item from the code dialog to the stored line: the dialog only previews the row,
    // and Enter in the price box is what adds it.
    void codeDialogPreview()
    {
        auto screen = PosFixture::makeScreen({{"pos_custom_price_tax_exclusive", 0}});
        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(screen.get()));
        ModalAnswerer answerer;
        answerer.answerWith([](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("lineEditValue"))->setText(QStringLiteral("T10"));
            dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
        });
        QTest::keyClick(screen.get(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().title, QStringLiteral("Item Code"));
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Selected Product: Shampoo"));
        // The price box shows 11.00 for a row priced 10.00, which is 10 percent more. With
        // pos_custom_price_tax_exclusive at 0 the box holds the higher figure, while the stored
        // SALE_PRICE checked further down is 10.0.
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineSelectedSalePrice")), QStringLiteral("11.00"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEdit_unit_cost")), QStringLiteral("5.00"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineBarcodeScannerInput")), QStringLiteral("T10"));
        Artifacts::saveScreenshot(screen.get(), QStringLiteral("code_preview"));

        // The preview stays on the status line.
        QTest::qWait(8000);
        auto* status = screen->findChild<QLabel*>(QStringLiteral("labelStatus"));
        QVERIFY(!status->isHidden());
        QCOMPARE(status->text(), QStringLiteral("Selected Product: Shampoo"));

        // Enter in the price box adds the previewed row at the previewed price.
        const qint64 lines = PosFixture::lineCount();
        QTest::keyClick(screen->findChild<QLineEdit*>(QStringLiteral("lineSelectedSalePrice")), Qt::Key_Return);
        QCOMPARE(PosFixture::lineCount(), lines + 1);
        QCOMPARE(lastLine().value(0).toString(), QStringLiteral("T10"));
        QCOMPARE(lastLine().value(3).toDouble(), 10.0);

        // A dialog closed without a value ends with an empty code.
        answerer.rejectDialog();
        // The click is queued, so this call returns at once and the dialog opens only when the
        // event loop runs.
        QMetaObject::invokeMethod(screen->findChild<QPushButton*>(QStringLiteral("pushEnterCode")), "click",
                                  Qt::QueuedConnection);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("No product found with code []"));
        // The count still includes the T10 line added above, so lines + 1 means that the empty
        // code added nothing.
        QCOMPARE(PosFixture::lineCount(), lines + 1);
    }

    void nameSearch()
    {
        auto screen = PosFixture::makeScreen();
        auto* products = screen->findChild<QComboBox*>(QStringLiteral("comboBoxProducts"));
        products->setEditText(QStringLiteral("Shampoo"));
        // The slot is called by name, which needs neither focus nor a popup. invokeMethod returns
        // false when no slot has this name and signature, so a renamed slot fails here at run
        // time.
        QVERIFY(QMetaObject::invokeMethod(screen.get(), "on_comboBoxProducts_activated",
                                          Q_ARG(QString, products->currentText())));
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Selected Product: Shampoo"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditBarCode")), QStringLiteral("T10"));
        // The box shows 10.00 here and 11.00 in codeDialogPreview, which sets
        // pos_custom_price_tax_exclusive to 0.
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineSelectedSalePrice")), QStringLiteral("10.00"));
        QVERIFY(products->currentText().isEmpty());
    }

    // After Enter in the quantity box the focus is in the product search; a
    // scan typed there goes in as from the scanner line, and any other text
    // that finds nothing says so.
    void scanIntoTheSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");   // BAR_CODE of the new line, empty for none
        QTest::addColumn<QString>("status"); // checked when not empty
        QTest::newRow("stock code") << "5012345000015" << "5012345000015" << "";
        QTest::newRow("product code") << "TEA" << "S5" << "";
        QTest::newRow("unknown code") << "5099999999999" << ""
                                      << "No product found with code [5099999999999]";
        QTest::newRow("no name matches") << "Zzyzx" << "" << "No product found with code [Zzyzx]";
        // Part of a name is enough to find Shampoo, but a name only previews the item, so no line
        // is expected.
        QTest::newRow("a name is previewed") << "Shamp" << "" << "Selected Product: Shampoo";
    }

    void scanIntoTheSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, line);
        QFETCH(QString, status);
        auto screen = shownScreen();
        QVERIFY(screen);
        auto* quantity = screen->findChild<QLineEdit*>(QStringLiteral("lineEditItems"));
        auto* search = screen->findChild<QComboBox*>(QStringLiteral("comboBoxProducts"));
        // The quantity box works on the line just added, so one must exist: SOAP goes in with a
        // scan, and Enter in the box then changes its quantity to 2.
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        quantity->setFocus();
        // Selecting the old quantity makes the typed 2 replace it rather than join it.
        quantity->selectAll();
        QTest::keyClicks(quantity, QStringLiteral("2"));
        QTest::keyClick(quantity, Qt::Key_Return);
        QTRY_VERIFY(search->hasFocus());
        QCOMPARE(lastLine().value(1).toString(), QStringLiteral("2"));

        const qint64 lines = PosFixture::lineCount();
        // The keys go to the widget that holds the application's focus, as a scanner's would. It
        // is looked up again for Return, in case typing has moved the focus.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClicks(focus, typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (line.isEmpty()) {
            QCOMPARE(PosFixture::lineCount(), lines);
            QCOMPARE(PosFixture::statusText(screen.get()), status);
            // The label can hold the right text and still be hidden, so both are checked.
            QVERIFY(!screen->findChild<QLabel*>(QStringLiteral("labelStatus"))->isHidden());
            return;
        }
        QCOMPARE(PosFixture::lineCount(), lines + 1);
        QCOMPARE(lastLine().value(0).toString(), line);
        // Ready for the next scan, as after the scanner line.
        auto* scanner = screen->findChild<QLineEdit*>(QStringLiteral("lineBarcodeScannerInput"));
        QTRY_VERIFY(scanner->hasFocus());
        // The typed code now stands selected in the scanner line, so the next scan overwrites it.
        QCOMPARE(scanner->selectedText(), typed);
    }

    // A row picked in the search's list is previewed once.
    void searchListChoice()
    {
        auto screen = shownScreen();
        QVERIFY(screen);
        auto* search = screen->findChild<QComboBox*>(QStringLiteral("comboBoxProducts"));
        search->setFocus();
        QTRY_VERIFY(search->hasFocus());
        QTest::keyClicks(search->lineEdit(), QStringLiteral("Sham"));
        // The completer's list is a widget of its own, and the keys that choose a row go to it.
        // Down marks the first match and Return takes it.
        QWidget* popup = search->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Selected Product: Shampoo"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditBarCode")), QStringLiteral("T10"));
        // After the choice the focus moves to the price box, where Enter would add the item.
        QTRY_VERIFY(screen->findChild<QLineEdit*>(QStringLiteral("lineSelectedSalePrice"))->hasFocus());
        QVERIFY(search->currentText().isEmpty());
    }

    // A click into the scanner line selects its text, so a scan replaces it.
    void clickSelectsTheScannerLine()
    {
        auto screen = shownScreen();
        QVERIFY(screen);
        auto* scanner = screen->findChild<QLineEdit*>(QStringLiteral("lineBarcodeScannerInput"));
        auto* quantity = screen->findChild<QLineEdit*>(QStringLiteral("lineEditItems"));
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        const qint64 lines = PosFixture::lineCount();
        // The first pass clicks in from another field and the second clicks while the scanner line
        // already has the focus. Selecting the text only when focus arrives would fail the second
        // pass.
        for (const bool fromElsewhere : {true, false}) {
            if (fromElsewhere) {
                QTest::mouseClick(quantity, Qt::LeftButton);
                QTRY_VERIFY(quantity->hasFocus());
            }
            // The click lands 5 pixels from the right edge at half height. A plain QLineEdit would
            // put the cursor there and drop the selection.
            QTest::mouseClick(scanner, Qt::LeftButton, Qt::NoModifier, QPoint(scanner->width() - 5, scanner->height() / 2));
            QTRY_VERIFY(scanner->hasFocus());
            QCOMPARE(scanner->selectedText(), QStringLiteral("SOAP"));
        }
        // No selection is made here, so the test relies on the click. Had the old text stayed, the
        // code would read SOAPT10 and not T10.
        QTest::keyClicks(scanner, QStringLiteral("T10"));
        QTest::keyClick(scanner, Qt::Key_Return);
        QCOMPARE(PosFixture::lineCount(), lines + 1);
        QCOMPARE(lastLine().value(0).toString(), QStringLiteral("T10"));
    }

    // The button shows whether a scan would land in the scanner line: checked and green while that
    // line has the focus, unchecked and red once it has gone. The style sheets are compared as
    // whole strings, so a change of spacing fails too.
    void scannerReadiness()
    {
        auto screen = PosFixture::makeScreen();
        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(screen.get()));
        auto* ready = screen->findChild<QPushButton*>(QStringLiteral("pushReadyForScanner"));
        auto* scanner = screen->findChild<QLineEdit*>(QStringLiteral("lineBarcodeScannerInput"));
        scanner->setFocus();
        QTRY_VERIFY(ready->isChecked());
        QCOMPARE(ready->styleSheet(), QStringLiteral("QPushButton { background-color: green; }"));
        Artifacts::saveScreenshot(screen.get(), QStringLiteral("scanner_ready"));
        screen->findChild<QLineEdit*>(QStringLiteral("lineEditItems"))->setFocus();
        QTRY_VERIFY(!ready->isChecked());
        QCOMPARE(ready->styleSheet(), QStringLiteral("QPushButton { background-color: red; }"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
CORVALO_TEST_MAIN(TestCodeInput)
#include "tst_code_input.moc"
