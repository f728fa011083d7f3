/*
 * Drives the purchase order dialog and compares what it shows with what the tables hold. Each test
 * begins with prepare(), which sets up a database under the test's own name; most then store an
 * order, read it back as a record and build the dialog from that, while a null record stands for a
 * new order. Outcomes are checked both in the dialog's widgets and fields and by SQL through
 * PurchaseFixture. Expected questions and messages are queued in the shared answerer before the
 * click that raises them.
 */
#include "AddEditPurchaseOrder.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "PurchaseFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

using PurchaseFixture::poChild;

// Saving and loading one order: a new order, vendors of the same name, the
// closed state, a failing save and the stored time stamp. The "_mysql" run
// does the same on MariaDB.
class TestPoDialog : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;

    // Has to be the first call of a test. The name keeps the tests' data apart, which newOrder()
    // needs because it counts all rows of tbl_14.
    void prepare(const QString& name)
    {
        if (PurchaseFixture::mysqlRun()) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(PurchaseFixture::setUp(&mainWindow, name));
    }

    // Reads the label anew on every call, so QTRY_COMPARE can poll it until the message appears.
    static QString statusOf(AddEditPurchaseOrder& dialog)
    {
        return poChild<QLabel>(&dialog, "labelStatus")->text();
    }

private slots:
    void initTestCase() { PurchaseFixture::clearArtifacts(); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        PosFixture::closeDatabases();
    }

    void newOrder()
    {
        prepare("new_order");
        QString savedId;
        {
            AddEditPurchaseOrder dialog(&mainWindow, nullptr);
            QVERIFY(PurchaseFixture::showWhole(&dialog));
            // An order has no number until it is first saved; the ID given by the database then
            // appears in this field and in orderId.
            QCOMPARE(poChild<QLineEdit>(&dialog, "linePoNumber")->text(), QString());
            QCOMPARE(poChild<QComboBox>(&dialog, "comboVendors")->currentText(), QString("NONE"));
            QCOMPARE(poChild<QComboBox>(&dialog, "comboBoxTaxStatus")->currentText(),
                     QString("DISABLE Sales Tax FOR PO ITEMS"));
            // With sales tax switched off for the items, the separate subtotal and tax fields are
            // not shown.
            QVERIFY(poChild<QLineEdit>(&dialog, "lineSubTotal")->isHidden());
            QVERIFY(poChild<QLineEdit>(&dialog, "lineTax")->isHidden());
            QVERIFY(poChild<QLabel>(&dialog, "labelSubTotal")->isHidden());
            QCOMPARE(poChild<QDateEdit>(&dialog, "dateSent")->date(), QDate::currentDate());
            QCOMPARE(poChild<QDateEdit>(&dialog, "dateDeliver")->date(), QDate::currentDate());
            QCOMPARE(poChild<QTabWidget>(&dialog, "tabWidget")->tabText(2), QString("Notes\\Timestamp"));
            Artifacts::saveScreenshot(&dialog, "new_order");

            poChild<QPushButton>(&dialog, "pushSave")->click();
            savedId = poChild<QLineEdit>(&dialog, "linePoNumber")->text();
            QVERIFY(!savedId.isEmpty());
            QCOMPARE(dialog.orderId, savedId);
            // The second save must update the row made by the first; a second insert would change
            // orderId and the count below.
            poChild<QPushButton>(&dialog, "pushSave")->click();
            QCOMPARE(dialog.orderId, savedId);
            QTRY_COMPARE(statusOf(dialog), QString("Purchase order saved successfully."));
        }
        // One row after two saves, with status 0 and vendor 1, the one listed as NONE. DISABLE_TAX
        // is 0 although the chosen entry reads "DISABLE Sales Tax FOR PO ITEMS": in this column 0
        // goes with tax switched off.
        QCOMPARE(PurchaseFixture::rows("select count(*), min(STATUS), min(DISABLE_TAX), min(VENDOR_ID) from tbl_14"),
                 QStringList{"1|0|0|1"});
        PurchaseFixture::keepInventory("new_order.corvalodb");
    }

    // Vendor names are not unique: the order keeps the one it was written for.
    void sameNameVendors()
    {
        prepare("vendors");
        PurchaseFixture::Order order;
        // Address and contact checked below belong to vendor 8. A lookup by name could land on the
        // other vendor of that name and would show different ones.
        order.vendorId = 8;
        const qlonglong id = PurchaseFixture::addOrder(order);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        {
            AddEditPurchaseOrder dialog(&mainWindow, &record);
            QCOMPARE(dialog.vendorId, QString("8"));
            QCOMPARE(dialog.vendorAddress, QString("South Road 2"));
            QCOMPARE(poChild<QLineEdit>(&dialog, "lineContact")->text(), QString("south@acme.test"));
            // Dates come from the stored order here, whereas a new order starts with today's date
            // in both fields.
            QCOMPARE(poChild<QDateEdit>(&dialog, "dateSent")->date(), QDate(2024, 3, 1));
            QCOMPARE(poChild<QDateEdit>(&dialog, "dateDeliver")->date(), QDate(2024, 3, 10));
            QCOMPARE(poChild<QLineEdit>(&dialog, "lineEditShipVia")->text(), QString("Truck"));
            // Saved without touching the vendor box: writing back the vendor found by its shown
            // name could silently move the order to the other one.
            poChild<QPushButton>(&dialog, "pushSave")->click();
        }
        QCOMPARE(PurchaseFixture::value("select VENDOR_ID from tbl_14 where ID=?", {id}).toLongLong(), 8LL);
    }

    void closing()
    {
        prepare("closing");
        PurchaseFixture::Order order;
        order.status = 1;
        const qlonglong id = PurchaseFixture::addOrder(order);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        auto* status = poChild<QComboBox>(&dialog, "comboStatus");
        QCOMPARE(status->currentText(), QString("SENT"));

        // Declined first: the box must return from 4 to 1 and the table must keep status 1. Just
        // one answer is queued, so putting the index back must not raise the question again.
        answerer.answerMessageBox(QMessageBox::No);
        status->setCurrentIndex(4);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("PO Status"));
        QCOMPARE(status->currentIndex(), 1);
        QCOMPARE(dialog.statusText, QString("SENT"));
        QVERIFY(!dialog.viewMode);
        QCOMPARE(PurchaseFixture::value("select STATUS from tbl_14 where ID=?", {id}).toInt(), 1);

        // Accepted: the status is stored at once, without pressing Save, and the open dialog turns
        // into a view.
        answerer.answerMessageBox(QMessageBox::Yes);
        status->setCurrentIndex(4);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(PurchaseFixture::value("select STATUS from tbl_14 where ID=?", {id}).toInt(), 4);
        QCOMPARE(dialog.windowTitle(), QString("View Purchase Order"));
        for (const char* name : {"pushSave", "pushAddItem", "pushDeleteItem", "pushReceiveStock"}) {
            QVERIFY2(poChild<QPushButton>(&dialog, name)->isHidden(), name);
        }
        // The button stays, under another caption, because the lines of a closed order can still
        // be looked at.
        QCOMPARE(poChild<QPushButton>(&dialog, "pushEditItem")->text(), QString("View..."));
        QVERIFY(!status->isEnabled());
        QVERIFY(poChild<QPushButton>(&dialog, "pushButton_2")->isVisible());
        Artifacts::saveScreenshot(&dialog, "closed");
    }

    // A failed save leaves the changes marked, so Close still asks.
    void failingSave()
    {
        prepare("failing");
        const qlonglong id = PurchaseFixture::addOrder(PurchaseFixture::Order());
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        poChild<QTextEdit>(&dialog, "textEditNotes")->setPlainText("call before delivery");
        // The failure is provoked in the database, so the save gets past the dialog's own checks
        // and is turned down when it writes.
        QVERIFY(PurchaseFixture::failUpdates("tbl_14", true));
        poChild<QPushButton>(&dialog, "pushSave")->click();
        QTRY_COMPARE(statusOf(dialog), QString("Error occurred while saving purchase order."));
        // The flag may be cleared only after a successful write. Were it cleared here, Close would
        // drop the notes without asking.
        QVERIFY(dialog.modified);
        QCOMPARE(dialog.orderId, QString::number(id));

        // No means close without saving, so NOTES must still hold the fixture's text afterwards.
        answerer.answerMessageBox(QMessageBox::No);
        poChild<QPushButton>(&dialog, "pushClose")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Close?"));
        QCOMPARE(answerer.last().text, QString("Do you want to save changes?"));
        QVERIFY(PurchaseFixture::failUpdates("tbl_14", false));
        QCOMPARE(PurchaseFixture::value("select NOTES from tbl_14 where ID=?", {id}).toString(),
                 QString("fixture order"));
    }

    // Notes and shipping texts at their columns' lengths are stored whole on
    // either back end, and no more than that is taken when typed; a longer
    // one stored before (an older file) is shown whole and refused by name,
    // nothing written, until it is shortened.
    void textsAtTheirLengths()
    {
        prepare("lengths");
        const qlonglong id = PurchaseFixture::addOrder(PurchaseFixture::Order());
        // One row per limited text: the widget's object name, its column in tbl_14, the name used
        // in the refusal and the greatest number of characters.
        const struct
        {
            const char* box;
            const char* column;
            const char* caption;
            int length;
        } texts[] = {{"textEditNotes", "NOTES", "Notes", 250},
                     {"lineEditShippingName", "SHIPPING_NAME", "Shipping Name", 100},
                     {"textEditShippingAddress", "SHIPPING_ADDRESS", "Shipping Address", 250},
                     {"lineEditShippingContact", "SHIPPING_CONTACT", "Shipping Contact", 100},
                     {"lineEditShipVia", "SHIP_VIA", "Ship Via", 250}};
        {
            QSqlRecord record = PurchaseFixture::orderRecord(id);
            AddEditPurchaseOrder dialog(&mainWindow, &record);
            // Each box gets a letter of its own, 'a' to 'e', so a text stored in the wrong column
            // would be noticed.
            char fill = 'a';
            for (const auto& t : texts) {
                // Five characters too many: 255 times 'a' go into the notes, of which 250 may
                // remain.
                const QString typed = QString(t.length + 5, fill++);
                // findChild() gives null when the box is a QTextEdit, which selects the other
                // branch. Selecting all and inserting replaces the text as typing would, unlike
                // setting it from code, which is how a loaded text arrives.
                if (auto* line = dialog.findChild<QLineEdit*>(t.box)) {
                    line->selectAll();
                    line->insert(typed);
                } else {
                    auto* text = poChild<QTextEdit>(&dialog, t.box);
                    text->selectAll();
                    text->insertPlainText(typed);
                }
            }
            poChild<QPushButton>(&dialog, "pushSave")->click();
            QTRY_COMPARE(statusOf(dialog), QString("Purchase order saved successfully."));
        }
        // Starts again at 'a' and walks the table in the same order, so the expected shipping name
        // is 100 times 'b'.
        char fill = 'a';
        for (const auto& t : texts) {
            QCOMPARE(PurchaseFixture::value(QString("select %1 from tbl_14 where ID=?").arg(t.column), {id}).toString(),
                     QString(t.length, fill++));
        }
        // The rest needs a stored text longer than its column allows, which MariaDB does not take
        // as it stands.
        if (PurchaseFixture::mysqlRun()) {
            return;
        }

        for (const auto& t : texts) {
            // Three over the limit, for example 253 characters in NOTES, written past the dialog
            // by SQL.
            const QString stored = QString(t.length + 3, 'z');
            PurchaseFixture::rows(QString("update tbl_14 set %1 = ? where ID = ?").arg(t.column), {stored, id});
            QSqlRecord record = PurchaseFixture::orderRecord(id);
            AddEditPurchaseOrder dialog(&mainWindow, &record);
            auto* line = dialog.findChild<QLineEdit*>(t.box);
            // Loading must not cut the text to the limit, or the next save would lose its end
            // without a word.
            QCOMPARE(line ? line->text() : poChild<QTextEdit>(&dialog, t.box)->toPlainText(), stored);
            answerer.answerMessageBox(QMessageBox::Ok);
            poChild<QPushButton>(&dialog, "pushSave")->click();
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().text,
                     QString("%1 is longer than %2 characters. Please shorten it.").arg(t.caption).arg(t.length));
            QCOMPARE(PurchaseFixture::value(QString("select %1 from tbl_14 where ID=?").arg(t.column), {id}).toString(),
                     stored);
            // Emptied before the next round, since the refusal names one field: a text still too
            // long here could be reported in place of the next one.
            PurchaseFixture::rows(QString("update tbl_14 set %1 = '' where ID = ?").arg(t.column), {id});
        }
    }

    // Viewing a line of a closed order writes nothing: the order and its
    // lines stay as they were, to the byte.
    void viewClosedLine()
    {
        prepare("view_closed");
        PurchaseFixture::Order order;
        order.status = 4;
        // Here the order does carry tax: 20.0 plus 3.0 is 23.0, and the line has 2 units at 11.5,
        // which is 10.0 with 15 percent added. At the rate of 20 set below, a recalculation would
        // give 4.0 tax and 24.0 in total, so any rewrite of the amounts would show.
        order.disableTax = 1;
        order.subTotal = 20.0;
        order.salesTax = 3.0;
        order.total = 23.0;
        const qlonglong id = PurchaseFixture::addOrder(order);
        PurchaseFixture::addLine(id, "P15", 2, 11.5, 23.0);
        // All columns are taken, so a changed time stamp counts as a write just as a changed
        // amount does.
        const QString orderSql = "select * from tbl_14 where ID=?";
        const QString linesSql = "select * from tbl_15 where PORDER_ID=? order by ID";
        const QStringList orderBefore = PurchaseFixture::rows(orderSql, {id});
        const QStringList linesBefore = PurchaseFixture::rows(linesSql, {id});
        // Tax rates changed since the order was written.
        QVERIFY(PurchaseFixture::rows("update tbl_3 set TAX_RATE = 20 where PRODUCT_CODE = 'P15'").isEmpty());
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        QVERIFY(dialog.viewMode);
        auto* table = poChild<QTableView>(&dialog, "tableView");
        table->setCurrentIndex(table->model()->index(0, 2));
        // The line dialog is dismissed without pressing any of its buttons; opening and leaving it
        // must be enough to prove that viewing does not write.
        answerer.rejectDialog();
        poChild<QPushButton>(&dialog, "pushEditItem")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(PurchaseFixture::rows(orderSql, {id}), orderBefore);
        QCOMPARE(PurchaseFixture::rows(linesSql, {id}), linesBefore);
        QVERIFY(PurchaseFixture::rows("update tbl_3 set TAX_RATE = 15 where PRODUCT_CODE = 'P15'").isEmpty());
    }

    // An order or a line another terminal deleted is reported, not saved.
    void vanishedRows()
    {
        prepare("vanished");
        const qlonglong id = PurchaseFixture::addOrder(PurchaseFixture::Order());
        // Two lines, so that one remains after the first is deleted from outside and the count of
        // 1 below can tell a failed delete from one that hit the wrong line.
        const qlonglong first = PurchaseFixture::addLine(id, "P15", 2, 10.0, 20.0);
        PurchaseFixture::addLine(id, "P10", 1, 5.0, 5.0);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        // Saved unchanged: still a success (the server counts no changed row).
        poChild<QPushButton>(&dialog, "pushSave")->click();
        QTRY_COMPARE(statusOf(dialog), QString("Purchase order saved successfully."));

        auto* table = poChild<QTableView>(&dialog, "tableView");
        // Searches by the line's ID in column 0 instead of relying on its position, and is called
        // again before the delete because the edit in between may have refreshed the table.
        const auto selectFirst = [table, first]() {
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                if (table->model()->index(row, 0).data().toLongLong() == first) {
                    table->setCurrentIndex(table->model()->index(row, 2));
                }
            }
            return table->currentIndex().isValid();
        };
        QVERIFY(selectFirst());
        // A line saved unchanged from "Edit Item..." is a success too (the
        // second save changes no column).
        QString lineStatus;
        // Presses Update twice in one dialog and reads the message after the second press, when
        // the stored line already equals the form. An update judged by the number of changed rows
        // alone would call that an error.
        answerer.answerWith([&lineStatus](QWidget* modal) {
            poChild<QPushButton>(modal, "pushUpdate")->click();
            poChild<QPushButton>(modal, "pushUpdate")->click();
            lineStatus = poChild<QLabel>(modal, "labelStatus")->text();
            modal->close();
        });
        poChild<QPushButton>(&dialog, "pushEditItem")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(lineStatus, QString("Purchase item updated successfully."));
        // Taken after the successful edits, so that the failed delete below can be shown to leave
        // the order's time stamp alone.
        const QString stamp = PurchaseFixture::value("select LAST_MODIFIED from tbl_14 where ID=?", {id}).toString();
        QVERIFY(selectFirst());
        // Removes the line by SQL without touching the order's LAST_MODIFIED: the order itself
        // still looks unchanged, and the error has to come from the missing line. The statement
        // returns no rows, hence isEmpty().
        QVERIFY(PurchaseFixture::rows("delete from tbl_15 where ID=?", {first}).isEmpty());
        poChild<QPushButton>(&dialog, "pushDeleteItem")->click();
        QTRY_COMPARE(statusOf(dialog), QString("Error occurred while deleting purchase order item."));
        QCOMPARE(PurchaseFixture::value("select LAST_MODIFIED from tbl_14 where ID=?", {id}).toString(), stamp);
        QCOMPARE(PurchaseFixture::rows("select count(*) from tbl_15 where PORDER_ID=?", {id}), QStringList{"1"});

        // The order removed: the save is refused with a message and the dialog closes.
        QVERIFY(PurchaseFixture::rows("delete from tbl_15 where PORDER_ID=?", {id}).isEmpty());
        // With the row gone, the save must neither report success nor insert the order again,
        // which the final count of 0 checks.
        QVERIFY(PurchaseFixture::rows("delete from tbl_14 where ID=?", {id}).isEmpty());
        poChild<QTextEdit>(&dialog, "textEditNotes")->setPlainText("lost");
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QPushButton>(&dialog, "pushSave")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QString("This purchase order was changed or removed on another terminal. "
                                               "Nothing was changed; please open it again."));
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(PurchaseFixture::value("select count(*) from tbl_14 where ID=?", {id}).toInt(), 0);
    }

    // The stored time is shown in the display formats, whatever they are.
    void storedTimestamp()
    {
        prepare("timestamp");
        // Formats are stored and then loaded into CAppContext before the dialog is built, so that
        // it is created with them.
        PosFixture::setSetting("DATE_FORMAT", "DD/MM/YYYY");
        PosFixture::setSetting("time_format", 1);
        CAppContext::instance()->loadDateFormat();
        CAppContext::instance()->loadTimeFormat();
        PurchaseFixture::Order order;
        // A day of 31 cannot pass for a month, and an hour of 14 tells the two clock styles apart:
        // 14:05:09 has to appear as 2:05:09 PM. The slashes of the setting come out as dashes in
        // the field.
        order.lastModified = "2024-03-31 14:05:09";
        const qlonglong id = PurchaseFixture::addOrder(order);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        // Brings the page with the time stamp to the front before showing, so the screenshot
        // contains it.
        poChild<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(2);
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        QCOMPARE(poChild<QDateTimeEdit>(&dialog, "dateTimePOTimeStamp")->text(), QString("31-03-2024 2:05:09 PM"));
        // Dates are stored in one fixed form, so the display format must not change how they are
        // read.
        QCOMPARE(poChild<QDateEdit>(&dialog, "dateSent")->date(), QDate(2024, 3, 1));
        Artifacts::saveScreenshot(&dialog, "timestamp");
        // CAppContext is a single instance that outlives this test, so the formats are set and
        // loaded again for whatever runs next.
        PosFixture::setSetting("DATE_FORMAT", "YYYY/MM/DD");
        PosFixture::setSetting("time_format", 0);
        CAppContext::instance()->loadDateFormat();
        CAppContext::instance()->loadTimeFormat();
    }
};

CORVALO_TEST_MAIN(TestPoDialog)
#include "tst_po_dialog.moc"
