/*
 * Puts two connections to one database at odds and checks that the side holding old data neither
 * writes nor deletes over the other. Every test stores its own received order, has one side read
 * it into a record, dialog or list, and lets otherTerminal() alter it at a chosen moment. A
 * stored() snapshot is taken after that alteration and compared again at the end, so only writes
 * of the program under test count as a difference. Answers to modal dialogs are queued in the
 * shared answerer before the action that opens them, and waitUntilDone() has to come before
 * results are read.
 */
#include "AddEditPOItemDialog.h"
#include "AddEditPurchaseOrder.h"
#include "CDBManager.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "PurchaseManagement.h"
#include "PurchaseFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "ui_AddEditPOItemDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

#include <functional>

using PurchaseFixture::poChild;

// An order dialog opened before another terminal closed, changed or deleted
// the order: every write it offers is refused with a message, changes
// nothing (order, lines, stock) and closes the dialog; and an order opened
// from a list read before the other terminal's change opens as stored now.
class TestPoChangedElsewhere : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Shared by all rows, so tests clear it before queueing. Answers are used up in turn, so they
    // must be queued in the order in which the dialogs appear.
    ModalAnswerer answerer;

    // The other terminal: a connection of its own to the same database.
    static bool otherTerminal(const QString& change, qlonglong orderId)
    {
        QStringList statements;
        if (change == "closed") {
            statements << "UPDATE tbl_14 SET STATUS = 4, LAST_MODIFIED = '2024-03-02 10:00:00' WHERE ID = ?";
        } else if (change == "changed") {
            statements << "UPDATE tbl_14 SET NOTES = 'by B', LAST_MODIFIED = '2024-03-02 10:00:00' WHERE ID = ?";
        } else {
            // Lines go before the order they point to, so no line is left without its order. Each
            // statement has a single placeholder, which lets the loop below bind the same orderId
            // to every one.
            statements << "DELETE FROM tbl_15 WHERE PORDER_ID = ?" << "DELETE FROM tbl_14 WHERE ID = ?";
        }
        const QString name = QStringLiteral("other_terminal");
        bool ok = false;
        {
            // The clone takes over the connection settings but starts closed, hence its own
            // open(). The name must differ from the original's, or Qt would replace that
            // connection.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(*CDBManager::instance()->inventoryDatabase(), name);
            ok = db.open();
            for (const QString& statement : statements) {
                QSqlQuery query(db);
                query.prepare(statement);
                query.addBindValue(orderId);
                // Once something has failed, ok stays false and the remaining statements are
                // prepared but not run, so the caller's QVERIFY sees the first failure.
                if (ok && !query.exec()) {
                    qWarning() << statement << query.lastError().text();
                    ok = false;
                }
            }
            db.close();
        }
        // Must stay outside the block above: db and the queries have to be destroyed first,
        // because Qt warns about a connection that is still in use when it is removed.
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

    static QString refusal(const QString& change)
    {
        // Only a close has its own wording; "changed" and "deleted" share the second text.
        return change == "closed" ? "This purchase order was closed on another terminal. Nothing was changed."
                                  : "This purchase order was changed or removed on another terminal. Nothing was "
                                    "changed; please open it again.";
    }

    // Order, lines and stock as stored.
    static QStringList stored(qlonglong orderId)
    {
        // Three row lists joined into one, so a single QCOMPARE covers them. For a deleted order
        // the first two are empty, and an order or line written back by mistake would show up.
        // Stock is read without a filter, so a newly added stock row is noticed as well.
        return PurchaseFixture::rows("SELECT * FROM tbl_14 WHERE ID = ?", {orderId})
               + PurchaseFixture::rows("SELECT * FROM tbl_15 WHERE PORDER_ID = ?", {orderId})
               + PurchaseFixture::rows("SELECT BAR_CODE, QUANTITY FROM tbl_10 ORDER BY ID");
    }

    // A RECEIVED order of vendor 7 with one line of ten units.
    static qlonglong receivedOrder()
    {
        // Ten units at 10.0 make the line total of 100.0, and the order's subtotal and total are
        // set to agree with it. Status 3 is the one the dialog shows as RECEIVED, 4 is CLOSED.
        PurchaseFixture::Order order;
        order.vendorId = 7;
        order.status = 3;
        order.subTotal = 100.0;
        order.total = 100.0;
        const qlonglong id = PurchaseFixture::addOrder(order);
        PurchaseFixture::addLine(id, "P15", 10, 10.0, 100.0);
        return id;
    }

    // The edit, delete and receive buttons work on the table's current row, so one has to be
    // chosen before they are pressed.
    static void selectFirstLine(AddEditPurchaseOrder& dialog)
    {
        auto* table = poChild<QTableView>(&dialog, "tableView");
        table->setCurrentIndex(table->model()->index(0, 2));
    }

    // Fills the line dialog, then presses `button` from the event loop, so
    // its messages are answered in turn.
    void queueLineDialog(const std::function<void(AddEditPOItemDialog*)>& fill, const char* button)
    {
        // The click is put off with a zero timer so that this handler returns first; the click may
        // open message boxes, and those are for the next queued answers. `fill` is captured by
        // value because the handler runs after queueLineDialog() has returned. Passing the dialog
        // as context drops the click if the dialog is gone by then.
        answerer.answerWith([fill, button](QWidget* modal) {
            auto* dialog = qobject_cast<AddEditPOItemDialog*>(modal);
            QVERIFY(dialog);
            fill(dialog);
            QTimer::singleShot(0, dialog, [dialog, button] { poChild<QPushButton>(dialog, button)->click(); });
        });
    }

private slots:
    void initTestCase()
    {
        PurchaseFixture::clearArtifacts();
        if (PurchaseFixture::mysqlRun()) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(PurchaseFixture::setUp(&mainWindow, "po_changed_elsewhere"));
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        PurchaseFixture::keepInventory();
    }

    void writes_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("change");
        // Nine roads times three changes give 27 rows, named like "Save, closed". "Close order"
        // has no test of its own name in writes(): it is the final else there, so a road added
        // here without a branch would run as a close.
        for (const char* road : {"Save", "Pay", "Receive Stock", "Add line", "Edit line", "Delete line",
                                 "Tax choice", "Timestamp", "Close order"}) {
            for (const char* change : {"closed", "changed", "deleted"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(road, change))) << road << change;
            }
        }
    }

    void writes()
    {
        QFETCH(QString, road);
        QFETCH(QString, change);
        // The order of steps makes the dialog stale: record read, dialog shown, and only then the
        // other terminal's change. viewMode must still be false, since a dialog open for viewing
        // would not offer the writes being tested.
        const qlonglong id = receivedOrder();
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        QVERIFY(!dialog.viewMode);
        QVERIFY(otherTerminal(change, id));
        const QStringList before = stored(id);

        answerer.clear();
        if (road == "Save") {
            // Differs from the "by B" of the other terminal, so a save that overwrote it would be
            // seen in NOTES.
            poChild<QTextEdit>(&dialog, "textEditNotes")->setPlainText("by A");
            answerer.answerMessageBox(QMessageBox::Ok);
            poChild<QPushButton>(&dialog, "pushSave")->click();
        } else if (road == "Pay") {
            // The first answer fills and confirms the payment dialog, the second takes the refusal
            // that follows.
            answerer.answerWith([](QWidget* modal) {
                poChild<QLineEdit>(modal, "line_this_payment")->setText("10");
                poChild<QPushButton>(modal, "push_ok")->click();
            });
            answerer.answerMessageBox(QMessageBox::Ok);
            poChild<QPushButton>(&dialog, "pushButton_2")->click();
        } else if (road == "Receive Stock") {
            // Three modals in turn: the line dialog, a question answered with Yes, then the
            // refusal.
            selectFirstLine(dialog);
            queueLineDialog(
                [](AddEditPOItemDialog* line) {
                    line->ui->checkCreateNewStock->setChecked(true);
                    line->ui->checkAutoGenerateNewStockCode->setChecked(true);
                    line->ui->lineRSReceivedQty->setText("4");
                    line->ui->lineRSDiscount->setText("0");
                    line->ui->lineRSReorderLevel->setText("0");
                    line->ui->lineRSReorderQty->setText("0");
                    line->ui->lineSalePrice->setText("12");
                },
                "pushUpdateStock");
            answerer.answerMessageBox(QMessageBox::Yes);
            answerer.answerMessageBox(QMessageBox::Ok);
            poChild<QPushButton>(&dialog, "pushReceiveStock")->click();
        } else if (road == "Add line") {
            // The line dialog is confirmed with pushButton when adding, but with pushUpdate when
            // editing.
            queueLineDialog(
                [](AddEditPOItemDialog* line) {
                    line->ui->lineProductCode->setText("P10");
                    line->ui->lineUnitPrice->setText("5");
                    line->ui->lineOrderQuantity->setText("2");
                },
                "pushButton");
            answerer.answerMessageBox(QMessageBox::Ok);
            poChild<QPushButton>(&dialog, "pushAddItem")->click();
        } else if (road == "Edit line") {
            selectFirstLine(dialog);
            queueLineDialog([](AddEditPOItemDialog* line) { line->ui->lineOrderQuantity->setText("3"); }, "pushUpdate");
            answerer.answerMessageBox(QMessageBox::Ok);
            poChild<QPushButton>(&dialog, "pushEditItem")->click();
        } else if (road == "Delete line") {
            // Only the refusal is queued: no question is expected before it.
            selectFirstLine(dialog);
            answerer.answerMessageBox(QMessageBox::Ok);
            poChild<QPushButton>(&dialog, "pushDeleteItem")->click();
        } else if (road == "Tax choice") {
            // Choosing the entry is itself the write; Save is not pressed.
            answerer.answerMessageBox(QMessageBox::Ok);
            poChild<QComboBox>(&dialog, "comboBoxTaxStatus")->setCurrentIndex(1);
        } else if (road == "Timestamp") {
            answerer.answerMessageBox(QMessageBox::Ok);
            poChild<QPushButton>(&dialog, "pushUpdateTimestamp")->click();
        } else {
            // Yes confirms the closing, Ok takes the refusal. Index 4 of the status box is CLOSED.
            answerer.answerMessageBox(QMessageBox::Yes);
            answerer.answerMessageBox(QMessageBox::Ok);
            poChild<QComboBox>(&dialog, "comboStatus")->setCurrentIndex(4);
        }
        // Whatever came earlier on the road, the last modal has to be the refusal. Stored rows are
        // compared after the dialog has gone, so a write made while closing would be caught too.
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().title, QStringLiteral("Purchase Order"));
        QCOMPARE(answerer.last().text, refusal(change));
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(stored(id), before);
    }

    // The list read the order as RECEIVED before the other terminal's change.
    void openedFromAnOldList_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("viewOnly");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("closed") << "closed" << true << "CLOSED" << "This purchase order was closed on another terminal.";
        QTest::newRow("changed") << "changed" << false << "RECEIVED"
                                 << "This purchase order was changed on another terminal. It is shown as stored now.";
        // No stored row is left to read a status from, so the listed RECEIVED stays on show, but
        // for viewing only.
        QTest::newRow("deleted") << "deleted" << true << "RECEIVED"
                                 << "This purchase order was removed on another terminal.";
    }

    void openedFromAnOldList()
    {
        QFETCH(QString, change);
        QFETCH(bool, viewOnly);
        QFETCH(QString, status);
        QFETCH(QString, message);
        const qlonglong id = receivedOrder();
        // Unlike in writes(), the change comes between reading the record and building the dialog,
        // so the dialog has to notice it on opening.
        QSqlRecord listed = PurchaseFixture::orderRecord(id);
        QVERIFY(otherTerminal(change, id));
        const QStringList before = stored(id);
        AddEditPurchaseOrder dialog(&mainWindow, &listed);
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        QCOMPARE(dialog.viewMode, viewOnly);
        QCOMPARE(poChild<QComboBox>(&dialog, "comboStatus")->currentText(), status);
        if (change == "changed") {
            QCOMPARE(poChild<QTextEdit>(&dialog, "textEditNotes")->toPlainText(), QStringLiteral("by B"));
            // Unchanged since it was read here: its writes go on.
            QVERIFY(poChild<QPushButton>(&dialog, "pushSave")->isVisible());
        } else {
            // isHidden() asks whether the button itself was hidden; isVisible() would also be
            // false if merely a parent were not shown.
            QVERIFY(poChild<QPushButton>(&dialog, "pushSave")->isHidden());
            QVERIFY(poChild<QPushButton>(&dialog, "pushReceiveStock")->isHidden());
            QVERIFY(!poChild<QPushButton>(&dialog, "pushButton_2")->isEnabled());
        }
        QTRY_COMPARE(poChild<QLabel>(&dialog, "labelStatus")->text(), message);
        // No answer is queued, as nothing was edited and closing should neither ask nor write.
        dialog.close();
        QCOMPARE(stored(id), before);
    }

    // The list read the order as RECEIVED; Delete removes it only as listed.
    void deleteFromAnOldList_data()
    {
        QTest::addColumn<QString>("change");
        // The control row: the same steps without another terminal must really delete, which shows
        // that the refusals come from the change.
        QTest::newRow("not changed") << "none";
        QTest::newRow("closed") << "closed";
        QTest::newRow("changed") << "changed";
        QTest::newRow("deleted") << "deleted";
    }

    void deleteFromAnOldList()
    {
        QFETCH(QString, change);
        const qlonglong id = receivedOrder();
        PurchaseManagement page(&mainWindow);
        page.show();
        auto* view = poChild<QTableView>(&page, "tableViewItems");
        // Looks the order up by its ID in column 0, at most one hit. The order was stored before
        // the page was built, so the page's list contains it.
        const QModelIndexList found =
            view->model()->match(view->model()->index(0, 0), Qt::EditRole, id, 1, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        view->setCurrentIndex(found.first());
        if (change != "none") {
            QVERIFY(otherTerminal(change, id));
        }
        const QStringList before = stored(id);

        // Yes answers the delete question. The second box, reporting orders left alone, is
        // expected only when something was changed.
        answerer.clear();
        answerer.answerMessageBox(QMessageBox::Yes);
        if (change != "none") {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        poChild<QPushButton>(&page, "buttonDelete")->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        if (change == "none") {
            QCOMPARE(PurchaseFixture::value("SELECT COUNT(*) FROM tbl_14 WHERE ID = ?", {id}).toInt(), 0);
            QCOMPARE(PurchaseFixture::value("SELECT COUNT(*) FROM tbl_15 WHERE PORDER_ID = ?", {id}).toInt(), 0);
        } else {
            // The message ends with the orders concerned; for a single order with ID 12 it would
            // end in "were not deleted: 12."
            QCOMPARE(answerer.last().text, QStringLiteral("These purchase orders were changed, closed or removed on "
                                                          "another terminal and were not deleted: %1.")
                                               .arg(id));
            QCOMPARE(stored(id), before);
        }
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in this .cpp; without it
// the class's meta-object code would be missing at link time.
CORVALO_TEST_MAIN(TestPoChangedElsewhere)
#include "tst_po_changed_elsewhere.moc"
