/*
 * Rings up items on a CPOS screen through its named widgets, then checks the stored sale line, the
 * stock, the boxes and the status text. initTestCase creates the SQLite databases and one set of
 * products that the later tests share, so stock changes and lines carry over from test to test. An
 * Entry describes one filled-in screen; enter() puts it into the boxes and finishes with a scan,
 * after which lastLine() and subUnits() read back the result. Accepted entries go through the
 * lineAmounts table, refused ones through the refusals table. Qt Test runs the slots in
 * declaration order, and the first one relies on an empty line table.
 */
#include "CAppContext.h"
#include "CPOS.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>

#include <memory>
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace {

using Settings = QVariantMap;
using Modules = QList<int>;

// What is typed and switched on the screen for one item. Numbers are held as text because they go
// into line edits as typed, which lets a row hold input such as "one", "1x" or an empty string.
// The defaults stand for one whole unit without discount, so a test sets just the fields it is
// about.
struct Entry
{
    QString code;
    QString quantity = QStringLiteral("1");
    QString subQuantity = QStringLiteral("0");
    QString percent = QStringLiteral("0");
    QString amount = QStringLiteral("0");
    // Left empty, the line takes its price from the stock row: UNIT1 is then sold at 20.00.
    QString customPrice;
    bool returnMode = false;
    bool wholesale = false;
    // In percent: 5 takes 1.00 off a price of 20.00. With 0, enter() leaves the customer button
    // and the screen's discount alone.
    float customerDiscount = 0.0f;
};

}

// Lets QTest::addColumn and QFETCH carry an Entry. The macro specialises a Qt template and must
// stand at global scope, which is why the unnamed namespace is closed before it.
Q_DECLARE_METATYPE(Entry)

class TestItemEntry : public QObject
{
    Q_OBJECT

private:
    // CAppContext is given this object's address, so it is a member and lives as long as the test
    // object, longer than the screens that the tests create.
    RecordingMainWindow mainWindow;

    // Fills the whole form before the code is scanned, since the scan is what books the item with
    // whatever the boxes hold at that moment. Each text box is overwritten, also with its default,
    // so a second call on the same screen carries no text over from the first. The widgets are
    // looked up by object name and used without a null check: renaming one in the form crashes the
    // test instead of failing it.
    void enter(CPOS* screen, const Entry& entry)
    {
        PosFixture::setText(screen, QStringLiteral("lineEditItems"), entry.quantity);
        PosFixture::setText(screen, QStringLiteral("lineEditSubItems"), entry.subQuantity);
        PosFixture::setText(screen, QStringLiteral("lineEditDiscount"), entry.percent);
        PosFixture::setText(screen, QStringLiteral("lineEditAbsDiscount"), entry.amount);
        PosFixture::setText(screen, QStringLiteral("lineSelectedSalePrice"), entry.customPrice);
        screen->findChild<QPushButton*>(QStringLiteral("checkReturnMode"))->setChecked(entry.returnMode);
        screen->findChild<QPushButton*>(QStringLiteral("push_pricing"))->setChecked(entry.wholesale);
        // A customer discount is set up in two steps: the button is checked with the picker
        // suppressed, so that no dialog waits for an answer, and then the percentage is written
        // straight into the screen. The flag is put back at once, so it covers nothing but this
        // one click.
        if (entry.customerDiscount > 0) {
            screen->suppressCustomerPicker = true;
            screen->findChild<QPushButton*>(QStringLiteral("pushCustomers"))->setChecked(true);
            screen->suppressCustomerPicker = false;
            screen->customerDiscount = entry.customerDiscount;
        }
        PosFixture::scan(screen, entry.code);
    }

    // Reads the newest line by descending ID. The column order is a contract with the expected
    // lists: lineAmounts compares by position and takes ITEMS_PER_UNIT from index 9, so a column
    // added or moved here must be changed in the expected rows too. With no line stored the result
    // is an empty list.
    static QVariantList lastLine()
    {
        const QList<QVariantList> rows = PosFixture::salesRows(
            QStringLiteral("SELECT QUANTITY, SUB_ITEMS, SALE_PRICE, DISCOUNT, SUB_TOTAL, PURCHASE_SUB_TOTAL, SUB_TAX, "
                           "TAX_RATE, RETURNED, ITEMS_PER_UNIT FROM tbl_22 ORDER BY ID DESC LIMIT 1"));
        return rows.isEmpty() ? QVariantList() : rows.first();
    }

    // Turns a stock of whole units and loose sub-units into one number, so that a change can be
    // checked without caring how it was split. For PACK12, 100 packs and 0 tablets give 1200;
    // after selling 1 pack and 6 tablets the result is 1182.
    static qint64 subUnits(const QString& code, int itemsPerUnit)
    {
        const auto stock = PosFixture::stockOf(code);
        return stock.first * itemsPerUnit + stock.second;
    }

    // Tells whether the status label is showing. isHidden() looks at the label's own flag, whereas
    // isVisible() would also be false while a parent window is not shown. A showing label does not
    // prove a refusal: outOfStock has a sale that is stored and still leaves a notice.
    static bool statusShowsError(CPOS* screen)
    {
        return !screen->findChild<QLabel*>(QStringLiteral("labelStatus"))->isHidden();
    }

private slots:
    void initTestCase()
    {
        // Set before the first screen is made, so that code reaching the main window through the
        // context finds the recording one.
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        // The products differ in the one property a test needs: sub-units, tax, own discount, low
        // stock, service. Tests change these rows for good, so most of them compare with a stock
        // read just beforehand. ZERO and ZERO12 are exceptions: their tests expect exact figures
        // and need them still at 0.
        const PosFixture::Stock stock[] = {
            // code, name, ipu, price, wholesale, purchase, quantity, sub-items, tax, discount, service
            {"PACK12", "Tablets", 12, 10.0, 9.0, 6.0, 100, 0, 10.0, 0.0, false, "Pack", "Tablet"},
            {"UNIT1", "Soap", 1, 20.0, 18.0, 12.0, 50, 0, 0.0, 0.0, false, "", ""},
            {"T10", "Shampoo", 1, 20.0, 18.0, 12.0, 50, 0, 10.0, 0.0, false, "", ""},
            {"TWO", "Candle", 1, 5.0, 4.0, 2.0, 2, 0, 0.0, 0.0, false, "", ""},
            {"ZERO", "Match", 1, 3.0, 2.0, 1.0, 0, 0, 0.0, 0.0, false, "", ""},
            {"ZERO12", "Capsules", 12, 12.0, 11.0, 6.0, 0, 0, 0.0, 0.0, false, "Pack", "Capsule"},
            {"KILO", "Flour", 1000, 8.0, 7.0, 5.0, 10, 0, 0.0, 0.0, false, "Kg", "g"},
            {"SERVICE", "Repair", 1, 25.0, 25.0, 0.0, 0, 0, 0.0, 0.0, true, "", ""},
            {"IPU0", "Pencil", 0, 4.0, 3.0, 1.0, 30, 0, 0.0, 0.0, false, "", ""},
            {"TAX1005", "Juice", 1, 10.05, 10.0, 5.0, 100, 0, 10.0, 0.0, false, "", ""},
            {"TAX1001", "Water", 1, 10.01, 10.0, 5.0, 100, 0, 10.0, 0.0, false, "", ""},
            {"HUNDRED", "Chair", 1, 100.0, 90.0, 60.0, 1000, 0, 0.0, 0.0, false, "", ""},
            {"DISC10", "Lamp", 1, 50.0, 45.0, 30.0, 100, 0, 0.0, 10.0, false, "", ""},
            {"WHOLE", "Rice", 1, 9.0, 7.0, 5.0, 100, 0, 0.0, 0.0, false, "", ""},
        };
        for (const auto& row : stock) {
            QVERIFY(PosFixture::addStock(row) > 0);
        }
    }

    void cleanupTestCase()
    {
        // Both files, for a reader with sqlite3; the first two lines are the
        // sale and the return of the worked example.
        PosFixture::keepSqliteFiles();
    }

    // Price 10.00, ipu 12, quantity 1 + 6, tax 10 %: sold, then returned.
    void workedExampleSaleAndReturn()
    {
        // Has to stay the first test, because the last check reads the line table without a filter
        // and expects exactly these two rows. The stock is counted in tablets.
        const qint64 before = subUnits(QStringLiteral("PACK12"), 12);
        auto screen = PosFixture::makeScreen();

        Entry sale;
        sale.code = QStringLiteral("PACK12");
        sale.subQuantity = QStringLiteral("6");
        enter(screen.get(), sale);
        // 1 pack and 6 of 12 tablets are 1.5 packs: 1.5 x 10.00 = 15.00 for the sale, 1.5 x 6.00 =
        // 9.00 for the purchase, and 10 % tax on 15.00 is 1.50. The total box adds the tax and
        // shows 16.50.
        QCOMPARE(lastLine(), (QVariantList{1, 6, 10.0, 0.0, 15.0, 9.0, 1.5, 10.0, 0, 12}));
        // 1 x 12 + 6 = 18 tablets leave the stock.
        QCOMPARE(subUnits(QStringLiteral("PACK12"), 12), before - 18);
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTotal")), QStringLiteral("16.50"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTax")), QStringLiteral("1.50"));

        // The same entry on the same screen with return mode on. Quantities and price stay
        // positive in the stored line; the direction shows in RETURNED and in the negative
        // amounts, which bring the sale's total back to 0.00 and the stock back to its first
        // value.
        Entry back = sale;
        back.returnMode = true;
        enter(screen.get(), back);
        QCOMPARE(lastLine(), (QVariantList{1, 6, 10.0, 0.0, -15.0, -9.0, -1.5, 10.0, 1, 12}));
        QCOMPARE(subUnits(QStringLiteral("PACK12"), 12), before);
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTotal")), QStringLiteral("0.00"));

        // One sale holds both lines, numbered 1 and 2.
        QCOMPARE(PosFixture::salesRows(QStringLiteral("SELECT TRANSACTION_ID, ITEM_INDEX FROM tbl_22 ORDER BY ID")),
                 (QList<QVariantList>{{screen->transactionId.toLongLong(), 1},
                                      {screen->transactionId.toLongLong(), 2}}));
    }

    // Each row gives the settings and modules for the screen, one entry, the line it should store
    // and the stock change in sub-units. QTest copies a value when it is streamed into a row, so
    // the same Entry can be altered and used again for the next one. Assigning a fresh Entry()
    // drops what earlier rows had set; without it a custom price or a discount would leak into the
    // rows below.
    void lineAmounts_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<Modules>("modules");
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QVariantList>("line");
        QTest::addColumn<qint64>("stockChange");

        // line: QUANTITY, SUB_ITEMS, SALE_PRICE, DISCOUNT, SUB_TOTAL, PURCHASE_SUB_TOTAL, SUB_TAX, TAX_RATE,
        //       RETURNED, ITEMS_PER_UNIT
        Entry e;
        // The typed 11 is read in two ways at 10 % tax. With the setting at 0 it includes the tax:
        // 11 / 1.1 = 10.00 plus 1.00 tax. With the setting at 1 the tax comes on top: 11.00 plus
        // 1.10.
        e.code = QStringLiteral("T10");
        e.customPrice = QStringLiteral("11");
        QTest::newRow("custom price with tax taken out")
            << Settings{{"pos_custom_price_tax_exclusive", 0}} << Modules{} << e
            << QVariantList{1, 0, 10.0, 0.0, 10.0, 12.0, 1.0, 10.0, 0, 1} << qint64(-1);
        QTest::newRow("custom price without tax")
            << Settings{{"pos_custom_price_tax_exclusive", 1}} << Modules{} << e
            << QVariantList{1, 0, 11.0, 0.0, 11.0, 12.0, 1.1, 10.0, 0, 1} << qint64(-1);

        // Starts afresh to get rid of the custom price. With tax off, both SUB_TAX and the stored
        // TAX_RATE are 0, although the product carries 10 %.
        e = Entry();
        e.code = QStringLiteral("T10");
        QTest::newRow("tax switched off") << Settings{{"enable_tax", 0}} << Modules{} << e
                                          << QVariantList{1, 0, 20.0, 0.0, 20.0, 12.0, 0.0, 0.0, 0, 1} << qint64(-1);

        // 10 % of 10.05 is 1.005, half a cent past 1.00, so the rounding rule decides: to nearest
        // gives 1.01, rounding down gives 1.00.
        e.code = QStringLiteral("TAX1005");
        QTest::newRow("line tax 1.005 to nearest") << Settings{} << Modules{} << e
                                                   << QVariantList{1, 0, 10.05, 0.0, 10.05, 5.0, 1.01, 10.0, 0, 1}
                                                   << qint64(-1);
        QTest::newRow("line tax 1.005 rounded down")
            << Settings{{"tax_rounding_off", "round_down"}} << Modules{} << e
            << QVariantList{1, 0, 10.05, 0.0, 10.05, 5.0, 1.0, 10.0, 0, 1} << qint64(-1);
        // 10 % of 10.01 is 1.001, which is nearer to 1.00, so the result of 1.01 can come only
        // from rounding up. The row after it confirms 1.00 for the default rule.
        e.code = QStringLiteral("TAX1001");
        QTest::newRow("line tax 1.001 rounded up")
            << Settings{{"tax_rounding_off", "round_up"}} << Modules{} << e
            << QVariantList{1, 0, 10.01, 0.0, 10.01, 5.0, 1.01, 10.0, 0, 1} << qint64(-1);
        QTest::newRow("line tax 1.001 to nearest") << Settings{} << Modules{} << e
                                                   << QVariantList{1, 0, 10.01, 0.0, 10.01, 5.0, 1.0, 10.0, 0, 1}
                                                   << qint64(-1);

        // With 0 whole units the sub-units carry the sale: 250 / 1000 of 8.00 is 2.00, and of the
        // purchase price 5.00 it is 1.25. SALE_PRICE still holds the price of a full unit.
        e = Entry();
        e.code = QStringLiteral("KILO");
        e.quantity = QStringLiteral("0");
        e.subQuantity = QStringLiteral("250");
        QTest::newRow("250 g of a product sold by the kilo")
            << Settings{} << Modules{} << e << QVariantList{0, 250, 8.0, 0.0, 2.0, 1.25, 0.0, 0.0, 0, 1000}
            << qint64(-250);

        // The stored line holds 1, not the 0 of the product. That also matters to the test, which
        // multiplies the stock by the line's value: with 0 the whole units would vanish from the
        // count.
        e = Entry();
        e.code = QStringLiteral("IPU0");
        e.quantity = QStringLiteral("2");
        QTest::newRow("items per unit 0 counts as 1")
            << Settings{} << Modules{} << e << QVariantList{2, 0, 4.0, 0.0, 8.0, 2.0, 0.0, 0.0, 0, 1} << qint64(-2);

        // The product has a stock of 0, and the setting is the one that refuses TWO in
        // refusals_data. The sale still goes through and leaves the stock untouched, hence the
        // change of 0.
        e = Entry();
        e.code = QStringLiteral("SERVICE");
        QTest::newRow("service item without stock, availability rule on")
            << Settings{{"force_out_of_stock_item_sale", 0}} << Modules{} << e
            << QVariantList{1, 0, 25.0, 0.0, 25.0, 0.0, 0.0, 0.0, 0, 1} << qint64(0);

        // 10 % of 20.00 is 2.00, leaving 18.00. In the returned copy the discount turns negative
        // along with the sale and purchase amounts, and the unit goes back into the stock.
        e = Entry();
        e.code = QStringLiteral("UNIT1");
        e.percent = QStringLiteral("10");
        QTest::newRow("percent discount") << Settings{} << Modules{} << e
                                          << QVariantList{1, 0, 20.0, 2.0, 18.0, 12.0, 0.0, 0.0, 0, 1} << qint64(-1);
        Entry returned = e;
        returned.returnMode = true;
        QTest::newRow("returned with a percent discount")
            << Settings{} << Modules{} << returned << QVariantList{1, 0, 20.0, -2.0, -18.0, -12.0, 0.0, 0.0, 1, 1}
            << qint64(1);

        e = Entry();
        e.code = QStringLiteral("UNIT1");
        e.customerDiscount = 5.0f;
        QTest::newRow("customer discount") << Settings{} << Modules{} << e
                                           << QVariantList{1, 0, 20.0, 1.0, 19.0, 12.0, 0.0, 0.0, 0, 1} << qint64(-1);

        // Nothing is typed into the discount boxes here: the 10 % comes from the product and takes
        // 5.00 off 50.00.
        e = Entry();
        e.code = QStringLiteral("DISC10");
        QTest::newRow("discount of the stock row") << Settings{} << Modules{} << e
                                                   << QVariantList{1, 0, 50.0, 5.0, 45.0, 30.0, 0.0, 0.0, 0, 1}
                                                   << qint64(-1);

        // The wholesale price of 7.00 replaces the retail price of 9.00 and is what SALE_PRICE
        // stores.
        e = Entry();
        e.code = QStringLiteral("WHOLE");
        e.wholesale = true;
        QTest::newRow("wholesale price") << Settings{} << Modules{} << e
                                         << QVariantList{1, 0, 7.0, 0.0, 7.0, 5.0, 0.0, 0.0, 0, 1} << qint64(-1);

        // The cap of 10 % on 100.00 is 10.00, and 10.005 is still accepted, while refusals_data
        // has 10.02 turned down. The discount is stored as 10.01 and the remaining 89.995 as
        // 90.00, so the two stored values add up to 100.01.
        e = Entry();
        e.code = QStringLiteral("HUNDRED");
        e.amount = QStringLiteral("10.005");
        QTest::newRow("amount within the 10 % cap and its tolerance")
            << Settings{{"pos_max_discount", "10"}} << Modules{0, 3} << e
            << QVariantList{1, 0, 100.0, 10.01, 90.0, 60.0, 0.0, 0.0, 0, 1} << qint64(-1);
        // The cap is the same as above; module 19 in the list is the one difference that lets
        // 60.00 through.
        e.amount = QStringLiteral("60");
        QTest::newRow("any amount up to the gross with module 19")
            << Settings{{"pos_max_discount", "10"}} << Modules{0, 3, 19} << e
            << QVariantList{1, 0, 100.0, 60.0, 40.0, 60.0, 0.0, 0.0, 0, 1} << qint64(-1);
    }

    // Runs one row on a new screen made with its settings and modules. Stock and line count are
    // read before the entry, because earlier rows and tests have already changed both.
    void lineAmounts()
    {
        QFETCH(Settings, settings);
        QFETCH(Modules, modules);
        QFETCH(Entry, entry);
        QFETCH(QVariantList, line);
        QFETCH(qint64, stockChange);

        // Taken from the expected line, not from the product, so that IPU0 is counted with 1.
        const int itemsPerUnit = line.at(9).toInt();
        const qint64 before = subUnits(entry.code, itemsPerUnit);
        const qint64 lines = PosFixture::lineCount();
        auto screen = PosFixture::makeScreen(settings, modules);
        enter(screen.get(), entry);

        // Comes first so that a refused entry fails with the screen's own message and not with a
        // puzzling difference in some column.
        QVERIFY2(!statusShowsError(screen.get()), qPrintable(PosFixture::statusText(screen.get())));
        QCOMPARE(PosFixture::lineCount(), lines + 1);
        const QVariantList stored = lastLine();
        QCOMPARE(stored.size(), line.size());
        // The type of the expected value picks the comparison. Amounts written as 10.0 are doubles
        // and may differ by less than 1e-9, which absorbs binary fractions but still tells 1.00
        // from 1.01. Values written as 1 are compared as whole numbers.
        for (int i = 0; i < line.size(); ++i) {
            if (line.at(i).type() == QVariant::Double) {
                QVERIFY2(qAbs(stored.at(i).toDouble() - line.at(i).toDouble()) < 1e-9,
                         qPrintable(QStringLiteral("column %1: %2").arg(i).arg(stored.at(i).toString())));
            } else {
                QCOMPARE(stored.at(i).toLongLong(), line.at(i).toLongLong());
            }
        }
        QCOMPARE(subUnits(entry.code, itemsPerUnit) - before, stockChange);
        // The boxes are ready for the next item.
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditItems")), QStringLiteral("1"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditDiscount")), QStringLiteral("0"));
        QVERIFY(PosFixture::text(screen.get(), QStringLiteral("lineSelectedSalePrice")).isEmpty());
    }

    // Each row holds an entry that must be turned down and the exact text shown for it. An empty
    // module list leaves the choice to makeScreen; the rows named after module 19 rely on that. To
    // test the discount cap, a row has to pass noUnlimitedDiscount, as module 19 lifts it.
    void refusals_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<Modules>("modules");
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QString>("message");

        const Settings cap10{{"pos_max_discount", "10"}};
        const Modules noUnlimitedDiscount{0, 3};
        Entry e;
        e.code = QStringLiteral("UNIT1");
        e.quantity = QStringLiteral("-1");
        QTest::newRow("negative quantity") << Settings{} << Modules{} << e
                                           << "Quantity is invalid. Please enter numeric quantity value.";
        e.quantity = QStringLiteral("one");
        QTest::newRow("quantity not a number") << Settings{} << Modules{} << e
                                               << "Quantity is invalid. Please enter numeric quantity value.";
        e = Entry();
        // PACK12 can be split into tablets, so the minus sign alone is at fault. A product sold
        // whole would also break the rule that the next row tests.
        e.code = QStringLiteral("PACK12");
        e.subQuantity = QStringLiteral("-1");
        QTest::newRow("negative sub-quantity") << Settings{} << Modules{} << e
                                               << "Sub items is invalid. Please enter numeric sub items value.";
        e = Entry();
        e.code = QStringLiteral("UNIT1");
        e.subQuantity = QStringLiteral("1");
        QTest::newRow("sub-units of a whole item") << Settings{} << Modules{} << e
                                                   << "This item can only be sold as a whole. Sub Quantity should be 0.";
        e = Entry();
        // 3 are asked for and 2 are there. The setting at 0 is what makes the shortage a refusal.
        e.code = QStringLiteral("TWO");
        e.quantity = QStringLiteral("3");
        QTest::newRow("more than the stock holds")
            << Settings{{"force_out_of_stock_item_sale", 0}} << Modules{} << e
            << "Requested quantity is not available. There are 2 items, and 0 sub items in the stock.";
        e = Entry();
        e.code = QStringLiteral("HUNDRED");
        e.amount = QStringLiteral("10.02");
        QTest::newRow("amount above the 10 % cap") << cap10 << noUnlimitedDiscount << e
                                                   << "You are not allowed to enter more than 10.00% discount";
        // Without the cap the price itself is the limit: 100.02 exceeds the 100.00 of the chair,
        // and the message differs from that of the cap.
        e.amount = QStringLiteral("100.02");
        QTest::newRow("amount above the gross, module 19")
            << cap10 << Modules{} << e << "Discount is invalid. Please enter valid discount value. Example $ 2.0";
        e.amount = QStringLiteral("-1");
        QTest::newRow("negative amount") << Settings{} << Modules{} << e
                                         << "Discount is invalid. Please enter valid discount value. Example $ 2.0";
        e = Entry();
        e.code = QStringLiteral("UNIT1");
        e.percent = QStringLiteral("11");
        QTest::newRow("percent above the cap") << cap10 << noUnlimitedDiscount << e
                                               << "You are not allowed to enter more than 10.00% discount";
        // The cap is set to 150 so that it cannot be what refuses 101; the range check has to do
        // it.
        e.percent = QStringLiteral("101");
        QTest::newRow("percent above 100, module 19")
            << Settings{{"pos_max_discount", "150"}} << Modules{} << e
            << "Discount is invalid. Please enter numeric 0 to 99.9 (%) discount value.";
        e.percent = QStringLiteral("-5");
        QTest::newRow("negative percent") << Settings{} << Modules{} << e
                                          << "Discount is invalid. Please enter numeric 0 to 99.9 (%) discount value.";
        // An empty box is not taken as 0, unlike an empty custom price, which is accepted.
        e.percent = QStringLiteral("");
        QTest::newRow("empty percent") << Settings{} << Modules{} << e
                                       << "Discount is invalid. Please enter numeric 0 to 99.9 (%) discount value.";
        // Each value would be accepted by itself; the two together are refused.
        e.percent = QStringLiteral("5");
        e.amount = QStringLiteral("1");
        QTest::newRow("percent and amount") << Settings{} << Modules{} << e
                                            << "Enter discount either in % or in $ amount, and not both.";
        e = Entry();
        e.code = QStringLiteral("UNIT1");
        e.customPrice = QStringLiteral("-1");
        QTest::newRow("negative custom price") << Settings{} << Modules{} << e
                                               << "Please enter valid value for sale price.";
        e.customPrice = QStringLiteral("1x");
        QTest::newRow("custom price not a number") << Settings{} << Modules{} << e
                                                   << "Please enter valid value for sale price.";
        e = Entry();
        e.code = QStringLiteral("NOPE");
        // The scanner road resolves codes first: one that names no stock row
        // nor product ends there (the entry's own code check is sale_core's).
        QTest::newRow("unknown code") << Settings{} << Modules{} << e << "No product found with code [NOPE]";
        // These two codes name no product either, so they end with the same message as NOPE. The
        // full code must appear in it, with the accented letter intact and with all 51 characters.
        e.code = QStringLiteral("UNIT\u00e91");
        QTest::newRow("code outside printable ASCII")
            << Settings{} << Modules{} << e << QStringLiteral("No product found with code [UNIT\u00e91]");
        e.code = QString(51, QLatin1Char('A'));
        QTest::newRow("code of 51 characters")
            << Settings{} << Modules{} << e << QStringLiteral("No product found with code [%1]").arg(e.code);
    }

    // Checks that a refused entry leaves no trace: the message shows, no line is added and the
    // stock stays as it was. UNIT1 is compared as well as the entry's own code, which for the
    // unknown codes has no stock row of its own.
    void refusals()
    {
        QFETCH(Settings, settings);
        QFETCH(Modules, modules);
        QFETCH(Entry, entry);
        QFETCH(QString, message);

        const auto stockBefore = PosFixture::stockOf(QStringLiteral("UNIT1"));
        const auto stockOfCode = PosFixture::stockOf(entry.code);
        const qint64 lines = PosFixture::lineCount();
        auto screen = PosFixture::makeScreen(settings, modules);
        enter(screen.get(), entry);

        QCOMPARE(PosFixture::statusText(screen.get()), message);
        QVERIFY(statusShowsError(screen.get()));
        QCOMPARE(PosFixture::lineCount(), lines);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("UNIT1")), stockBefore);
        QCOMPARE(PosFixture::stockOf(entry.code), stockOfCode);
        // The bare "0" is the text of a screen that has not added up a sale yet. Once an entry is
        // booked the box shows two decimals, as in the "0.00" of the worked example.
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTotal")), QStringLiteral("0"));
    }

    void outOfStock()
    {
        // Answered No: nothing is sold.
        {
            auto screen = PosFixture::makeScreen();
            // The answer is arranged before the scan, because the scan is what opens the question
            // and it would otherwise wait there for a click.
            ModalAnswerer answerer;
            answerer.answerMessageBox(QMessageBox::No);
            const qint64 lines = PosFixture::lineCount();
            PosFixture::scan(screen.get(), QStringLiteral("ZERO"));
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Out of Stock Item"));
            QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("This item is out of stock"));
            QCOMPARE(PosFixture::lineCount(), lines);
            QCOMPARE(PosFixture::stockOf(QStringLiteral("ZERO")), qMakePair(qint64(0), qint64(0)));
        }
        // Without the question: sold below zero, and the notice stays.
        {
            // Depends on the block above having left ZERO at 0. The line is stored and the stock
            // goes to -1, yet the status label stays visible, here as a notice and not as a
            // refusal.
            auto screen = PosFixture::makeScreen({{"show_warning_for_out_of_stock_item", 0}});
            const qint64 lines = PosFixture::lineCount();
            PosFixture::scan(screen.get(), QStringLiteral("ZERO"));
            QCOMPARE(PosFixture::lineCount(), lines + 1);
            QCOMPARE(PosFixture::stockOf(QStringLiteral("ZERO")), qMakePair(qint64(-1), qint64(0)));
            QVERIFY(statusShowsError(screen.get()));
            QCOMPARE(PosFixture::statusText(screen.get()),
                     QStringLiteral("Out of stock item sale. Please update stock."));
        }
    }

    // Stock below zero keeps units truncated toward zero and the sub-units' sign.
    void stockBelowZero()
    {
        // Traced in capsules, 12 to a pack: 0 - 7 = -7 is kept as 0 packs and -7. Another 8 make
        // -15, which is -1 pack and -3, not -2 packs and +9. Returning 1 pack and 3 capsules adds
        // 15 and ends at 0 and 0.
        auto screen = PosFixture::makeScreen({{"show_warning_for_out_of_stock_item", 0}});
        Entry e;
        e.code = QStringLiteral("ZERO12");
        e.quantity = QStringLiteral("0");
        e.subQuantity = QStringLiteral("7");
        enter(screen.get(), e);
        QCOMPARE(PosFixture::stockOf(e.code), qMakePair(qint64(0), qint64(-7)));
        e.subQuantity = QStringLiteral("8");
        enter(screen.get(), e);
        QCOMPARE(PosFixture::stockOf(e.code), qMakePair(qint64(-1), qint64(-3)));
        e.returnMode = true;
        e.quantity = QStringLiteral("1");
        e.subQuantity = QStringLiteral("3");
        enter(screen.get(), e);
        QCOMPARE(PosFixture::stockOf(e.code), qMakePair(qint64(0), qint64(0)));
    }

    void quantitiesKeptWithoutReset()
    {
        // With reset_qty at 0 the quantity and the discount survive the entry, whereas lineAmounts
        // sees them go back to 1 and 0 under the settings it uses.
        auto screen = PosFixture::makeScreen({{"reset_qty", 0}});
        Entry e;
        e.code = QStringLiteral("UNIT1");
        e.quantity = QStringLiteral("3");
        e.percent = QStringLiteral("5");
        enter(screen.get(), e);
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditItems")), QStringLiteral("3"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditDiscount")), QStringLiteral("5"));
        // The code box is emptied in every case.
        QVERIFY(PosFixture::text(screen.get(), QStringLiteral("lineEditBarCode")).isEmpty());
    }

    // Follows three scans into one sale: two lines of T10 at 20.00 plus 2.00 tax and one of UNIT1
    // at 20.00 without tax. That makes 64.00 in total, 4.00 of it tax.
    void linesAndTotalsOfOneSale()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("T10"));
        PosFixture::scan(screen.get(), QStringLiteral("T10"));
        PosFixture::scan(screen.get(), QStringLiteral("UNIT1"));
        const QString id = screen->transactionId;
        QVERIFY(!id.isEmpty());
        // Never merged: one line per entry, numbered in entry order.
        QCOMPARE(PosFixture::salesRows(QStringLiteral("SELECT ITEM_INDEX, BAR_CODE FROM tbl_22 "
                                                      "WHERE TRANSACTION_ID = ? ORDER BY ID"),
                                       {id.toLongLong()}),
                 (QList<QVariantList>{{1, "T10"}, {2, "T10"}, {3, "UNIT1"}}));
        QCOMPARE(screen->itemIndexes, (std::vector<int>{1, 2, 3}));
        QCOMPARE(screen->nextItemIndex(), 4);
        // Taking out index 2 leaves 1 and 3, and the next index is still 4: a gap in the middle is
        // not filled, so an index already in use cannot be given out twice. The call changes the
        // index list; the totals and rows checked below still cover three lines.
        screen->removeItemIndex(2);
        QCOMPARE(screen->nextItemIndex(), 4);
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTotal")), QStringLiteral("64.00"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTax")), QStringLiteral("4.00"));
        QCOMPARE(screen->grandTotal, 64.0);
        // The table is read by column number, so a change in the model's column order breaks these
        // checks. Column 3 starts with the name and has more text after it, while column 25 holds
        // the bare name.
        auto* view = screen->findChild<QTableView*>(QStringLiteral("tableViewItems"));
        QCOMPARE(view->model()->rowCount(), 3);
        QVERIFY(view->model()->index(2, 3).data().toString().startsWith(QLatin1String("Soap ")));
        QCOMPARE(view->model()->index(2, 25).data().toString(), QStringLiteral("Soap"));
        QCOMPARE(view->model()->index(0, 9).data().toString(), QStringLiteral("20.00"));
        // 1 is the state with booked but unsaved lines; itemAfterSaveStartsNextSale sees it become
        // 2 after paying.
        QCOMPARE(screen->saleState, 1);
        QVERIFY(screen->saleModified);
        QVERIFY(screen->lastEntryAdded);
    }

    // What an entry writes is committed at once: another connection sees it.
    void entryCommittedAtOnce()
    {
        // More stock rows than the search list reads at once.
        for (int i = 0; i < 300; ++i) {
            PosFixture::Stock bulk;
            // The number is padded to three digits, from BULK000 to BULK299, so the codes are
            // distinct and of equal length. These rows stay in the inventory for the tests that
            // follow.
            bulk.code = QStringLiteral("BULK%1").arg(i, 3, 10, QLatin1Char('0'));
            bulk.name = QStringLiteral("Bulk item %1").arg(i);
            bulk.price = 1.0;
            bulk.quantity = 5;
            QVERIFY(PosFixture::addStock(bulk) > 0);
        }
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("UNIT1"));
        // Read through the fixture's connection, as the figures that the separate connections
        // below have to confirm.
        const auto expected = PosFixture::stockOf(QStringLiteral("UNIT1"));
        const qint64 lines = PosFixture::lineCount();
        // Declared outside the block because it must outlive the connections whose values it
        // collects.
        QVariantList seen;
        {
            // The names differ from the fixture's connections, since addDatabase would replace a
            // connection of the same name. The block ends the life of the handles and queries
            // before removeDatabase, which Qt requires: removing a connection still in use brings
            // a warning and leaves its queries unusable.
            QSqlDatabase inventory = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other_inv"));
            inventory.setDatabaseName(PosFixture::inventoryPath());
            QSqlDatabase sales = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other_sales"));
            sales.setDatabaseName(PosFixture::salesPath());
            QVERIFY(inventory.open() && sales.open());
            QSqlQuery stock(inventory);
            QVERIFY(stock.exec(QStringLiteral("SELECT QUANTITY, SUB_ITEMS FROM tbl_10 WHERE BAR_CODE = 'UNIT1'")));
            QVERIFY(stock.next());
            seen << stock.value(0) << stock.value(1);
            QSqlQuery line(sales);
            QVERIFY(line.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_22")));
            QVERIFY(line.next());
            seen << line.value(0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_inv"));
        QSqlDatabase::removeDatabase(QStringLiteral("other_sales"));
        QCOMPARE(seen, (QVariantList{expected.first, expected.second, lines}));
    }

    // Paying returns 0 and moves the sale to state 2. The next scan then opens a sale with a new
    // ID and a table of one row, instead of adding to the saved one, which keeps its single line.
    void itemAfterSaveStartsNextSale()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("UNIT1"));
        const QString first = screen->transactionId;
        QCOMPARE(screen->on_pushButtonPay_clicked(), 0);
        QCOMPARE(screen->saleState, 2);
        PosFixture::scan(screen.get(), QStringLiteral("T10"));
        QVERIFY(screen->transactionId != first);
        QCOMPARE(screen->findChild<QTableView*>(QStringLiteral("tableViewItems"))->model()->rowCount(), 1);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ?"),
                                        {first.toLongLong()})
                     .toInt(),
                 1);
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineReceiptNumber")), screen->transactionId);
    }

    // Text that is not a number counts as 0, so plus makes it 1, and minus does not go below 0.
    // From 999 the box goes to "1,000" with a group separator, which QString::toInt() does not
    // accept; code reading this box has to allow for it.
    void quantityKeys_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("plus");
        QTest::addColumn<QString>("after");
        QTest::newRow("plus") << "1" << true << "2";
        QTest::newRow("plus on text") << "abc" << true << "1";
        QTest::newRow("minus") << "3" << false << "2";
        QTest::newRow("minus stops at 0") << "0" << false << "0";
        QTest::newRow("plus past a thousand") << "999" << true << "1,000";
    }

    void quantityKeys()
    {
        QFETCH(QString, before);
        QFETCH(bool, plus);
        QFETCH(QString, after);
        auto screen = PosFixture::makeScreen();
        PosFixture::setText(screen.get(), QStringLiteral("lineEditItems"), before);
        if (plus) {
            screen->on_Plus();
        } else {
            screen->on_Minus();
        }
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditItems")), after);
    }

    // Presses the add button without a code. The empty transactionId shows that the refusal comes
    // before a sale is opened, so no sale without lines is left behind.
    void emptyCodeBox()
    {
        auto screen = PosFixture::makeScreen();
        screen->on_pushAddItem_clicked();
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("No product selected. Please select by typing name or entering code."));
        QVERIFY(screen->transactionId.isEmpty());
    }
};

// The class is declared in a .cpp file, so the moc output is included below it; without that
// include the members declared by Q_OBJECT would have no definition and linking would fail.
CORVALO_TEST_MAIN(TestItemEntry)
#include "tst_item_entry.moc"
