/*
 * Runs the sales screen against a real SQLite database and checks the sale rows, the stock and the
 * boxes after a line is deleted, or after Enter in a box changes the newest line. The databases
 * are created and stocked once, before the first test, so stock moved by one test is still moved
 * in the next. Tests therefore build their own screen, scan items, note the stock or row count
 * where it may carry over, trigger the edit through the widgets and compare.
 */
#include "CAppContext.h"
#include "CPOS.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QList>
#include <QMessageBox>
#include <QMetaObject>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QVariant>

// Deleting lines as reverse transactions, and the price, discount and
// quantity edits of the last line.
class TestLineEdits : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    // Rows count from 0 by position in the table, not by ITEM_INDEX: in a new sale row 0 holds the
    // line with index 1.
    static void selectRow(CPOS* screen, int row)
    {
        auto* view = screen->findChild<QTableView*>(QStringLiteral("tableViewItems"));
        view->setCurrentIndex(view->model()->index(row, 1));
    }

    // The key click is delivered synchronously, so the edit is finished when this returns. A
    // message box raised by the edit blocks it, so its answer must be queued beforehand.
    static void press(CPOS* screen, const QString& name)
    {
        QTest::keyClick(screen->findChild<QLineEdit*>(name), Qt::Key_Return);
    }

    // Reads the newest row by ID, whatever sale it belongs to, so call it straight after the scan
    // or edit being checked. Callers pick columns by position, for example 4 for ITEM_INDEX and 7
    // for TAX_RATE, so a new column belongs at the end of the SELECT.
    static QVariantList lastLine()
    {
        const QList<QVariantList> rows = PosFixture::salesRows(
            QStringLiteral("SELECT QUANTITY, SUB_ITEMS, SALE_PRICE, DISCOUNT, ITEM_INDEX, RETURNED, SUB_TOTAL, "
                           "TAX_RATE, BAR_CODE FROM tbl_22 ORDER BY ID DESC LIMIT 1"));
        return rows.isEmpty() ? QVariantList() : rows.first();
    }

    static void returnMode(CPOS* screen, bool on)
    {
        screen->findChild<QPushButton*>(QStringLiteral("checkReturnMode"))->setChecked(on);
    }

private slots:
    void initTestCase()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        // Twelve eggs to a box, ten boxes in stock. deleteSoldLine checks this stock as absolute
        // numbers, so another test that sells DOZEN must put it back.
        PosFixture::Stock dozen = PosFixture::stock("DOZEN", "Eggs", 12, 12.0, 10);
        dozen.unitName = "Box";
        dozen.subUnitName = "Egg";
        QVERIFY(PosFixture::addStock(dozen) > 0);
        // The last argument is the tax rate of 10 %; editLastLine and customRateSurvivesDelete
        // both depend on it.
        QVERIFY(PosFixture::addStock(PosFixture::stock("T10", "Shampoo", 1, 10.0, 50, 0, 10.0)) > 0);
        QVERIFY(PosFixture::addStock(PosFixture::stock("SOAP", "Soap", 1, 2.0, 40)) > 0);
    }

    // Runs before each test and forgets the calls recorded by the previous one. Database and stock
    // are left as they are.
    void init()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        mainWindow.calls.clear();
    }

    void cleanupTestCase() { PosFixture::keepSqliteFiles(); }

    void deleteSoldLine()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::setText(screen.get(), QStringLiteral("lineEditSubItems"), QStringLiteral("6"));
        PosFixture::scan(screen.get(), QStringLiteral("DOZEN"));
        // One box, the default quantity, plus 6 eggs makes 18 eggs: 10 x 12 - 18 = 102, which is 8
        // boxes and 6 eggs.
        QCOMPARE(PosFixture::stockOf(QStringLiteral("DOZEN")), qMakePair(qint64(8), qint64(6)));
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QCOMPARE(screen->itemIndexes, (std::vector<int>{1, 2}));

        selectRow(screen.get(), 0);
        QMetaObject::invokeMethod(screen.get(), "on_pushDeleteItem_clicked");
        // The 6 eggs must be carried back into a full box: 102 + 18 = 120 eggs, or 10 boxes and
        // none loose.
        QCOMPARE(PosFixture::stockOf(QStringLiteral("DOZEN")), qMakePair(qint64(10), qint64(0)));
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ?"),
                                        {screen->transactionId})
                     .toInt(),
                 1);
        // The remaining line keeps index 2. Indexes are not renumbered after a delete, so they can
        // have gaps.
        QCOMPARE(screen->itemIndexes, (std::vector<int>{2}));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTotal")), QStringLiteral("2.00"));
        QVERIFY(!screen->reversalMode);
        QVERIFY(!screen->reversingReturnedLine);
        QVERIFY(screen->saleModified);
        // The boxes are as before the delete.
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditItems")), QStringLiteral("1"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditSubItems")), QStringLiteral("0"));

        // No row chosen: a message and nothing else.
        screen->findChild<QTableView*>(QStringLiteral("tableViewItems"))->setCurrentIndex(QModelIndex());
        QMetaObject::invokeMethod(screen.get(), "on_pushDeleteItem_clicked");
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("No row selected from the sales table."));
        QCOMPARE(screen->itemIndexes, (std::vector<int>{2}));
    }

    // Here the stock moves the other way: the return puts one soap in, so the delete has to take
    // it out again. Return mode must also be off afterwards, although it was on for the scan.
    void deleteReturnedLine()
    {
        auto screen = PosFixture::makeScreen();
        const auto before = PosFixture::stockOf(QStringLiteral("SOAP"));
        returnMode(screen.get(), true);
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QCOMPARE(PosFixture::stockOf(QStringLiteral("SOAP")).first, before.first + 1);
        selectRow(screen.get(), 0);
        QMetaObject::invokeMethod(screen.get(), "on_pushDeleteItem_clicked");
        QCOMPARE(PosFixture::stockOf(QStringLiteral("SOAP")), before);
        QVERIFY(screen->itemIndexes.empty());
        QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("checkReturnMode"))->isChecked());
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTotal")), QStringLiteral("0.00"));
    }

    // Deletes a line taxed at 10 % while a custom rate of 5 % is set. Reversing the line must not
    // replace the custom rate, so the next scan is taxed at 5 %.
    void customRateSurvivesDelete()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("T10"));
        QCOMPARE(lastLine().value(7).toDouble(), 10.0);
        screen->customTaxRate = 5.0;
        {
            // The rate is set here; the prompt of the button is not under test.
            auto* rateButton = screen->findChild<QPushButton*>(QStringLiteral("push_tax_rate"));
            // setChecked would emit toggled and reach the screen's handlers; the blocker silences
            // the button until this block ends.
            const QSignalBlocker blocker(rateButton);
            rateButton->setChecked(true);
        }
        selectRow(screen.get(), 0);
        QMetaObject::invokeMethod(screen.get(), "on_pushDeleteItem_clicked");
        QCOMPARE(screen->customTaxRate, 5.0);
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QCOMPARE(lastLine().value(7).toDouble(), 5.0);
    }

    // The rows change the same starting line in different ways. A price of 22.00 with 10 % tax
    // included is stored as 22 / 1.1 = 20.00. DISCOUNT is stored as an amount for the whole line,
    // not per item.
    void editLastLine_data()
    {
        QTest::addColumn<QString>("box");          // where Enter is pressed
        QTest::addColumn<QVariantMap>("typed");    // box texts typed before
        QTest::addColumn<QVariantList>("expected"); // QUANTITY, SUB_ITEMS, SALE_PRICE, DISCOUNT
        // The line: 2 x 10.00 at 10 % tax, 1.00 off, price boxes tax-inclusive.
        QTest::newRow("price") << "lineSelectedSalePrice" << QVariantMap{{"lineSelectedSalePrice", "22.00"}}
                               << QVariantList{2, 0, 20.0, 1.0};
        // The amount box is set to 0 so that the percentage alone gives the discount: 10 % of 2 x
        // 10.00 is 2.00.
        QTest::newRow("percent discount")
            << "lineEditDiscount" << QVariantMap{{"lineEditDiscount", "10"}, {"lineEditAbsDiscount", "0"}}
            << QVariantList{2, 0, 10.0, 2.0};
        QTest::newRow("amount discount")
            << "lineEditAbsDiscount" << QVariantMap{{"lineEditAbsDiscount", "3"}} << QVariantList{2, 0, 10.0, 3.0};
        QTest::newRow("quantity") << "lineEditItems" << QVariantMap{{"lineEditItems", "3"}}
                                  << QVariantList{3, 0, 10.0, 1.0};
        // The quantity is typed in one box and Enter pressed in the other, so the edit must read
        // both boxes whichever one commits it.
        QTest::newRow("quantity through the sub-quantity box")
            << "lineEditSubItems" << QVariantMap{{"lineEditItems", "4"}} << QVariantList{4, 0, 10.0, 1.0};
    }

    // SOAP is sold first so that the edited line has index 2. An edit that gave the line a fresh
    // index, 3 for example, would then be noticed.
    void editLastLine()
    {
        QFETCH(QString, box);
        QFETCH(QVariantMap, typed);
        QFETCH(QVariantList, expected);
        auto screen = PosFixture::makeScreen({{"pos_custom_price_tax_exclusive", 0}});
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        PosFixture::setText(screen.get(), QStringLiteral("lineEditItems"), QStringLiteral("2"));
        PosFixture::setText(screen.get(), QStringLiteral("lineEditAbsDiscount"), QStringLiteral("1.00"));
        PosFixture::scan(screen.get(), QStringLiteral("T10"));
        QCOMPARE(lastLine().mid(0, 5), (QVariantList{2, 0, 10.0, 1.0, 2}));
        // Taken after the scan, so the two T10 just sold are already missing from it.
        const qint64 stock = PosFixture::stockOf(QStringLiteral("T10")).first;
        const qint64 lines = PosFixture::lineCount();

        for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
            PosFixture::setText(screen.get(), it.key(), it.value().toString());
        }
        press(screen.get(), box);
        const QVariantList line = lastLine();
        QCOMPARE(line.value(0).toInt(), expected.value(0).toInt());
        QCOMPARE(line.value(1).toInt(), expected.value(1).toInt());
        QCOMPARE(line.value(2).toDouble(), expected.value(2).toDouble());
        QCOMPARE(line.value(3).toDouble(), expected.value(3).toDouble());
        QCOMPARE(line.value(4).toInt(), 2); // the old line's ITEM_INDEX again
        QCOMPARE(line.value(8).toString(), QStringLiteral("T10"));
        QCOMPARE(PosFixture::lineCount(), lines);
        // The edit gives back the 2 sold and takes the new quantity. For 3 the stock ends one
        // lower, for 4 two lower, and for the price and discount rows it is unchanged.
        QCOMPARE(PosFixture::stockOf(QStringLiteral("T10")).first, stock + 2 - expected.value(0).toInt());
        QCOMPARE(screen->itemIndexes, (std::vector<int>{1, 2}));
    }

    void refusedEditChangesNothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative price") << "lineSelectedSalePrice" << "-1"
                                        << "Please enter valid value for sale price.";
        QTest::newRow("negative amount") << "lineEditAbsDiscount" << "-1"
                                         << "Discount is invalid. Please enter valid discount value. Example $ 2.0";
        QTest::newRow("negative quantity") << "lineEditItems" << "-1"
                                           << "Quantity is invalid. Please enter numeric quantity value.";
        QTest::newRow("sub-quantity not a number") << "lineEditSubItems" << "x"
                                                   << "Sub items is invalid. Please enter numeric sub items value.";
    }

    // Whole rows are compared, ID included, so an edit that reversed the line and sold it again
    // with the same values before refusing would still show up as a different row.
    void refusedEditChangesNothing()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        const QList<QVariantList> lines = PosFixture::salesRows(QStringLiteral("SELECT * FROM tbl_22 ORDER BY ID"));
        const auto stock = PosFixture::stockOf(QStringLiteral("SOAP"));
        PosFixture::setText(screen.get(), box, text);
        press(screen.get(), box);
        QCOMPARE(PosFixture::statusText(screen.get()), message);
        QCOMPARE(PosFixture::salesRows(QStringLiteral("SELECT * FROM tbl_22 ORDER BY ID")), lines);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("SOAP")), stock);
    }

    void emptyCartOrCodeOnlyAdds()
    {
        auto screen = PosFixture::makeScreen();
        const qint64 lines = PosFixture::lineCount();
        press(screen.get(), QStringLiteral("lineEditItems"));
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("No product selected. Please select by typing name or entering code."));
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        // With a code in the code box the quantity box only adds that item.
        PosFixture::setText(screen.get(), QStringLiteral("lineEditBarCode"), QStringLiteral("T10"));
        PosFixture::setText(screen.get(), QStringLiteral("lineEditItems"), QStringLiteral("3"));
        press(screen.get(), QStringLiteral("lineEditItems"));
        // SOAP and T10 make two new rows. SOAP still being the first row of the sale shows that
        // its line was not replaced.
        QCOMPARE(PosFixture::lineCount(), lines + 2);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT BAR_CODE FROM tbl_22 WHERE TRANSACTION_ID = ? "
                                                       "ORDER BY ID LIMIT 1"),
                                        {screen->transactionId})
                     .toString(),
                 QStringLiteral("SOAP"));
        QCOMPARE(lastLine().value(0).toInt(), 3);
    }

    // The price is edited after return mode has been switched off, so the new row must take its
    // returned state from the old line and not from the button.
    void returnedLineStaysReturned()
    {
        auto screen = PosFixture::makeScreen();
        const auto before = PosFixture::stockOf(QStringLiteral("SOAP"));
        returnMode(screen.get(), true);
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        returnMode(screen.get(), false);

        // Without the returns module the edit is refused before anything changes.
        PosFixture::loginWithModules({3});
        const QList<QVariantList> lines = PosFixture::salesRows(QStringLiteral("SELECT * FROM tbl_22 ORDER BY ID"));
        {
            // Queued before the key press, because the message box holds up press until it is
            // closed.
            ModalAnswerer answerer;
            answerer.answerMessageBox(QMessageBox::Ok);
            PosFixture::setText(screen.get(), QStringLiteral("lineSelectedSalePrice"), QStringLiteral("3"));
            press(screen.get(), QStringLiteral("lineSelectedSalePrice"));
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Permission"));
            QVERIFY(answerer.last().text.contains(QStringLiteral("returns function")));
        }
        QCOMPARE(PosFixture::salesRows(QStringLiteral("SELECT * FROM tbl_22 ORDER BY ID")), lines);

        // The price box still holds the 3 typed before the refusal, so pressing Enter again
        // repeats the same edit with the permission present.
        PosFixture::loginAdministrator();
        press(screen.get(), QStringLiteral("lineSelectedSalePrice"));
        const QVariantList line = lastLine();
        QCOMPARE(line.value(5).toInt(), 1);
        QCOMPARE(line.value(2).toDouble(), 3.0);
        QCOMPARE(line.value(6).toDouble(), -3.0);
        // Reversing the return takes one soap out and returning it at the new price puts one back,
        // so the stock stays one above the start.
        QCOMPARE(PosFixture::stockOf(QStringLiteral("SOAP")).first, before.first + 1);
        QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("checkReturnMode"))->isChecked());
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTotal")), QStringLiteral("-3.00"));
    }
};

CORVALO_TEST_MAIN(TestLineEdits)
#include "tst_line_edits.moc"
