/*
 * Drives the purchase-order list against a test database and checks what it lists, paints,
 * deletes, exports and opens. initTestCase stores five orders chosen so that a filter or a marker
 * tells them apart, and keeps their ids in members by which the later tests find their rows. Qt
 * Test runs the slots in declaration order, and that order counts here: filters, cells and the
 * start of deleting expect the five orders, while deleting leaves two. Modal windows are answered
 * by handlers queued before the click that opens them.
 */
#include "AddEditPurchaseOrder.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "LedgerFixture.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PdfTools.h"
#include "PosFixture.h"
#include "PrintOutput.h"
#include "PurchaseFixture.h"
#include "PurchaseManagement.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QPushButton>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <QVariant>

#include <memory>

using PurchaseFixture::poChild;

// The purchase-orders page: its bound filters, its cells and markers, and
// deleting whole orders.
class TestPoPage : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    RecordingMainWindow window;
    // Ids of the stored orders, filled in by initTestCase and shared by the tests; they stay 0 if
    // the setup stops early. Once deleting has run, paidSent, dueLater and received name rows that
    // are gone.
    qlonglong paidSent = 0;
    qlonglong dueLater = 0;
    qlonglong draft = 0;
    qlonglong steel = 0;
    qlonglong overdue = 0;
    qlonglong received = 0;

    // Takes the number behind column 0 through the edit role, so display formatting plays no part.
    // The result is a set: callers compare which orders are listed, not how they are sorted.
    static QSet<qlonglong> listedIds(PurchaseManagement& page)
    {
        QAbstractItemModel* model = poChild<QTableView>(&page, "tableViewItems")->model();
        QSet<qlonglong> ids;
        for (int r = 0; r < model->rowCount(); ++r) {
            ids.insert(model->index(r, 0).data(Qt::EditRole).toLongLong());
        }
        return ids;
    }

    // Looks the row up by order id, because the sort order of the list is not something the tests
    // rely on. Gives -1 when the order is not listed.
    static int rowOf(PurchaseManagement& page, qlonglong id)
    {
        QAbstractItemModel* model = poChild<QTableView>(&page, "tableViewItems")->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 0).data(Qt::EditRole).toLongLong() == id) {
                return r;
            }
        }
        return -1;
    }

    // An order that is not listed leads to row -1, for which Qt's table models give an invalid
    // index, and data() on that is an invalid QVariant.
    static QVariant cell(PurchaseManagement& page, qlonglong id, int column, int role = Qt::DisplayRole)
    {
        QAbstractItemModel* model = poChild<QTableView>(&page, "tableViewItems")->model();
        return model->index(rowOf(page, id), column).data(role);
    }

private slots:
    void initTestCase()
    {
        PurchaseFixture::clearArtifacts();
        if (PurchaseFixture::mysqlRun()) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(PurchaseFixture::setUp(&window, QStringLiteral("po_page")));
        // Three decimals make the stored 12.5 appear as 12.500 in cells(), which tells the setting
        // apart from a fixed two decimals.
        PosFixture::setSetting("decimal_places", 3);
        PosFixture::setSetting("DATE_FORMAT", "DD/MM/YYYY");
        // Loaded again after the setting is written, so that the application context takes up the
        // new format.
        CAppContext::instance()->loadDateFormat();
        // One struct is changed step by step, so an order keeps whatever the one before it left.
        // draft, for example, still has the delivery date 2024-03-11 of dueLater, and the "one
        // delivery date" filter row expects both.
        PurchaseFixture::Order order;
        order.vendorId = 7;
        order.status = 1;
        order.paymentStatus = 2;
        order.deliveryDate = "2024-03-10";
        order.total = 12.5;
        order.lastModified = "2024-03-31 14:05:09";
        paidSent = PurchaseFixture::addOrder(order);
        order.vendorId = 8;
        order.paymentStatus = 0;
        order.deliveryDate = "2024-03-11";
        dueLater = PurchaseFixture::addOrder(order);
        order.vendorId = 1;
        order.status = 0;
        draft = PurchaseFixture::addOrder(order);
        // Counted from today, so the delivery date is in the past whenever the test runs.
        const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
        order.deliveryDate = yesterday;
        order.status = 1;
        overdue = PurchaseFixture::addOrder(order);
        // Differs from overdue in its status alone, with the same vendor and the same past date,
        // so a difference in their markers can come only from the status.
        order.status = 3;
        received = PurchaseFixture::addOrder(order);
        // These three orders get one line apiece: deleting() checks that the lines of the first
        // two go and that the line of draft stays.
        QVERIFY(PurchaseFixture::addLine(paidSent, "P15", 2, 1.0, 2.0) > 0);
        QVERIFY(PurchaseFixture::addLine(dueLater, "P15", 2, 1.0, 2.0) > 0);
        QVERIFY(PurchaseFixture::addLine(draft, "P15", 2, 1.0, 2.0) > 0);
        QVERIFY(paidSent > 0 && dueLater > 0 && draft > 0 && overdue > 0 && received > 0);
    }

    void cleanupTestCase()
    {
        // The transcript and the table dumps are written before the check, because a failing
        // QVERIFY2 returns at once and would leave them out just when they are needed.
        answerer.writeTranscript();
        PurchaseFixture::keepRows(QStringLiteral("tbl_14.tsv"),
                                  QStringLiteral("SELECT ID, VENDOR_ID, STATUS, DELIVERY_DATE, LAST_MODIFIED FROM tbl_14 "
                                                 "ORDER BY ID"));
        PurchaseFixture::keepInventory();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    // The status and payment columns hold combo box indexes, which lie one above the stored values
    // since index 0 sets no condition. "sent and paid" therefore picks 2 and 3 to find STATUS 1
    // with PAYMENT_STATUS 2.
    void filters_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("payment");
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<QString>("expected"); // names of the orders
        QTest::newRow("vendor ac") << "ac" << 0 << 0 << "" << "paidSent dueLater";
        QTest::newRow("sent and paid") << "" << 2 << 3 << "" << "paidSent";
        QTest::newRow("one delivery date") << "" << 0 << 0 << "2024-03-11" << "dueLater draft";
        // As a LIKE wildcard a lone % would match whatever the vendors are called; taken literally
        // it matches none of them.
        QTest::newRow("percent literal") << "%" << 0 << 0 << "" << "";
        // The text typed is a backslash, a quote and a condition that is true for any row. As a
        // bound value it is just an unknown vendor name, so the list must come out empty.
        QTest::newRow("quote") << "\\' OR 1=1 -- " << 0 << 0 << "" << "";
    }

    void filters()
    {
        QFETCH(QString, vendor);
        QFETCH(int, status);
        QFETCH(int, payment);
        QFETCH(QString, delivery);
        QFETCH(QString, expected);
        // at() throws for a name that is not in this map, so a mistyped entry in filters_data
        // fails instead of quietly shrinking the wanted set.
        const std::map<QString, qlonglong> names = {{"paidSent", paidSent}, {"dueLater", dueLater}, {"draft", draft}};
        QSet<qlonglong> wanted;
        for (const QString& name : expected.split(' ', Qt::SkipEmptyParts)) {
            wanted.insert(names.at(name));
        }
        PurchaseManagement page(&window);
        // The full list is checked first; otherwise the rows that expect an empty result would
        // also pass on a page that had loaded nothing.
        const int all = listedIds(page).size();
        QCOMPARE(all, 5);
        poChild<QLineEdit>(&page, "editName")->setText(vendor);
        poChild<QComboBox>(&page, "comboStatus")->setCurrentIndex(status);
        poChild<QComboBox>(&page, "combo_payment_status")->setCurrentIndex(payment);
        // The date filters only while its box is ticked. Rows without a date leave the box alone,
        // so whatever the date field shows by itself does not narrow the result.
        if (!delivery.isEmpty()) {
            poChild<QCheckBox>(&page, "checkDelivery")->setChecked(true);
            poChild<QDateEdit>(&page, "dateDelivery")->setDate(QDate::fromString(delivery, "yyyy-MM-dd"));
        }
        poChild<QPushButton>(&page, "buttonSearch")->click();
        QCOMPARE(listedIds(page), wanted);
        // Show All lifts the filter but keeps the typed vendor in its field, so the same search
        // can be run again.
        poChild<QPushButton>(&page, "buttonShowAll")->click();
        QCOMPARE(listedIds(page).size(), all);
        QCOMPARE(poChild<QLineEdit>(&page, "editName")->text(), vendor);
    }

    void cells()
    {
        PurchaseManagement page(&window);
        page.resize(1100, 600);
        page.show();
        // The stored 2024-03-31 14:05:09 is expected day first and with dashes, although
        // DATE_FORMAT was set with slashes.
        QCOMPARE(cell(page, paidSent, 5).toString(), QStringLiteral("31-03-2024 14:05:09"));
        QCOMPARE(cell(page, paidSent, 8).toString(), QStringLiteral("12.500"));
        QCOMPARE(cell(page, paidSent, 2).toString(), QStringLiteral("SENT"));
        QCOMPARE(cell(page, paidSent, 16).toString(), QStringLiteral("PAID"));
        QCOMPARE(cell(page, overdue, 4, Qt::DecorationRole).value<QColor>(), QColor(Qt::red));
        // An invalid QVariant means that there is no decoration at all, not one in another colour.
        QVERIFY(!cell(page, received, 4, Qt::DecorationRole).isValid());
        Artifacts::saveScreenshot(&page, "page");
    }

    void deleting()
    {
        PurchaseManagement page(&window);
        page.show();
        auto* view = poChild<QTableView>(&page, "tableViewItems");
        // click() does nothing on a disabled button, so no answer is queued for the click that
        // follows.
        QVERIFY(!poChild<QPushButton>(&page, "buttonDelete")->isEnabled());
        // Nothing selected: nothing asked, nothing deleted.
        poChild<QPushButton>(&page, "buttonDelete")->click();
        QCOMPARE(listedIds(page).size(), 5);

        view->setCurrentIndex(view->model()->index(rowOf(page, paidSent), 0));
        QVERIFY(poChild<QPushButton>(&page, "buttonDelete")->isEnabled());
        // Select without Clear adds this row to the one already chosen, and Rows extends it over
        // the full width, so that two orders are deleted in one go.
        view->selectionModel()->select(view->model()->index(rowOf(page, dueLater), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Has to be queued first: the message box runs its own event loop inside click(), which
        // does not return until the box is closed.
        answerer.answerMessageBox(QMessageBox::Yes);
        poChild<QPushButton>(&page, "buttonDelete")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(PurchaseFixture::value("SELECT COUNT(*) FROM tbl_14 WHERE ID IN (?, ?)", {paidSent, dueLater}).toInt(), 0);
        // Checked apart from the orders, because lines left behind would point to an order that no
        // longer exists.
        QCOMPARE(PurchaseFixture::value("SELECT COUNT(*) FROM tbl_15 WHERE PORDER_ID IN (?, ?)", {paidSent, dueLater}).toInt(),
                 0);

        // A failing order keeps its lines; the others go.
        QVERIFY(LedgerFixture::failWhen("tbl_14", "DELETE", QStringLiteral("OLD.ID = %1").arg(draft)));
        // Starts from an empty selection, so that the next deletion covers exactly draft and
        // received.
        view->clearSelection();
        view->setCurrentIndex(view->model()->index(rowOf(page, draft), 0));
        view->selectionModel()->select(view->model()->index(rowOf(page, received), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Two boxes follow one another: Yes confirms the deletion, Ok closes the message that
        // names the order that failed.
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QPushButton>(&page, "buttonDelete")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("These purchase orders could not be deleted: %1.").arg(draft));
        // The one line of draft must still be there: its lines may not go when the order itself
        // cannot.
        QCOMPARE(PurchaseFixture::value("SELECT COUNT(*) FROM tbl_15 WHERE PORDER_ID = ?", {draft}).toInt(), 1);
        QCOMPARE(PurchaseFixture::value("SELECT COUNT(*) FROM tbl_14 WHERE ID = ?", {received}).toInt(), 0);
        QCOMPARE(listedIds(page), (QSet<qlonglong>{draft, overdue}));
    }

    void output()
    {
        PurchaseManagement page(&window);
        page.show();
        const QString folder = Artifacts::path("export");
        QDir().mkpath(folder);
        // Answers are queued in the order the windows come: first the folder dialog, then the
        // message at the end of the export.
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QPushButton>(&page, "pushExport")->click();
        QVERIFY(answerer.waitUntilDone());
        // Part of the file name varies, hence the wildcard; exactly one match shows that one click
        // wrote one file.
        const QStringList files = QDir(folder).entryList({"Purchase_Orders_data_export_*.csv"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile file(folder + '/' + files.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readLine().startsWith("ID"));

        // Save As PDF: the columns chosen (as offered), then "report.pdf" opened.
        const QString pdf = PrintOutput::dataFilePath("report.pdf");
        // A report left from an earlier run would otherwise pass for the one made here.
        QFile::remove(pdf);
        // Created before the click, so that it is in place when the page opens the finished
        // report.
        UrlRecorder urls;
        // Leaves the progress window out of the answering, so that the queued pushOk goes to the
        // column chooser; the class name Selector is checked below.
        answerer.leaveAlone("Progress");
        answerer.clickChild("pushOk");
        poChild<QPushButton>(&page, "pushSaveAsPDF")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().className, QString("Selector"));
        // The report may be opened after click() has returned, so this polls for up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!urls.urls().isEmpty(), 30000);
        QCOMPARE(urls.urls(), QList<QUrl>{QUrl::fromLocalFile(pdf)});
        const QString text = PdfTools::text(Artifacts::keep(pdf, "report.pdf"));
        // simplified() folds runs of white space into single blanks, so a line break inside the
        // extracted title does not matter.
        QVERIFY2(text.simplified().contains("PURCHASE ORDERS REPORT"), qPrintable(text));
        QCOMPARE(PdfTools::pageCount(pdf), 1);
    }

    // A closed, paid order opened from the list by double-click or Edit...
    // shows its stored status, payment and time stamp in view mode; Pay... is off and
    // stores nothing, and the order, its line and the stock stay as they were.
    void closedOrder_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("double-click") << true;
        QTest::newRow("Edit...") << false;
    }

    // Runs once for each way of opening and stores a fresh order each time, so it does not depend
    // on what deleting() left.
    void closedOrder()
    {
        QFETCH(bool, doubleClick);
        PurchaseFixture::Order order;
        order.vendorId = 7;
        order.status = 4;
        order.paymentStatus = 2;
        // 20 pieces at 2.44 make 48.8, and the paid amount equals the total, so the figures agree
        // with the payment status.
        order.total = 48.8;
        order.paidAmount = 48.8;
        const qlonglong closed = PurchaseFixture::addOrder(order);
        QVERIFY(closed > 0);
        QVERIFY(PurchaseFixture::addLine(closed, "P15", 20, 2.44, 48.8, "X1") > 0);
        // Snapshot of the order row, its lines and the stock quantities as text. Taken before and
        // after, it shows a change in any of their selected columns, including ones this test does
        // not name.
        const auto stored = [closed]() {
            return PurchaseFixture::rows("SELECT * FROM tbl_14 WHERE ID = ?", {closed})
                   + PurchaseFixture::rows("SELECT * FROM tbl_15 WHERE PORDER_ID = ?", {closed})
                   + PurchaseFixture::rows("SELECT BAR_CODE, QUANTITY FROM tbl_10 ORDER BY ID");
        };
        const QStringList before = stored();

        // A window of its own, so that the mouse reaches its table.
        PurchaseManagement page(nullptr);
        page.resize(1100, 600);
        page.show();
        // The mouse events below need a window that is laid out and on screen, or the cell would
        // have no usable position.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* view = poChild<QTableView>(&page, "tableViewItems");
        const QModelIndex cellIndex = view->model()->index(rowOf(page, closed), 1);
        // Scrolled into view first: visualRect() may otherwise lie outside the viewport, and the
        // click would miss the row.
        view->scrollTo(cellIndex);
        view->setCurrentIndex(cellIndex);

        QStringList shown;
        // Runs while the order dialog is open, inside its modal loop. It notes what the dialog
        // shows, then opens the vendor picker and the item dialog, queueing the closing of each
        // before the button that opens it. pushClose comes last, because it ends the dialog and
        // lets the click that opened it return.
        answerer.answerWith([this, &shown](QWidget* w) {
            // A failing QVERIFY in here leaves only the lambda, but the failure is still recorded
            // for the test.
            auto* dialog = qobject_cast<AddEditPurchaseOrder*>(w);
            QVERIFY(dialog);
            shown << (dialog->viewMode ? "view" : "edit") << dialog->windowTitle()
                  << poChild<QComboBox>(dialog, "comboStatus")->currentText()
                  << poChild<QComboBox>(dialog, "comboPaymentStatus")->currentText()
                  << poChild<QDateTimeEdit>(dialog, "dateTimePOTimeStamp")->dateTime().toString("yyyy-MM-dd hh:mm:ss")
                  << (poChild<QPushButton>(dialog, "pushButton_2")->isEnabled() ? "pay on" : "pay off");
            // Pay... reached anyway opens nothing: a payment dialog would be an unanswered modal.
            QMetaObject::invokeMethod(dialog, "on_pushButton_2_clicked");
            // The buttons left to press only look.
            answerer.answerWith([](QWidget* picker) { picker->close(); });
            poChild<QPushButton>(dialog, "pushSearchVendor")->click();
            auto* lines = poChild<QTableView>(dialog, "tableView");
            lines->setCurrentIndex(lines->model()->index(0, 2));
            answerer.answerWith([](QWidget* item) { item->close(); });
            poChild<QPushButton>(dialog, "pushEditItem")->click();
            poChild<QPushButton>(dialog, "pushClose")->click();
        });
        if (doubleClick) {
            const QPoint centre = view->visualRect(cellIndex).center();
            // QAbstractItemView accepts a double-click only on the index that was pressed last, so
            // a single click on the same cell goes first. The events go to the viewport, whose
            // coordinates visualRect() uses.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        } else {
            // Works on the current index that was set above.
            poChild<QPushButton>(&page, "buttonEdit")->click();
        }
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        // STATUS 4 reads CLOSED and PAYMENT_STATUS 2 reads PAID. The time stamp is the one the
        // fixture supplies, as this test sets none.
        QCOMPARE(shown, (QStringList{"view", "View Purchase Order", "CLOSED", "PAID", "2024-03-01 09:00:00", "pay off"}));
        QCOMPARE(stored(), before);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it; without that the meta-object would be missing at link time.
CORVALO_TEST_MAIN(TestPoPage)
#include "tst_po_page.moc"
