/*
 * Drives the vendors dialog, and the two dialogs that open it as a picker, through their widgets
 * and then checks the database, the message texts and the state left in the widgets. All tests
 * share one database filled in initTestCase, and Qt runs them in the order they are declared, so
 * rows written by one test are seen by the next. Answers for modal dialogs are queued before the
 * click that opens them, and an action expected to stay silent has none queued. Deletions on
 * another terminal are imitated by direct SQL while a dialog is open.
 */
#include "AddEditPurchaseOrder.h"
#include "CAddNewItemsBatch.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "DialogRegistry.h"
#include "LedgerFixture.h"
#include "ManageVendors.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PurchaseFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "VendorPicker.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QVariant>

#include <memory>

using PurchaseFixture::poChild;

// The vendors dialog on a real database: adding with the ledger, the system
// vendor, deleting with the ledgers in one piece, the bound filter, the
// picker's rights and its choice, and "Vendors..." of a closed order.
class TestVendors : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // Parent of the dialogs under test. Like the answerer it lives for the whole run, so failures
    // gathered in any test are still there in cleanupTestCase.
    RecordingMainWindow window;

    // Reads the names from column 1 and sorts them, so a comparison does not depend on the order
    // of the list. Expected lists must be sorted the same way.
    static QStringList listedNames(ManageVendors& dialog)
    {
        QAbstractItemModel* model = poChild<QTableView>(&dialog, "tableView")->model();
        QStringList names;
        for (int r = 0; r < model->rowCount(); ++r) {
            names << model->index(r, 1).data().toString();
        }
        names.sort();
        return names;
    }

    // Finds the row by the ID in column 0, because names are not unique here: two vendors are
    // called "Acme Supplies". Returns false when the ID is not listed, for instance when the
    // filter hides it.
    static bool selectVendor(ManageVendors& dialog, qlonglong id)
    {
        auto* view = poChild<QTableView>(&dialog, "tableView");
        QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 0).data().toLongLong() == id) {
                view->setCurrentIndex(model->index(r, 1));
                return true;
            }
        }
        return false;
    }

    // Gives the single value of a query as text. Counts are therefore compared with strings such
    // as "0", and a name can be read the same way.
    static QString count(const QString& sql, const QVariantList& values = {})
    {
        return PurchaseFixture::value(sql, values).toString();
    }

private slots:
    void initTestCase()
    {
        PurchaseFixture::clearArtifacts();
        if (PurchaseFixture::mysqlRun()) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(PurchaseFixture::setUp(&window, QStringLiteral("vendors")));
        // The rows are chosen for the filter test: "ac" occurs in the address of vendor 20
        // (Packard) and in the contact number of 21 (0ac9), and only the name of 22 contains a
        // percent sign.
        QVERIFY(LedgerFixture::exec("INSERT INTO tbl_4 (ID, NAME, ADDRESS, EMAIL, CONTACT_NUMBER) VALUES "
                                    "(20, 'Zed Tools', 'Packard Street', 'z@zed.test', '555'), "
                                    "(21, 'Bolt Co', 'Hill 3', 'sales@bolt.test', '0ac9'), "
                                    "(22, '100% Steel', '', '', ''), "
                                    "(23, 'Gone Ltd', 'Nowhere', '', ''), "
                                    "(24, 'Stocked Ltd', '', '', ''), "
                                    "(25, 'Ordered Ltd', '', '', '')"));
        // Vendor 24 gets a stock row and vendor 25 an order, the two reasons for which a delete is
        // refused.
        QVERIFY(LedgerFixture::exec("UPDATE tbl_10 SET VENDOR_ID = 24 WHERE BAR_CODE = 'T1'"));
        PurchaseFixture::Order order;
        order.vendorId = 25;
        QVERIFY(PurchaseFixture::addOrder(order) > 0);
    }

    // Failures collected by the answerer are checked last, after the transcript and the tables
    // have been kept, so that a failing run still leaves its evidence.
    void cleanupTestCase()
    {
        answerer.writeTranscript();
        PurchaseFixture::keepRows(QStringLiteral("tbl_4.tsv"), QStringLiteral("SELECT ID, NAME FROM tbl_4 ORDER BY ID"));
        PurchaseFixture::keepInventory();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    // Adding writes the vendor with its active ledger; a blank name adds nothing.
    void add()
    {
        ManageVendors dialog(&window);
        dialog.show();
        const QString before = count("SELECT COUNT(*) FROM tbl_4");
        poChild<QLineEdit>(&dialog, "lineEdit")->setText(QStringLiteral("   "));
        poChild<QPushButton>(&dialog, "pushButtonAdd")->click();
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_4"), before);

        poChild<QLineEdit>(&dialog, "lineEdit")->setText(QStringLiteral("Acme"));
        poChild<QTextEdit>(&dialog, "textEditAddress")->setPlainText(QStringLiteral("1 Main St\nSpringfield"));
        poChild<QLineEdit>(&dialog, "lineEditEmail")->setText(QStringLiteral("acme@example.test"));
        poChild<QPushButton>(&dialog, "pushButtonAdd")->click();
        // BALANCE = 0 is evaluated by the database and yields 1, which avoids comparing the text
        // form of a decimal number.
        QCOMPARE(PurchaseFixture::rows("SELECT l.ACTIVE, l.NAME, l.BALANCE = 0 FROM tbl_5 l JOIN tbl_4 v "
                                       "ON v.ID = l.VENDOR_ID WHERE v.NAME = 'Acme'"),
                 QStringList{QStringLiteral("1|Acme Ledger|1")});
        QVERIFY(poChild<QLineEdit>(&dialog, "lineEdit")->text().isEmpty());
        QVERIFY(listedNames(dialog).contains(QStringLiteral("Acme")));
        Artifacts::saveScreenshot(&dialog, "vendors");
    }

    // A failed vendor insert leaves no ledger and says so.
    void addFails()
    {
        // The failure is placed on the ledger insert, the other half of adding a vendor. The
        // vendor count of 0 below then shows that the vendor row does not stay behind without its
        // ledger.
        QVERIFY(LedgerFixture::failWhen("tbl_5", "INSERT", ""));
        ManageVendors dialog(&window);
        dialog.show();
        poChild<QLineEdit>(&dialog, "lineEdit")->setText(QStringLiteral("Half Written"));
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QPushButton>(&dialog, "pushButtonAdd")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("The vendor could not be saved."));
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_4 WHERE NAME = 'Half Written'"), QStringLiteral("0"));
        // Has to be removed again, because later tests insert ledgers into the same table.
        QVERIFY(LedgerFixture::dropFailure("tbl_5", "INSERT"));
    }

    void systemVendorAndRefusals()
    {
        ManageVendors dialog(&window);
        dialog.show();
        QVERIFY(selectVendor(dialog, 1));
        // One OK is queued for each click. The system vendor is refused with a single message, and
        // no Yes or No question comes before it.
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QPushButton>(&dialog, "pushButtonUpdate")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Can not update this as this is default system vendor for no selection."));
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QPushButton>(&dialog, "pushButtonDelete")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Can not delete this as this is default system vendor for no selection."));

        // Stock rows and orders refuse before the question.
        QVERIFY(selectVendor(dialog, 24));
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QPushButton>(&dialog, "pushButtonDelete")->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.last().text.startsWith(QStringLiteral("Can not delete this vendor as stock items exist")));
        QVERIFY(selectVendor(dialog, 25));
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QPushButton>(&dialog, "pushButtonDelete")->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.last().text.startsWith(QStringLiteral("Can not delete this vendor as purchase orders exist")));
        // None of the refused deletes touched a row, and the system vendor still has its name.
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_4 WHERE ID IN (1, 24, 25)"), QStringLiteral("3"));
        QCOMPARE(count("SELECT NAME FROM tbl_4 WHERE ID = 1"), QStringLiteral("NONE"));
    }

    // Yes deletes the entries, the ledgers and the vendor; No and a failing
    // vendor delete leave all of them.
    void remove_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("gone");
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("no") << false << false << false << false;
        QTest::newRow("vendor delete fails") << true << true << false << false;
        QTest::newRow("yes") << true << false << true << false;
        // Deleted on another terminal after the list was read: said so.
        QTest::newRow("deleted elsewhere") << true << false << true << true;
    }

    void remove()
    {
        QFETCH(bool, yes);
        QFETCH(bool, failing);
        QFETCH(bool, gone);
        QFETCH(bool, elsewhere);
        const qlonglong vendor = 30;
        // Clears what an earlier data row left, since two of them keep vendor 30. Entries go
        // first, because they are found through the ledgers, then the ledgers and then the vendor.
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_6 WHERE LEDGER_ID IN (SELECT ID FROM tbl_5 WHERE VENDOR_ID = 30)"));
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_5 WHERE VENDOR_ID = 30"));
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_4 WHERE ID = 30"));
        QVERIFY(LedgerFixture::addVendor(vendor, QStringLiteral("Two Ledgers")));
        const qlonglong first = LedgerFixture::addLedger(false, vendor, true, QStringLiteral("Two Ledgers Ledger"));
        const qlonglong second = LedgerFixture::addLedger(false, vendor, false, QStringLiteral("Old"));
        QVERIFY(first > 0 && second > 0);
        // Two entries on the first ledger and one on the second, so a complete delete has to reach
        // both ledgers.
        QVERIFY(LedgerFixture::addEntry(false, first, 10, 0) > 0);
        QVERIFY(LedgerFixture::addEntry(false, first, 0, 4) > 0);
        QVERIFY(LedgerFixture::addEntry(false, second, 3, 0) > 0);
        // Set only after the cleanup above, which deletes from the same table and would fail too.
        // It is dropped again further down for the sake of the next data row.
        if (failing) {
            QVERIFY(LedgerFixture::failWhen("tbl_4", "DELETE", ""));
        }
        ManageVendors dialog(&window);
        dialog.show();
        QVERIFY(selectVendor(dialog, vendor));
        // The list has been read and the row selected by now, so the dialog goes on to delete a
        // vendor that is no longer in the database.
        if (elsewhere) {
            QVERIFY(LedgerFixture::exec("DELETE FROM tbl_6 WHERE LEDGER_ID IN (SELECT ID FROM tbl_5 WHERE VENDOR_ID = 30)"));
            QVERIFY(LedgerFixture::exec("DELETE FROM tbl_5 WHERE VENDOR_ID = 30"));
            QVERIFY(LedgerFixture::exec("DELETE FROM tbl_4 WHERE ID = 30"));
        }
        answerer.answerMessageBox(yes ? QMessageBox::Yes : QMessageBox::No);
        // These two cases show a message after the question, so a second answer is needed: Yes
        // first, then OK.
        if (failing || elsewhere) {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        poChild<QPushButton>(&dialog, "pushButtonDelete")->click();
        QVERIFY(answerer.waitUntilDone());
        if (failing) {
            QCOMPARE(answerer.last().text, QStringLiteral("The vendor could not be deleted."));
            QVERIFY(LedgerFixture::dropFailure("tbl_4", "DELETE"));
        }
        if (elsewhere) {
            QCOMPARE(answerer.last().text, QStringLiteral("This vendor was removed on another terminal already."));
        }
        // Entries are counted by the two remembered ledger IDs. Looking them up through the vendor
        // would find nothing once the ledgers are gone, and entries left behind would go
        // unnoticed.
        const QStringList counts = PurchaseFixture::rows(
            "SELECT (SELECT COUNT(*) FROM tbl_4 WHERE ID = 30), (SELECT COUNT(*) FROM tbl_5 WHERE VENDOR_ID = 30), "
            "(SELECT COUNT(*) FROM tbl_6 WHERE LEDGER_ID IN (?, ?))",
            {first, second});
        // Kept means one vendor, two ledgers and three entries. In the failing case this also
        // proves that whatever was deleted before the error has been restored.
        QCOMPARE(counts, QStringList{gone ? QStringLiteral("0|0|0") : QStringLiteral("1|2|3")});
    }

    // The filter text is a bound value: wildcards and quotes are text.
    void filter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // Acme Supplies appears twice because vendors 7 and 8 share the name. Bolt Co and Zed
        // Tools match through contact number and address, so the filter looks beyond the name.
        QTest::newRow("ac") << "ac" << QStringList{"Acme Supplies", "Acme Supplies", "Bolt Co", "Zed Tools"};
        QTest::newRow("percent") << "%" << QStringList{"100% Steel"};
        QTest::newRow("quote or") << "\\' OR 1=1 -- " << QStringList{};
        // No vendor has an underscore, so the list is empty; taken as a wildcard it would match
        // any vendor with some text.
        QTest::newRow("underscore") << "_" << QStringList{};
    }

    void filter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        // The vendor written by add() would match "ac" as well. Its ledger is removed before it;
        // for the later data rows both statements find nothing.
        LedgerFixture::exec("DELETE FROM tbl_5 WHERE VENDOR_ID IN (SELECT ID FROM tbl_4 WHERE NAME = 'Acme')");
        LedgerFixture::exec("DELETE FROM tbl_4 WHERE NAME = 'Acme'");
        ManageVendors dialog(&window);
        const QStringList all = listedNames(dialog);
        poChild<QLineEdit>(&dialog, "lineEditFilter")->setText(text);
        QCOMPARE(listedNames(dialog), names);
        poChild<QLineEdit>(&dialog, "lineEditFilter")->clear();
        QCOMPARE(listedNames(dialog), all);
        // The quoted text was harmless to the table: the vendors are still there.
        QVERIFY(PurchaseFixture::value("SELECT COUNT(*) FROM tbl_4").toInt() > 0);
    }

    // Only the name is typed, so the unchanged address shows that the other fields keep their
    // stored values. The apostrophe must arrive as part of the name. This runs after filter(),
    // which still expects the old name "Zed Tools".
    void update()
    {
        ManageVendors dialog(&window);
        dialog.show();
        poChild<QLineEdit>(&dialog, "lineEditFilter")->setText(QStringLiteral("Zed"));
        QVERIFY(selectVendor(dialog, 20));
        poChild<QLineEdit>(&dialog, "lineEdit")->setText(QStringLiteral("Zed O'Tools"));
        poChild<QPushButton>(&dialog, "pushButtonUpdate")->click();
        QCOMPARE(PurchaseFixture::rows("SELECT NAME, ADDRESS FROM tbl_4 WHERE ID = 20"),
                 QStringList{QStringLiteral("Zed O'Tools|Packard Street")});
        // The list keeps its filter after the write.
        QCOMPARE(listedNames(dialog), QStringList{QStringLiteral("Zed O'Tools")});
    }

    // Without module 10 the picker only chooses; it hands back the row last made current.
    void pickerForRole3()
    {
        LedgerFixture::loginWithModules({4});
        registerVendorPicker();
        const QString before = count("SELECT COUNT(*) FROM tbl_4");
        {
            ManageVendors dialog(&window);
            dialog.show();
            for (const char* name : {"pushButtonAdd", "pushButtonUpdate", "pushButtonDelete", "pushImport"}) {
                QVERIFY2(!poChild<QPushButton>(&dialog, name)->isEnabled(), name);
            }
            // Selecting a row must not enable the buttons again.
            QVERIFY(selectVendor(dialog, 21));
            QVERIFY(!poChild<QPushButton>(&dialog, "pushButtonUpdate")->isEnabled());
            // Disabled buttons are not enough: the Return key and direct calls of the handlers
            // must be refused too. Nothing is queued for them, so even the delete question must
            // not appear.
            poChild<QLineEdit>(&dialog, "lineEdit")->setText(QStringLiteral("Sneaky"));
            QTest::keyClick(poChild<QLineEdit>(&dialog, "lineEdit"), Qt::Key_Return);
            dialog.on_pushButtonAdd_clicked();
            dialog.OnPushButtonUpdateClicked();
            dialog.OnPushButtonDeleteClicked();
            QCOMPARE(count("SELECT COUNT(*) FROM tbl_4"), before);
            QCOMPARE(count("SELECT NAME FROM tbl_4 WHERE ID = 21"), QStringLiteral("Bolt Co"));
        }
        // Clicking a row and closing hands that row back; closing untouched hands back nothing.
        for (const bool click : {true, false}) {
            // Created through the registry by name, which needs registerVendorPicker() to have
            // run. The result is read from the property "selection" as ID and name.
            std::unique_ptr<QDialog> picker(DialogRegistry::instance().createDialog("vendor_picker", &window));
            QVERIFY(picker);
            picker->setModal(true);
            answerer.answerWith([click](QWidget* modal) {
                auto* view = modal->findChild<QTableView*>("tableView");
                // With click false the loop never starts, so the picker is closed with no row made
                // current.
                for (int r = 0; click && r < view->model()->rowCount(); ++r) {
                    if (view->model()->index(r, 0).data().toLongLong() == 21) {
                        view->setCurrentIndex(view->model()->index(r, 1));
                    }
                }
                modal->findChild<QPushButton*>("pushButtonClose")->click();
            });
            picker->exec();
            QVERIFY(answerer.waitUntilDone());
            // Choosing nothing gives a list of two null strings, not an empty list, so a caller
            // can read both places.
            const QStringList expected = click ? QStringList{"21", "Bolt Co"} : QStringList{QString(), QString()};
            QCOMPARE(picker->property("selection").toStringList(), expected);
        }
        // The login is shared by the whole run, and the tests after this one work with full
        // rights.
        LedgerFixture::loginAdministrator();
    }

    // "Vendors..." of a closed order only looks: the order keeps its vendor.
    void closedOrder()
    {
        PurchaseFixture::Order order;
        // The order has vendor 8 and the picker is moved to 7. Both are called "Acme Supplies", so
        // only the IDs below can tell whether the vendor changed.
        order.vendorId = 8;
        order.status = 4;
        const qlonglong id = PurchaseFixture::addOrder(order);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&window, &record);
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        QVERIFY(dialog.viewMode);
        auto* button = poChild<QPushButton>(&dialog, "pushSearchVendor");
        // The button stays usable in view mode, since looking at the vendors is allowed for a
        // closed order.
        QVERIFY(button->isEnabled());
        answerer.answerWith([](QWidget* modal) {
            auto* picker = qobject_cast<ManageVendors*>(modal);
            if (!picker) {
                return;
            }
            auto* view = picker->findChild<QTableView*>("tableView");
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                if (view->model()->index(r, 0).data().toLongLong() == 7) {
                    view->setCurrentIndex(view->model()->index(r, 1));
                }
            }
            picker->close();
        });
        button->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(!dialog.modified);
        QCOMPARE(PurchaseFixture::value("SELECT VENDOR_ID FROM tbl_14 WHERE ID = ?", {id}).toLongLong(), 8LL);
        QCOMPARE(dialog.vendorId, QStringLiteral("8"));
    }

    // An update of a vendor another terminal deleted is reported; an update
    // that changes nothing is a success (the server counts no changed row).
    void updateVanished()
    {
        QVERIFY(LedgerFixture::addVendor(40, QStringLiteral("Brief Ltd")));
        ManageVendors dialog(&window);
        dialog.show();
        QVERIFY(selectVendor(dialog, 40));
        // Saves the vendor without any change. No answer is queued, so a message would be recorded
        // as a failure, and the emptied name field is the sign that the update counted as done.
        poChild<QPushButton>(&dialog, "pushButtonUpdate")->click();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QVERIFY(poChild<QLineEdit>(&dialog, "lineEdit")->text().isEmpty());

        // Selected again because the successful update cleared the form. The vendor is then
        // removed behind the dialog's back, its ledger first.
        QVERIFY(selectVendor(dialog, 40));
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_5 WHERE VENDOR_ID = 40"));
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_4 WHERE ID = 40"));
        poChild<QLineEdit>(&dialog, "lineEdit")->setText(QStringLiteral("Brief Ltd 2"));
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QPushButton>(&dialog, "pushButtonUpdate")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("This vendor was removed on another terminal. Nothing was saved."));
        // The failed update must not bring the vendor back under its old ID.
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_4 WHERE ID = 40"), QStringLiteral("0"));
    }

    // "Vendors..." of an order applies the picked vendor by its ID; a vendor
    // deleted inside the picker is handed back to nobody.
    void orderVendorChoice()
    {
        registerVendorPicker();
        QVERIFY(LedgerFixture::addVendor(41, QStringLiteral("Temp Ltd")));
        PurchaseFixture::Order order;
        order.vendorId = 7;
        const qlonglong id = PurchaseFixture::addOrder(order);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&window, &record);
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        auto* button = poChild<QPushButton>(&dialog, "pushSearchVendor");
        // Queues what happens inside the picker: select a vendor, delete it if asked, then close.
        // It has to be called before the picker is opened.
        const auto pick = [this](qlonglong vendor, bool deleteIt) {
            answerer.answerWith([vendor, deleteIt](QWidget* modal) {
                auto* picker = qobject_cast<ManageVendors*>(modal);
                QVERIFY(picker);
                QVERIFY(selectVendor(*picker, vendor));
                if (deleteIt) {
                    // The delete question opens while this answer is still running, so it cannot
                    // wait for the next queued answer. The timer is started before the click and
                    // fires inside the message box's own event loop, where the box is the active
                    // modal window.
                    QTimer::singleShot(0, [] {
                        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                            box->button(QMessageBox::Yes)->click();
                        }
                    });
                    poChild<QPushButton>(picker, "pushButtonDelete")->click();
                }
                picker->close();
            });
        };

        // Of the two "Acme Supplies" the second one.
        pick(8, false);
        button->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(dialog.vendorId, QStringLiteral("8"));
        poChild<QPushButton>(&dialog, "pushSave")->click();
        QCOMPARE(PurchaseFixture::value("SELECT VENDOR_ID FROM tbl_14 WHERE ID = ?", {id}).toLongLong(), 8LL);

        // Picked, then deleted: the order keeps its vendor.
        pick(41, true);
        button->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_4 WHERE ID = 41"), QStringLiteral("0"));
        QCOMPARE(dialog.vendorId, QStringLiteral("8"));
        auto* vendors = poChild<QComboBox>(&dialog, "comboVendors");
        QCOMPARE(vendors->currentText(), QStringLiteral("Acme Supplies"));
        // The name alone would also fit vendor 7; the contact text shows that it is vendor 8.
        QCOMPARE(poChild<QLineEdit>(&dialog, "lineContact")->text(), QStringLiteral("south@acme.test"));

        // The picker of the other callers hands back nothing either.
        QVERIFY(LedgerFixture::addVendor(41, QStringLiteral("Temp Ltd")));
        std::unique_ptr<QDialog> picker(DialogRegistry::instance().createDialog("vendor_picker", &window));
        picker->setModal(true);
        pick(41, true);
        picker->exec();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(picker->property("selection").toStringList(), (QStringList{QString(), QString()}));
    }

    // The order's own vendor deleted by another terminal: reported, and no
    // other vendor takes its place.
    void orderVendorVanished()
    {
        // Added before the dialog is built, so that its combo box lists the vendor.
        QVERIFY(LedgerFixture::addVendor(42, QStringLiteral("Fleeting Ltd")));
        AddEditPurchaseOrder dialog(&window, nullptr);
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        auto* vendors = poChild<QComboBox>(&dialog, "comboVendors");
        vendors->setCurrentIndex(vendors->findText(QStringLiteral("Fleeting Ltd")));
        QCOMPARE(dialog.vendorId, QStringLiteral("42"));
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_5 WHERE VENDOR_ID = 42"));
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_4 WHERE ID = 42"));
        // The picker is closed without a choice, which leaves the deleted vendor as the order's
        // own.
        answerer.answerWith([](QWidget* modal) { modal->close(); });
        poChild<QPushButton>(&dialog, "pushSearchVendor")->click();
        QVERIFY(answerer.waitUntilDone());
        // The combo box shows no vendor at all, while vendorId keeps 42. The order is thus not
        // moved silently to whichever vendor is listed first.
        QCOMPARE(vendors->currentIndex(), -1);
        QCOMPARE(dialog.vendorId, QStringLiteral("42"));
        QCOMPARE(poChild<QLabel>(&dialog, "labelStatus")->text(),
                 QStringLiteral("The vendor of this purchase order no longer exists. Please select another vendor."));
    }

    // The stock row dialog's "Vendors..." opens the picker and shows the
    // vendor picked, by its ID.
    void stockRowVendor()
    {
        registerVendorPicker();
        CAddNewItemsBatch dialog(&window);
        dialog.show();
        auto* button = poChild<QPushButton>(&dialog, "push_selectVendors");
        QVERIFY(button->isVisible());
        auto* vendors = poChild<QComboBox>(&dialog, "comboBoxVendors");
        QCOMPARE(vendors->currentText(), QStringLiteral("NONE"));
        answerer.answerWith([](QWidget* modal) {
            auto* picker = qobject_cast<ManageVendors*>(modal);
            QVERIFY(picker);
            QVERIFY(selectVendor(*picker, 8));
            picker->close();
        });
        button->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(vendors->currentText(), QStringLiteral("Acme Supplies"));
        auto* model = vendors->model();
        // Column 0 of the combo box's model holds the ID, which separates vendor 8 from its
        // namesake 7.
        QCOMPARE(model->index(vendors->currentIndex(), 0).data().toLongLong(), 8LL);
        Artifacts::saveScreenshot(&dialog, "stock_row_vendor");
    }

    // A picked or current vendor that another terminal deleted while the
    // picker was open is reported after "Vendors...", and none is shown in
    // its place, so the row is not saved with another vendor.
    void stockRowVendorGone_data()
    {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<qlonglong>("vendor");
        // The two cases use different IDs, so neither depends on what the other left. The values
        // are written with LL because QFETCH needs the exact column type.
        QTest::newRow("picked") << true << 43LL;
        QTest::newRow("current") << false << 44LL;
    }

    void stockRowVendorGone()
    {
        QFETCH(bool, picked);
        QFETCH(qlonglong, vendor);
        registerVendorPicker();
        QVERIFY(LedgerFixture::addVendor(vendor, QStringLiteral("Gone %1").arg(vendor)));
        CAddNewItemsBatch dialog(&window);
        dialog.show();
        auto* vendors = poChild<QComboBox>(&dialog, "comboBoxVendors");
        // In the current case the vendor is chosen in the stock row first, and the picker is then
        // closed untouched. In the picked case the stock row is left as it opened.
        if (!picked) {
            vendors->setCurrentIndex(vendors->findText(QStringLiteral("Gone %1").arg(vendor)));
            QCOMPARE(vendors->model()->index(vendors->currentIndex(), 0).data().toLongLong(), vendor);
        }
        answerer.answerWith([picked, vendor](QWidget* modal) {
            auto* picker = qobject_cast<ManageVendors*>(modal);
            QVERIFY(picker);
            if (picked) {
                QVERIFY(selectVendor(*picker, vendor));
            }
            // Deleted while the picker is open, so it closes with a list that still shows the
            // vendor. The calling dialog has to notice the loss itself.
            QVERIFY(LedgerFixture::exec("DELETE FROM tbl_5 WHERE VENDOR_ID = ?", {vendor}));
            QVERIFY(LedgerFixture::exec("DELETE FROM tbl_4 WHERE ID = ?", {vendor}));
            picker->close();
        });
        poChild<QPushButton>(&dialog, "push_selectVendors")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(vendors->currentIndex(), -1);
        // The message tells the two cases apart: a choice that vanished, or the vendor the stock
        // row already had.
        QCOMPARE(poChild<QLabel>(&dialog, "labelStatus")->text(),
                 picked ? QStringLiteral("The chosen vendor no longer exists. Please select another vendor.")
                        : QStringLiteral("The vendor of this stock row no longer exists. Please select another vendor."));
    }
};

// The moc file is included below because a class with Q_OBJECT defined in a .cpp file needs its
// generated code in the same unit.
CORVALO_TEST_MAIN(TestVendors)
#include "tst_vendors.moc"
