/*
 * Puts a CPOS screen on freshly made SQLite databases and tries to delete and re-price lines of a
 * sale that has already been saved. The two tests differ in the second argument to makeScreen:
 * with one, both edits must end in a Permission box and leave the tables alone; with the other,
 * they must change that same sale and its stock. The databases are built once and shared by the
 * tests, so each test saves a sale of its own first and measures later changes against values read
 * after that save.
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
#include <QTableView>
#include <QList>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantList>

// Lines of a sale that was saved on the screen: changed only with the
// sales-management module, and inside that sale.
class TestSavedSaleLines : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    static void selectRow(CPOS* screen, int row)
    {
        auto* view = screen->findChild<QTableView*>(QStringLiteral("tableViewItems"));
        view->setCurrentIndex(view->model()->index(row, 1));
    }

    static void save(CPOS* screen)
    {
        screen->findChild<QPushButton*>(QStringLiteral("pushButtonPay"))->click();
        QCOMPARE(screen->saleState, 2);
    }

    // Joins sale lines, sales and stock quantities into one list. ORDER BY ID fixes the row order,
    // so two snapshots differ as soon as a row is added, removed or altered in the columns read.
    static QList<QVariantList> state()
    {
        QList<QVariantList> rows = PosFixture::salesRows(QStringLiteral("SELECT * FROM tbl_22 ORDER BY ID"));
        rows << PosFixture::salesRows(QStringLiteral("SELECT * FROM tbl_21 ORDER BY ID"));
        rows << PosFixture::inventoryRows(QStringLiteral("SELECT ID, QUANTITY, SUB_ITEMS FROM tbl_10 ORDER BY ID"));
        return rows;
    }

    // Counts sales whose GRAND_TOTAL is not the sum of their lines with tax. SUM over no rows
    // gives NULL, and a comparison with NULL selects nothing, so IFNULL makes it 0 and a sale with
    // a total but no lines is still counted. Rounding to two places hides floating-point residue.
    static int mismatchedSales()
    {
        return PosFixture::salesValue(
                   QStringLiteral("SELECT COUNT(*) FROM tbl_21 WHERE STATUS>=0 AND ROUND(GRAND_TOTAL,2) <> "
                                  "ROUND(IFNULL((SELECT SUM(SUB_TOTAL+SUB_TAX) FROM tbl_22 "
                                  "WHERE TRANSACTION_ID=tbl_21.ID),0),2)"))
            .toInt();
    }

private slots:
    void initTestCase()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        QVERIFY(PosFixture::addStock(PosFixture::stock("T10", "Shampoo", 1, 10.0, 50, 0, 10.0)) > 0);
        QVERIFY(PosFixture::addStock(PosFixture::stock("SOAP", "Soap", 1, 2.0, 40, 0, 0.0)) > 0);
    }

    void init()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        mainWindow.calls.clear();
    }

    void cleanupTestCase() { PosFixture::keepSqliteFiles(); }

    void withoutSalesManagement()
    {
        auto screen = PosFixture::makeScreen({}, {18});
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        PosFixture::scan(screen.get(), QStringLiteral("T10"));
        save(screen.get());
        // Taken after the save, so the final comparison covers just the two refused edits.
        const QList<QVariantList> before = state();

        selectRow(screen.get(), 0);
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        // Posted to the event loop, so this call returns before the delete is tried; the second
        // answer, the price and the second slot call are then lined up before the wait.
        QMetaObject::invokeMethod(screen.get(), "on_pushDeleteItem_clicked", Qt::QueuedConnection);
        answerer.answerMessageBox(QMessageBox::Ok);
        PosFixture::setText(screen.get(), QStringLiteral("lineSelectedSalePrice"), QStringLiteral("5"));
        QMetaObject::invokeMethod(screen.get(), "on_lineSelectedSalePrice_returnPressed", Qt::QueuedConnection);
        QVERIFY(answerer.waitUntilDone());
        for (const ModalRecord& record : answerer.records()) {
            QCOMPARE(record.title, QStringLiteral("Permission"));
        }
        QCOMPARE(answerer.records().size(), 2);
        QCOMPARE(state(), before);
    }

    void withSalesManagement()
    {
        auto screen = PosFixture::makeScreen({}, {3});
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        PosFixture::scan(screen.get(), QStringLiteral("T10"));
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        save(screen.get());
        const QString saleId = screen->transactionId;
        const int sales = PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_21")).toInt();
        // Read once the sale is saved, so the + 1 below is exactly the soap that the deleted line
        // gives back.
        const qint64 soap = PosFixture::stockOf(QStringLiteral("SOAP")).first;

        selectRow(screen.get(), 0);
        QMetaObject::invokeMethod(screen.get(), "on_pushDeleteItem_clicked");
        QCOMPARE(screen->transactionId, saleId);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_21")).toInt(), sales);
        // Three lines were saved and one deleted; the row is already gone from the table before
        // the sale is saved again.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ?"),
                                        {saleId})
                     .toInt(),
                 2);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("SOAP")).first, soap + 1);
        QVERIFY(screen->saleModified);
        // Shampoo at 11.00 with its tax plus the remaining soap at 2.00.
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTotal")), QStringLiteral("13.00"));

        // The last line re-priced: still this sale.
        PosFixture::setText(screen.get(), QStringLiteral("lineSelectedSalePrice"), QStringLiteral("3"));
        QTest::keyClick(screen->findChild<QLineEdit*>(QStringLiteral("lineSelectedSalePrice")), Qt::Key_Return);
        QCOMPARE(screen->transactionId, saleId);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_21")).toInt(), sales);
        // The soap line went from 2.00 to 3.00, so 11.00 + 3.00.
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTotal")), QStringLiteral("14.00"));

        save(screen.get());
        QCOMPARE(mismatchedSales(), 0);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT GRAND_TOTAL FROM tbl_21 WHERE ID = ?"), {saleId})
                     .toDouble(),
                 14.0);

        // The next item starts the next sale.
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QVERIFY(screen->transactionId != saleId);
    }
};

CORVALO_TEST_MAIN(TestSavedSaleLines)
#include "tst_saved_sale_lines.moc"
