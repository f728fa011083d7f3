/*
 * Clicks the buttons of the purchase order dialog and checks the dialogs they open, the state of
 * its widgets and the rows in tbl_14 and tbl_15. A modal dialog holds up the click that opened it,
 * so a test queues its answers in the shared answerer, clicks, and calls waitUntilDone before
 * checking results. The stock check is observed through a registered runner that stores its
 * argument in place of opening a viewer. The order of the tests matters, because that runner stays
 * registered for the tests that follow.
 */
#include "AddEditPurchaseOrder.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "DialogRegistry.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "PurchaseFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPixmap>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QVariantMap>

using PurchaseFixture::poChild;

// The order's line buttons, the picture of a line, the stored time stamp,
// the stock check and the stock browser.
class TestPoLines : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Shared by the whole class, so its records grow from test to test. A test compares them with
    // an earlier count or looks at last().
    ModalAnswerer answerer;
    QVariantMap report;
    int reports = 0;

    static QString status(QObject* dialog) { return poChild<QLabel>(dialog, "labelStatus")->text(); }

    static void selectRow(AddEditPurchaseOrder& dialog, int row)
    {
        auto* table = poChild<QTableView>(&dialog, "tableView");
        // The model is fetched on each call, so one replaced after an edit does no harm. The row
        // must exist, since index() gives an invalid index for a row out of range.
        table->setCurrentIndex(table->model()->index(row, 2));
    }

    void queueLine(const QString& code, const QString& price, const QString& quantity)
    {
        // The strings are captured by value because the lambda runs after queueLine has returned.
        // The line dialog stays open after an add, so pushClose is needed to end it.
        answerer.answerWith([code, price, quantity](QWidget* w) {
            poChild<QLineEdit>(w, "lineProductCode")->setText(code);
            poChild<QLineEdit>(w, "lineUnitPrice")->setText(price);
            poChild<QLineEdit>(w, "lineOrderQuantity")->setText(quantity);
            poChild<QPushButton>(w, "pushButton")->click();
            poChild<QPushButton>(w, "pushClose")->click();
        });
    }

    void queueLimit(const QString& text)
    {
        // The name pushButton stands for a different button in each dialog: here it confirms the
        // limit, in the line dialog it adds the line, and in the order dialog it starts the stock
        // check.
        answerer.answerWith([text](QWidget* w) {
            poChild<QLineEdit>(w, "lineEditValue")->setText(text);
            poChild<QPushButton>(w, "pushButton")->click();
        });
    }

private slots:
    void initTestCase()
    {
        PurchaseFixture::clearArtifacts();
        QVERIFY(PurchaseFixture::setUp(&mainWindow, "lines"));
        DialogRegistry::instance().unregisterRunner("stock_level_report");
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        // The runners registered by the tests capture this, so they must not outlive the test
        // object.
        DialogRegistry::instance().unregisterRunner("stock_level_report");
        PurchaseFixture::keepInventory();
    }

    void addWithoutVendor()
    {
        // Passing nullptr starts a new order, while passing a record opens a stored one.
        AddEditPurchaseOrder dialog(&mainWindow, nullptr);
        poChild<QComboBox>(&dialog, "comboVendors")->setCurrentIndex(-1);
        poChild<QPushButton>(&dialog, "pushAddItem")->click();
        QTRY_COMPARE(status(&dialog), QString("Please select vendor for this purchase order"));
        // An empty orderId means that no order was stored: the vendor is checked before the save
        // that comes with adding a line.
        QVERIFY(dialog.orderId.isEmpty());
    }

    // A line needs a stored order: when the new order cannot be saved, no line is asked for.
    void addWhenTheOrderCannotBeSaved()
    {
        AddEditPurchaseOrder dialog(&mainWindow, nullptr);
        QVERIFY(PurchaseFixture::failInserts("tbl_14", true));
        const int seen = answerer.records().size();
        poChild<QPushButton>(&dialog, "pushAddItem")->click();
        // Inserts are allowed again before the checks, since a failing check returns from the
        // method and would leave them failing for later tests.
        QVERIFY(PurchaseFixture::failInserts("tbl_14", false));
        QTRY_COMPARE(status(&dialog), QString("Error occurred while saving purchase order."));
        QCOMPARE(answerer.records().size(), seen);
        QVERIFY(dialog.orderId.isEmpty());
    }

    void addEditDelete()
    {
        const int ordersBefore = PurchaseFixture::rows("select ID from tbl_14").size();
        AddEditPurchaseOrder dialog(&mainWindow, nullptr);
        // Cancelled: the order is saved all the same.
        answerer.rejectDialog();
        poChild<QPushButton>(&dialog, "pushAddItem")->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(!dialog.orderId.isEmpty());
        QCOMPARE(PurchaseFixture::rows("select ID from tbl_14").size(), ordersBefore + 1);
        const qlonglong id = dialog.orderId.toLongLong();

        queueLine("P15", "11.50", "2");
        poChild<QPushButton>(&dialog, "pushAddItem")->click();
        QVERIFY(answerer.waitUntilDone());
        auto* table = poChild<QTableView>(&dialog, "tableView");
        QCOMPARE(table->model()->rowCount(), 1);
        // 2 x 11.50 = 23.00, so this new order adds no tax; with the 15 percent of P15 the total
        // would be 26.45.
        QCOMPARE(poChild<QLineEdit>(&dialog, "lineTotal")->text(), QString("23.00"));
        QCOMPARE(PurchaseFixture::value("select TOTAL from tbl_14 where ID=?", {id}).toDouble(), 23.0);

        selectRow(dialog, 0);
        QVERIFY(poChild<QPushButton>(&dialog, "pushEditItem")->isEnabled());
        answerer.answerWith([](QWidget* w) {
            poChild<QLineEdit>(w, "lineOrderQuantity")->setText("3");
            poChild<QPushButton>(w, "pushUpdate")->click();
            poChild<QPushButton>(w, "pushClose")->click();
        });
        poChild<QPushButton>(&dialog, "pushEditItem")->click();
        QVERIFY(answerer.waitUntilDone());
        // 3 x 11.50 = 34.5. The stored total follows the edited line although no save button was
        // clicked on the order.
        QCOMPARE(PurchaseFixture::value("select TOTAL from tbl_14 where ID=?", {id}).toDouble(), 34.5);

        // Selected again so that the delete does not depend on the edit having kept the selection.
        // No answer is queued, so the delete has to work without a confirmation dialog.
        selectRow(dialog, 0);
        poChild<QPushButton>(&dialog, "pushDeleteItem")->click();
        QCOMPARE(table->model()->rowCount(), 0);
        QVERIFY(!poChild<QPushButton>(&dialog, "pushDeleteItem")->isEnabled());
        QCOMPARE(PurchaseFixture::rows("select count(*) from tbl_15 where PORDER_ID=?", {id}), QStringList{"0"});
        QCOMPARE(PurchaseFixture::value("select TOTAL from tbl_14 where ID=?", {id}).toDouble(), 0.0);
        QCOMPARE(PurchaseFixture::value("select PAYMENT_STATUS from tbl_14 where ID=?", {id}).toInt(), 2);
    }

    void pictures()
    {
        const QString folder = TestEnvironment::root() + "/images";
        QDir().mkpath(folder);
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(folder + "/IMG (1).jpg", "JPG"));
        PosFixture::setSetting("IMAGES_FOLDER", folder);
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        // The stored text is C:\pics\IMG (1).jpg, but the picture was saved in the images folder.
        // It is found only if the dialog takes the bare file name and looks for it in
        // IMAGES_FOLDER, so paths with a foreign folder still work.
        QVERIFY(query.exec("UPDATE tbl_3 SET IMAGE_FILE = 'C:\\pics\\IMG (1).jpg' WHERE PRODUCT_CODE = 'P15'"));
        QVERIFY(query.exec("UPDATE tbl_3 SET IMAGE_FILE = 'gone.jpg' WHERE PRODUCT_CODE = 'P10'"));
        const qlonglong id = PurchaseFixture::addOrder(PurchaseFixture::Order());
        PurchaseFixture::addLine(id, "P15", 1, 10.0, 10.0);
        PurchaseFixture::addLine(id, "P10", 1, 10.0, 10.0);
        PurchaseFixture::addLine(id, "KG", 1, 10.0, 10.0);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        auto* label = poChild<QLabel>(&dialog, "labelImage");

        selectRow(dialog, 0);
        QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
        // This is the middle of the 64 x 48 picture. Qt::darkGreen has a green value of 128, but
        // JPEG does not keep colours exactly, so anything above 60 is accepted.
        QVERIFY(label->pixmap(Qt::ReturnByValue).toImage().pixelColor(32, 24).green() > 60);
        Artifacts::saveScreenshot(&dialog, "picture");

        selectRow(dialog, 1);
        QCOMPARE(label->text(), QString("NOT FOUND"));
        QVERIFY(label->pixmap(Qt::ReturnByValue).isNull());

        // The test sets no image for KG, yet a pixmap is expected, so the NOT FOUND text of the
        // line before must not stick.
        selectRow(dialog, 2);
        QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
        // This class has no init() that resets settings between tests, so the folder is cleared
        // here.
        PosFixture::setSetting("IMAGES_FOLDER", QString());
    }

    void timestamp()
    {
        const qlonglong id = PurchaseFixture::addOrder(PurchaseFixture::Order());
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        poChild<QDateTimeEdit>(&dialog, "dateTimePOTimeStamp")->setDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));

        // The same dialog serves both logins, so the permission has to be looked up at the click
        // and not once at construction. Module 0 is refused and module 4 accepted, and the date
        // typed above survives the refusal.
        PosFixture::loginWithModules({0});
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QPushButton>(&dialog, "pushUpdateTimestamp")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Permission"));
        QCOMPARE(PurchaseFixture::rows("select LAST_MODIFIED from tbl_14 where ID=?", {id}),
                 QStringList{"2024-03-01 09:00:00"});

        PosFixture::loginWithModules({4});
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QPushButton>(&dialog, "pushUpdateTimestamp")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Timestamp"));
        QCOMPARE(answerer.last().text, QString("Timestamp updated successfully"));
        QCOMPARE(PurchaseFixture::rows("select LAST_MODIFIED from tbl_14 where ID=?", {id}),
                 QStringList{"2024-05-06 07:08:09"});
        PosFixture::loginAdministrator();
    }

    void stockCheckWithoutViewer()
    {
        // Has to run before stockCheck. Qt Test calls the slots in the order of their declaration,
        // and once a runner is registered the button is enabled.
        AddEditPurchaseOrder dialog(&mainWindow, nullptr);
        QVERIFY(!poChild<QPushButton>(&dialog, "pushButton")->isEnabled());
    }

    void stockCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("title");
        // An empty title marks input that must not open a report; the -1 that goes with it is
        // never compared.
        QTest::addColumn<int>("rows");
        QTest::newRow("5") << "5" << false << "STOCK LEVEL LESS THAN (5)" << 0;
        // The limit itself is excluded: two stock rows have a quantity below 10 and none has one
        // below 5.
        QTest::newRow("10") << "10" << false << "STOCK LEVEL LESS THAN (10)" << 2;
        QTest::newRow("closed order") << "5" << true << "STOCK LEVEL LESS THAN (5)" << 0;
        // The limit becomes part of the SQL text, where OR 1=1 would cancel the condition, so this
        // input has to be refused as not being a whole number.
        QTest::newRow("injected") << "5 OR 1=1" << false << "" << -1;
        QTest::newRow("letters") << "abc" << false << "" << -1;
        QTest::newRow("cancelled") << "" << false << "" << -1;
    }

    void stockCheck()
    {
        QFETCH(QString, typed);
        QFETCH(bool, closed);
        QFETCH(QString, title);
        // Registered before the dialog is built, so that its check button is enabled.
        DialogRegistry::instance().registerRunner("stock_level_report", [this](QWidget*, const QVariant& argument) {
            report = argument.toMap();
            ++reports;
            return 0;
        });
        report.clear();
        reports = 0;
        PurchaseFixture::Order order;
        order.status = closed ? 4 : 0;
        const qlonglong id = PurchaseFixture::addOrder(order);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        QVERIFY(poChild<QPushButton>(&dialog, "pushButton")->isEnabled());
        if (typed.isEmpty()) {
            answerer.clickChild("pushButton_2");
        } else {
            queueLimit(typed);
        }
        // Text that is not a whole number brings up a message box after the limit dialog, so a
        // second answer is queued. Cancelling brings up none.
        if (title.isEmpty() && !typed.isEmpty()) {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        poChild<QPushButton>(&dialog, "pushButton")->click();
        QVERIFY(answerer.waitUntilDone());
        if (title.isEmpty()) {
            QCOMPARE(reports, 0);
            if (!typed.isEmpty()) {
                QCOMPARE(answerer.last().title, QString("Check Stock Levels"));
                QCOMPARE(answerer.last().text, QString("Please enter the low stock value as a whole number."));
            }
            return;
        }
        QCOMPARE(reports, 1);
        QCOMPARE(report.value("title").toString(), title);
        QVERIFY(report.value("sql").toString().contains("QUANTITY < " + typed));
        QCOMPARE(report.value("orderId").toString(), QString::number(id));
        QCOMPARE(report.value("financialReport").toBool(), false);
        // An order with status 4 counts as closed here, and the report is then told to hide its
        // means of adding to the order.
        QCOMPARE(report.value("hideAddToPurchaseOrder").toBool(), closed);
        // The statement handed to the report is run as it stands, which proves it valid and gives
        // the row count to compare, such as 2 for a limit of 10.
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        QVERIFY(query.exec(report.value("sql").toString()));
        int found = 0;
        while (query.next()) {
            ++found;
        }
        QTEST(found, "rows");
    }

    // An unsaved order is saved before the check.
    void stockCheckSavesFirst()
    {
        DialogRegistry::instance().registerRunner("stock_level_report", [this](QWidget*, const QVariant& argument) {
            report = argument.toMap();
            return 0;
        });
        AddEditPurchaseOrder dialog(&mainWindow, nullptr);
        // One answer is queued, so saving the new order must not open a dialog of its own.
        queueLimit("3");
        poChild<QPushButton>(&dialog, "pushButton")->click();
        QVERIFY(answerer.waitUntilDone());
        // Checked first, because two empty strings would let the next comparison pass without a
        // stored order.
        QVERIFY(!dialog.orderId.isEmpty());
        QCOMPARE(report.value("orderId").toString(), dialog.orderId);
    }

    void searchInventory()
    {
        AddEditPurchaseOrder dialog(&mainWindow, nullptr);
        QString heading;
        // Capturing heading by reference works because the method waits for the answer before it
        // reads the text or returns. The label is read before the window closes.
        answerer.answerWith([&heading](QWidget* w) {
            heading = poChild<QLabel>(w, "labelStatus")->text();
            w->close();
        });
        poChild<QPushButton>(&dialog, "pushSearchInventory")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(heading, QString("SEARCH STOCK"));
    }
};

CORVALO_TEST_MAIN(TestPoLines)
#include "tst_po_lines.moc"
