/*
 * Runs the customer and vendor ledger dialogs, and the entry dialogs they open, on a SQLite or
 * MySQL database and checks both the messages and the stored rows. Cases fill in widgets, queue
 * replies in the shared answerer, click, and call waitUntilDone() before reading results. Customer
 * ledgers are in tbl_8 with entries in tbl_9 and a balance of DEBIT minus CREDIT; vendor ledgers
 * are in tbl_5 with entries in tbl_6 and the opposite sign. cleanup() checks those sums over the
 * whole tables after each case, so a case that writes entries directly must also correct the
 * stored balance or delete its rows.
 */
#include "AddEditCustomerLedger.h"
#include "AddEditVendorLedger.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "CLedgerManagement.h"
#include "DialogRegistry.h"
#include "LedgerFixture.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "ui_AddEditCustomerLedger.h"
#include "ui_CLedgerManagement.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>

// The ledger dialogs and their entry dialogs on a real database: the one
// ACTIVE ledger per party, balances summed in the database, entries written
// with their balance, deletes that say what happened, and sorting by value.
class TestLedgerDialogs : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // Passed to the database start and then used as the parent of the dialogs and pages.
    RecordingMainWindow window;
    // Raised by newCustomer() before use, so the first customer is 61. It keeps counting across
    // the cases, as they run on one test object.
    int customerNo = 60;

    // Builds the record with which a dialog is opened on an existing ledger. The fields are named
    // f0 to f6, so their position alone gives them meaning: ledger id, party id, party name,
    // ACTIVE, ledger name, last change, balance. It is a copy, so SQL run afterwards does not
    // alter it.
    static QSqlRecord ledgerRow(bool customers, qlonglong ledgerId)
    {
        // The seven columns the ledger pages hand over.
        QSqlRecord record;
        const QList<QVariantList> rows = LedgerFixture::rows(
            customers ? QStringLiteral("SELECT cl.ID, c.ID, c.NAME, cl.ACTIVE, cl.NAME, cl.LAST_MODIFIED, cl.BALANCE "
                                       "FROM tbl_8 cl INNER JOIN tbl_7 c ON cl.CUSTOMER_ID = c.ID WHERE cl.ID = ?")
                      : QStringLiteral("SELECT cl.ID, c.ID, c.NAME, cl.ACTIVE, cl.NAME, cl.LAST_MODIFIED, cl.BALANCE "
                                       "FROM tbl_5 cl INNER JOIN tbl_4 c ON cl.VENDOR_ID = c.ID WHERE cl.ID = ?"),
            {ledgerId});
        // value(0) gives an empty list when no ledger has the id, and the record then has no
        // fields.
        const QVariantList values = rows.value(0);
        for (int i = 0; i < values.size(); ++i) {
            QSqlField field(QStringLiteral("f%1").arg(i), values.at(i).type());
            field.setValue(values.at(i));
            record.append(field);
        }
        return record;
    }

    // Queues an entry dialog that is filled and saved, and its message.
    void queueEntry(const QString& details, int type, const QString& amount, bool succeeds = true)
    {
        // Null texts and a negative type leave the dialog's own values alone: ("after", -1,
        // QString()) changes only the details. An empty but not null text would be written. The
        // arguments are captured by value, as the lambda runs after queueEntry() has returned.
        answerer.answerWith([details, type, amount](QWidget* w) {
            if (!details.isNull()) {
                w->findChild<QLineEdit*>("line_details")->setText(details);
            }
            if (type >= 0) {
                w->findChild<QComboBox*>("combo_entry_type")->setCurrentIndex(type);
            }
            if (!amount.isNull()) {
                w->findChild<QLineEdit*>("line_amount")->setText(amount);
            }
            // The click is left to the event loop, so this answer has returned before saving
            // brings up the next dialog. With the button as context, the click is dropped if the
            // button is destroyed first.
            QPushButton* save = w->findChild<QPushButton*>("pushAddEdit");
            QTimer::singleShot(0, save, &QPushButton::click);
        });
        Q_UNUSED(succeeds);
        answerer.answerMessageBox(QMessageBox::Ok);
    }

    // Reads the stored BALANCE column, not the sum of the entries. A NULL, or a ledger that does
    // not exist, reads as 0.
    static double balanceOf(bool customers, qlonglong ledgerId)
    {
        return LedgerFixture::value(customers ? "SELECT BALANCE FROM tbl_8 WHERE ID = ?"
                                              : "SELECT BALANCE FROM tbl_5 WHERE ID = ?",
                                    {ledgerId})
            .toDouble();
    }

    // Returns the ids as text in id order. Comparing with a list of one therefore shows both that
    // this ledger is ACTIVE and that no other one of the customer is.
    static QStringList activeLedgers(qlonglong customer)
    {
        return LedgerFixture::lines("SELECT ID FROM tbl_8 WHERE CUSTOMER_ID = ? AND ACTIVE = 1 ORDER BY ID", {customer});
    }

    // Gives a case a customer of its own, so ledgers from earlier cases cannot raise the question
    // about a second ACTIVE ledger or show up in a search by customer.
    qlonglong newCustomer()
    {
        const qlonglong id = ++customerNo;
        LedgerFixture::addCustomer(id, QStringLiteral("Customer %1").arg(id));
        return id;
    }

private slots:
    void initTestCase()
    {
        LedgerFixture::freshArtifacts();
        if (MysqlTestServer::selected()) {
            CORVALO_REQUIRE_MYSQL();
            QVERIFY(LedgerFixture::startMysql(&window, QStringLiteral("ledgers")));
        } else {
            QVERIFY(LedgerFixture::startSqlite(&window));
        }
        // The vendor cases share this one vendor, and the picker in pickVendor() returns the same
        // id and name.
        QVERIFY(LedgerFixture::addVendor(2, "Acme Supplies"));
    }

    // A case that stopped early may have left its refusal in place, and the next case would then
    // fail to write. The results are ignored because a case may have set up none.
    void cleanup()
    {
        LedgerFixture::dropFailure("tbl_8", "INSERT");
        LedgerFixture::dropFailure("tbl_9", "DELETE");
        LedgerFixture::dropFailure("tbl_9", "INSERT");
        // What every case leaves: balances are the sums, one ACTIVE ledger per party.
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_8 l WHERE ABS(COALESCE(l.BALANCE, 0) - (SELECT "
                                      "COALESCE(SUM(DEBIT - CREDIT), 0) FROM tbl_9 e WHERE e.LEDGER_ID = l.ID)) > 1e-9")
                     .toInt(),
                 0);
        // Vendor balances grow with CREDIT, so the sign is turned round: CREDIT 100 and DEBIT 30
        // give 70. The margin of 1e-9 allows for rounding in the sum, and a ledger without entries
        // must hold 0 or NULL.
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_5 l WHERE ABS(COALESCE(l.BALANCE, 0) - (SELECT "
                                      "COALESCE(SUM(CREDIT - DEBIT), 0) FROM tbl_6 e WHERE e.LEDGER_ID = l.ID)) > 1e-9")
                     .toInt(),
                 0);
        // Counts the customers with two or more ACTIVE ledgers. A customer with none is allowed.
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM (SELECT CUSTOMER_ID FROM tbl_8 WHERE ACTIVE = 1 "
                                      "GROUP BY CUSTOMER_ID HAVING COUNT(*) > 1) t")
                     .toInt(),
                 0);
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        LedgerFixture::keepTable("ledgers.tsv", "SELECT ID, CUSTOMER_ID, ACTIVE, NAME, BALANCE FROM tbl_8 ORDER BY ID");
        LedgerFixture::keepTable("entries.tsv", "SELECT ID, LEDGER_ID, ENTRY_TIME_DATE, DETAILS, DEBIT, CREDIT "
                                                "FROM tbl_9 ORDER BY ID");
        LedgerFixture::keepFiles();
        // Checked last, because a failure returns from the slot and the files above would not be
        // kept.
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void oneActive_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::addColumn<bool>("insertFails");
        QTest::newRow("yes") << true << false;
        QTest::newRow("no") << false << false;
        // There is no row for a failing insert after No, since that answer ends the save before a
        // ledger is inserted.
        QTest::newRow("yes, insert fails") << true << true;
    }

    void oneActive()
    {
        QFETCH(bool, agree);
        QFETCH(bool, insertFails);
        const qlonglong customer = newCustomer();
        // The customer already has an ACTIVE ledger, so saving a second one has to ask first.
        const qlonglong first = LedgerFixture::addLedger(true, customer, true, "first");
        if (insertFails) {
            // Set up only after addLedger(), which itself inserts into tbl_8. The empty condition
            // is not tied to a particular row.
            QVERIFY(LedgerFixture::failWhen("tbl_8", "INSERT", ""));
        }
        AddEditCustomerLedger dialog(&window, QSqlRecord(), false);
        // Hidden by hand, so that the visibility check at the end shows that a successful save
        // brought the box back.
        dialog.ui->groupBox_ledger_entries->hide();
        dialog.show();
        dialog.ui->label_customer_id->setText(QString::number(customer));
        dialog.ui->line_ledger_name->setText("second");
        // Replies are used in the order they are queued: this one is for the question, the next
        // for the message after it.
        answerer.answerMessageBox(agree ? QMessageBox::Yes : QMessageBox::No);
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.ui->pushAddUpdateLedger->click();
        QVERIFY(answerer.waitUntilDone());
        const ModalRecord message = answerer.last();
        if (!agree) {
            QVERIFY(message.text.startsWith("Only one ledger can be active against one customer at a time."));
            QCOMPARE(activeLedgers(customer), QStringList{QString::number(first)});
            // After No the new ledger is not stored as an inactive one either; the customer still
            // has just the first.
            QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_8 WHERE CUSTOMER_ID = ?", {customer}).toInt(), 1);
        } else if (insertFails) {
            QCOMPARE(message.text, QStringLiteral("Error occurred. Ledger was not added successfully."));
            // The user agreed, yet the first ledger must still be ACTIVE: switching it off and
            // inserting the new one have to succeed or fail together.
            QCOMPARE(activeLedgers(customer), QStringList{QString::number(first)});
        } else {
            QCOMPARE(message.text, QStringLiteral("Ledger added successfully. Now you can add entries."));
            // Only the new ledger is listed, so the first one was switched off, and the dialog has
            // taken over the new id for later updates and entries.
            QCOMPARE(activeLedgers(customer), QStringList{QString::number(dialog.ledgerId)});
            QVERIFY(dialog.ledgerId != first);
            QVERIFY(dialog.ui->groupBox_ledger_entries->isVisibleTo(&dialog));
            QCOMPARE(dialog.ui->pushAddUpdateLedger->text(), QStringLiteral("Update"));
            QCOMPARE(dialog.ui->line_ledger_balance->text(), QStringLiteral("0.00"));
        }
    }

    // The customer is chosen in the customers picker by a double click.
    void pickCustomer()
    {
        const qlonglong customer = newCustomer();
        AddEditCustomerLedger dialog(&window, QSqlRecord(), false);
        dialog.show();
        answerer.answerWith([customer](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Manage Customers"));
            auto* view = w->findChild<QTableView*>("tableView");
            // The picker lists customers from earlier cases too, so the row is found by its id and
            // not by a fixed position.
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                const QModelIndex index = view->model()->index(r, 0);
                if (index.data().toLongLong() == customer) {
                    view->setCurrentIndex(index);
                    // Sent once this answer has returned, since the double click is expected to
                    // close the picker. The view and the index are copied because the lambda
                    // outlives this loop.
                    QTimer::singleShot(0, view, [view, index] { emit view->doubleClicked(index); });
                }
            }
        });
        dialog.ui->pushSelectCustomer->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(dialog.ui->label_customer_id->text(), QString::number(customer));
        QCOMPARE(dialog.ui->label_customer_name->text(), QStringLiteral("Customer %1").arg(customer));
    }

    // The vendor comes from the registered "vendor_picker"; without one the button is off.
    void pickVendor()
    {
        {
            // Built while no factory is registered, and destroyed by the inner block before the
            // second dialog is made. The button's state depends on the registry at the time a
            // dialog is built.
            AddEditVendorLedger unregistered(&window, QSqlRecord(), false);
            QVERIFY(!unregistered.ui->pushSelectCustomer->isEnabled());
        }
        DialogRegistry::instance().registerFactory("vendor_picker", [](QWidget* parent, const QVariant&) -> QDialog* {
            auto* picker = new QDialog(parent);
            picker->setWindowTitle("Manage Vendors");
            // The choice is handed back as the "selection" property, the id first and then the
            // name. finished() is emitted for a rejected dialog too, so the rejectDialog() reply
            // below still delivers vendor 2.
            QObject::connect(picker, &QDialog::finished, picker, [picker] {
                picker->setProperty("selection", QStringList{"2", "Acme Supplies"});
            });
            return picker;
        });
        AddEditVendorLedger dialog(&window, QSqlRecord(), false);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Vendor Ledger"));
        QCOMPARE(dialog.ui->label_6->text(), QStringLiteral("Payable"));
        QVERIFY(dialog.ui->pushSelectCustomer->isEnabled());
        answerer.rejectDialog();
        dialog.ui->pushSelectCustomer->click();
        QVERIFY(answerer.waitUntilDone());
        // The registry is one shared instance, so the factory is taken out before the checks, any
        // of which may return early.
        DialogRegistry::instance().registerFactory("vendor_picker", nullptr);
        QCOMPARE(dialog.ui->label_customer_id->text(), QStringLiteral("2"));
        QCOMPARE(dialog.ui->label_customer_name->text(), QStringLiteral("Acme Supplies"));
        dialog.ui->line_ledger_name->setText("Acme second");
        // Index 1 is the inactive status: the stored row reads 2, 0, 0 for vendor, ACTIVE and
        // balance.
        dialog.ui->comboBox->setCurrentIndex(1);
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.ui->pushAddUpdateLedger->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(LedgerFixture::lines("SELECT VENDOR_ID, ACTIVE, BALANCE FROM tbl_5 WHERE NAME = 'Acme second'"),
                 QStringList{"2\t0\t0"});
    }

    void balances()
    {
        // Customer: DEBIT 100, then CREDIT 30.
        const qlonglong customer = newCustomer();
        const qlonglong ledger = LedgerFixture::addLedger(true, customer, true, "balance");
        AddEditCustomerLedger customerDialog(&window, ledgerRow(true, ledger), true);
        customerDialog.show();
        // Entry type 0 books a DEBIT and 1 a CREDIT. 100 - 30 gives 70, which has to be in the
        // stored column and, with two decimals, in the dialog's field.
        queueEntry("INV-1", 0, "100");
        customerDialog.ui->pushAddEntry->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Entry added successfully"));
        queueEntry("PAY-1", 1, "30");
        customerDialog.ui->pushAddEntry->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(balanceOf(true, ledger), 70.0);
        QCOMPARE(customerDialog.ui->line_ledger_balance->text(), QStringLiteral("70.00"));

        // Vendor: CREDIT 100, then DEBIT 30; the vendor twin starts on CREDIT.
        const qlonglong vendorLedger = LedgerFixture::addLedger(false, 2, true, "Acme Ledger");
        AddEditVendorLedger vendorDialog(&window, ledgerRow(false, vendorLedger), true);
        vendorDialog.show();
        // Type -1 leaves the combo box untouched, so this entry shows what it starts on: the 100
        // must land in CREDIT.
        queueEntry("PO-1", -1, "100");
        vendorDialog.ui->pushAddEntry->click();
        QVERIFY(answerer.waitUntilDone());
        queueEntry("PAID-1", 0, "30");
        vendorDialog.ui->pushAddEntry->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(balanceOf(false, vendorLedger), 70.0);
        // Each entry fills one side and has 0 on the other. CREDIT minus DEBIT is 100 - 30 = 70.
        QCOMPARE(LedgerFixture::lines("SELECT DEBIT, CREDIT FROM tbl_6 WHERE LEDGER_ID = ? ORDER BY ID", {vendorLedger}),
                 (QStringList{"0\t100", "30\t0"}));

        // Updating the vendor ledger never writes the shown balance.
        vendorDialog.ui->line_ledger_balance->setText("12.34");
        answerer.answerMessageBox(QMessageBox::Ok);
        vendorDialog.ui->pushAddUpdateLedger->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Ledger updated successfully."));
        // Still the sum of the entries and not the 12.34 put into the field.
        QCOMPARE(balanceOf(false, vendorLedger), 70.0);
        // The dialog itself is shown, so the button is hidden on its own account: an existing
        // ledger offers no change of vendor.
        QVERIFY(!vendorDialog.ui->pushSelectCustomer->isVisible());
    }

    // A ledger name and entry details at their columns' lengths are stored
    // whole on either back end, and no more than that is taken when typed.
    void textsAtTheirLengths_data()
    {
        QTest::addColumn<bool>("customers");
        QTest::newRow("customer ledger") << true;
        QTest::newRow("vendor ledger") << false;
    }

    void textsAtTheirLengths()
    {
        QFETCH(bool, customers);
        const qlonglong party = customers ? newCustomer() : 2;
        // The party number is part of the text, which sets it apart from other parties' ledgers.
        // For vendor 2 it is "L2-" followed by 97 times n, 100 characters in all.
        const QString name = QStringLiteral("L%1-").arg(party).leftJustified(100, QLatin1Char('n'));
        // Held by the common base type, so that the steps below can use the same widgets for
        // either kind of ledger.
        std::unique_ptr<LedgerDialog> dialog;
        if (customers) {
            dialog = std::make_unique<AddEditCustomerLedger>(&window, QSqlRecord(), false);
        } else {
            dialog = std::make_unique<AddEditVendorLedger>(&window, QSqlRecord(), false);
        }
        dialog->show();
        dialog->ui->label_customer_id->setText(QString::number(party));
        // Saved as inactive, so an ACTIVE ledger the vendor already has from another case raises
        // no question and a single reply is enough.
        dialog->ui->comboBox->setCurrentIndex(1);
        // insert() adds text as typing would, and the line edit stops at its maximum length. 104
        // characters are offered here, and the last four, "past", must be cut off.
        dialog->ui->line_ledger_name->insert(name + QStringLiteral("past"));
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog->ui->pushAddUpdateLedger->click();
        QVERIFY(answerer.waitUntilDone());
        // A table name cannot be bound as a value, so it goes into the statement text; the ledger
        // name itself is bound.
        const char* ledgers = customers ? "tbl_8" : "tbl_5";
        // Compares the full 100 characters, so a name stored shorter or with part of "past" would
        // give a count of 0.
        QCOMPARE(LedgerFixture::value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NAME = ?").arg(ledgers), {name})
                     .toInt(),
                 1);

        const QString details = QStringLiteral("D%1-").arg(party).leftJustified(100, QLatin1Char('d'));
        answerer.answerWith([details](QWidget* w) {
            auto* line = w->findChild<QLineEdit*>("line_details");
            line->insert(details + QStringLiteral("past"));
            w->findChild<QLineEdit*>("line_amount")->setText("5");
            QTimer::singleShot(0, w->findChild<QPushButton*>("pushAddEdit"), &QPushButton::click);
        });
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog->ui->pushAddEntry->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Entry added successfully"));
        QCOMPARE(LedgerFixture::value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DETAILS = ?")
                                          .arg(customers ? "tbl_9" : "tbl_6"),
                                      {details})
                     .toInt(),
                 1);
    }

    // A stored balance out of step with the entries (older files) gives way
    // to their sum once an entry dialog has been open, saved or not.
    void staleStoredBalance()
    {
        const qlonglong customer = newCustomer();
        // The last argument is the stored balance. 999 contradicts the two entries below, which
        // add up to 80 - 30 = 50.
        const qlonglong ledger = LedgerFixture::addLedger(true, customer, false, "stale", 999.0);
        QVERIFY(LedgerFixture::addEntry(true, ledger, 80, 0, "INV-9") > 0);
        QVERIFY(LedgerFixture::addEntry(true, ledger, 0, 30, "PAY-9") > 0);
        AddEditCustomerLedger dialog(&window, ledgerRow(true, ledger), true);
        dialog.show();
        answerer.answerWith([](QWidget* w) { w->close(); });
        dialog.ui->pushAddEntry->click();
        QVERIFY(answerer.waitUntilDone());
        // Closing the entry dialog unsaved recalculates the shown field only; the stored column
        // keeps 999, as the next check confirms.
        QCOMPARE(dialog.ui->line_ledger_balance->text(), QStringLiteral("50.00"));
        QCOMPARE(balanceOf(true, ledger), 999.0);
        // The shop's own repair is any entry change; here the fixture goes.
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_9 WHERE LEDGER_ID = ?", {ledger}));
        // If the ledger stayed, its 999 with no entries left would fail the sum check in
        // cleanup().
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_8 WHERE ID = ?", {ledger}));
    }

    // An entry saved unchanged keeps its amount to the cent, also above a million.
    void editEntry()
    {
        const qlonglong customer = newCustomer();
        const qlonglong ledger = LedgerFixture::addLedger(true, customer, false, "big");
        const qlonglong entry = LedgerFixture::addEntry(true, ledger, 1234567.89, 0, "before");
        QVERIFY(entry > 0);
        // The entry was written directly, so the balance is set by hand to the same figure, or
        // cleanup() would find the two apart.
        QVERIFY(LedgerFixture::exec("UPDATE tbl_8 SET BALANCE = 1234567.89 WHERE ID = ?", {ledger}));
        AddEditCustomerLedger dialog(&window, ledgerRow(true, ledger), true);
        dialog.show();
        dialog.ui->tableViewItems->setCurrentIndex(dialog.ui->tableViewItems->model()->index(0, 1));
        QVERIFY(dialog.ui->pushEditEntry->isEnabled());
        // Only the details change, so the amount the dialog filled in itself is saved back.
        // Shortened to six digits, as in 1.23457e+06, it would come back as 1234570 and not as
        // 1234567.89.
        queueEntry("after", -1, QString());
        dialog.ui->pushEditEntry->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Entry updated successfully"));
        // lines() joins the columns with tabs; section() keeps the first, so the entry's time is
        // read but not compared.
        QCOMPARE(LedgerFixture::lines("SELECT DETAILS, ENTRY_TIME_DATE FROM tbl_9 WHERE ID = ?", {entry}).value(0).section('\t', 0, 0),
                 QStringLiteral("after"));
        QCOMPARE(LedgerFixture::value("SELECT DEBIT FROM tbl_9 WHERE ID = ?", {entry}).toDouble(), 1234567.89);
        // The entry must also stay on its side: the amount remains a DEBIT, with nothing in
        // CREDIT.
        QCOMPARE(LedgerFixture::value("SELECT CREDIT FROM tbl_9 WHERE ID = ?", {entry}).toDouble(), 0.0);
    }

    // A failed entry write changes neither the entries nor the balance.
    void entryFails()
    {
        const qlonglong customer = newCustomer();
        const qlonglong ledger = LedgerFixture::addLedger(true, customer, false, "refused");
        // With a balance of 5 to begin with, an unchanged balance can be told from one that was
        // reset to 0.
        QVERIFY(LedgerFixture::addEntry(true, ledger, 5, 0) > 0);
        QVERIFY(LedgerFixture::exec("UPDATE tbl_8 SET BALANCE = 5 WHERE ID = ?", {ledger}));
        // Set up after the entry above, whose own insert into tbl_9 would otherwise be refused.
        // cleanup() lifts it again.
        QVERIFY(LedgerFixture::failWhen("tbl_9", "INSERT", ""));
        AddEditCustomerLedger dialog(&window, ledgerRow(true, ledger), true);
        dialog.show();
        queueEntry("never", 0, "9");
        dialog.ui->pushAddEntry->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Entry was not added successfully"));
        // Had the balance been updated without the entry, it would be 5 + 9 = 14.
        QCOMPARE(balanceOf(true, ledger), 5.0);
        QCOMPARE(dialog.ui->line_ledger_balance->text(), QStringLiteral("5.00"));
    }

    // Deletes two selected entries of which the database refuses one. Unlike the expenses page,
    // each entry stands for itself: one goes, the other stays, and each gets its own message.
    void deleteEntries()
    {
        const qlonglong customer = newCustomer();
        const qlonglong ledger = LedgerFixture::addLedger(true, customer, false, "deletes");
        const qlonglong kept = LedgerFixture::addEntry(true, ledger, 40, 0, "held");
        QVERIFY(LedgerFixture::addEntry(true, ledger, 0, 15, "goes") > 0);
        QVERIFY(LedgerFixture::addEntry(true, ledger, 2, 0, "stays unselected") > 0);
        // Stores 40 - 15 + 2 = 27, so that the dialog opens with a balance that fits the three
        // entries.
        LedgerStoreRefresh(ledger);
        QVERIFY(LedgerFixture::failWhen("tbl_9", "DELETE", QStringLiteral("OLD.ID = %1").arg(kept)));
        AddEditCustomerLedger dialog(&window, ledgerRow(true, ledger), true);
        dialog.show();
        QTableView* grid = dialog.ui->tableViewItems;
        // The selection below goes by row number, so "held" and "goes" must come first in the
        // grid, with "stays unselected" in the third row.
        grid->sortByColumn(1, Qt::AscendingOrder);
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QVERIFY(dialog.ui->pushDeleteEntry->isEnabled());
        const int lastColumn = grid->model()->columnCount() - 1;
        // Adds both rows over their full width, because selectedRows() counts only rows with every
        // column selected.
        grid->selectionModel()->select(QItemSelection(grid->model()->index(0, 0), grid->model()->index(1, lastColumn)),
                                       QItemSelectionModel::Select);
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 2);
        const int before = answerer.records().size();
        // One question covers both entries, and then one message follows for each of them.
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.ui->pushDeleteEntry->click();
        QVERIFY(answerer.waitUntilDone());
        QStringList texts;
        // The record at position before is the question, so the texts start one after it.
        for (int i = before + 1; i < answerer.records().size(); ++i) {
            texts << answerer.records().at(i).text;
        }
        // Sorted, so the check does not depend on which of the two entries was tried first.
        texts.sort();
        QCOMPARE(texts, (QStringList{"Entry has been deleted.", "The entry could not be deleted."}));
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_9 WHERE LEDGER_ID = ?", {ledger}).toInt(), 2);
        // Removing the CREDIT of 15 takes the balance from 27 to 40 + 2 = 42.
        QCOMPARE(balanceOf(true, ledger), 42.0);
        QCOMPARE(dialog.ui->line_ledger_balance->text(), QStringLiteral("42.00"));
        QCOMPARE(grid->model()->rowCount(), 2);
    }

    // An entry that names an existing sale is deleted only after a question.
    void referencedEntry()
    {
        QVERIFY(LedgerFixture::execSales(
            "INSERT INTO tbl_21 (USER_ID, CUSTOMER_ID, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, "
            "INVOICE_MODE, STATUS, LAST_MODIFIED) VALUES ('cashier', NULL, '2024-03-01', 10, 0, 10, 0, 0, -1, "
            "'2024-03-01 10:00:00')"));
        const qlonglong customer = newCustomer();
        const qlonglong ledger = LedgerFixture::addLedger(true, customer, false, "invoiced");
        const qlonglong entry = LedgerFixture::addEntry(true, ledger, 10, 0, "INV");
        // The sale was inserted without an ID, and this link takes it to be 1, so it has to be the
        // first sale in the database.
        QVERIFY(LedgerFixture::exec("UPDATE tbl_9 SET INVOICE_ID = 1 WHERE ID = ?", {entry}));
        LedgerStoreRefresh(ledger);
        AddEditCustomerLedger dialog(&window, ledgerRow(true, ledger), true);
        dialog.show();
        dialog.ui->tableViewItems->setCurrentIndex(dialog.ui->tableViewItems->model()->index(0, 1));
        // Yes confirms the delete as such; the No after it answers the second question, about the
        // sale, and that alone must keep the entry and its balance of 10.
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::No);
        dialog.ui->pushDeleteEntry->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.last().text.startsWith(
            QStringLiteral("Sales record exists against this ledger entry (LEDGER RECORD ID: %1).").arg(entry)));
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_9 WHERE ID = ?", {entry}).toInt(), 1);
        QCOMPARE(balanceOf(true, ledger), 10.0);
    }

    // The grid sorts amounts as numbers; times show in the display format.
    void sorting()
    {
        const qlonglong customer = newCustomer();
        const qlonglong ledger = LedgerFixture::addLedger(true, customer, false, "sorted");
        QVERIFY(LedgerFixture::addEntry(true, ledger, 100, 0, "hundred", "2024-03-02 09:30:00") > 0);
        QVERIFY(LedgerFixture::addEntry(true, ledger, 20, 0, "twenty", "2024-03-01 18:45:10") > 0);
        QVERIFY(LedgerFixture::addEntry(true, ledger, 9.5, 0, "nine and a half", "2024-02-28 07:00:00") > 0);
        // Brings the stored balance to 129.5 for the three entries written directly above.
        LedgerStoreRefresh(ledger);
        AddEditCustomerLedger dialog(&window, ledgerRow(true, ledger), true);
        dialog.resize(900, 550);
        dialog.show();
        QTableView* grid = dialog.ui->tableViewItems;
        // Column 4 holds the debits. As text they would sort as 100.00, 20.00, 9.50.
        grid->sortByColumn(4, Qt::AscendingOrder);
        QAbstractItemModel* model = grid->model();
        QStringList debits;
        QStringList times;
        for (int r = 0; r < model->rowCount(); ++r) {
            debits << model->index(r, 4).data().toString();
            times << model->index(r, 2).data().toString();
        }
        QCOMPARE(debits, (QStringList{"9.50", "20.00", "100.00"}));
        // The rows are still in the order of their amounts; the times rise along with them because
        // the fixture gave the smaller amounts the earlier times.
        QCOMPARE(times, (QStringList{"2024-02-28 07:00:00", "2024-03-01 18:45:10", "2024-03-02 09:30:00"}));
        // Newest first puts the entry of March 2 on top, whose details in column 3 read "hundred".
        grid->sortByColumn(2, Qt::DescendingOrder);
        QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("hundred"));
        // Sorted by amount once more, so that the screenshot shows the order its name stands for.
        grid->sortByColumn(4, Qt::AscendingOrder);
        Artifacts::saveScreenshot(&dialog, "grid_sorted");
    }

    // The ledger page reads the stored times (a server's date-times too).
    void pageCells()
    {
        const qlonglong customer = newCustomer();
        const qlonglong ledger = LedgerFixture::addLedger(true, customer, false, "page cells");
        CLedgerManagement page(&window);
        page.ui->line_customer_id->setText(QString::number(customer));
        page.ui->buttonSearch->click();
        QAbstractItemModel* model = page.ui->tableViewItems->model();
        // The customer is new, so a search by its id finds just the one ledger.
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data().toLongLong(), ledger);
        QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral("2024-03-31 14:05:09"));
        // The edit role is checked as well: a raw QDateTime there would turn into text with a T
        // between date and time.
        QCOMPARE(model->index(0, 5).data(Qt::EditRole).toString(), QStringLiteral("2024-03-31 14:05:09"));
        QCOMPARE(model->index(0, 6).data().toString(), QStringLiteral("0.00"));
    }

    // A ledger opened from its page shows its stored status and Update keeps
    // it; updates of a ledger or an entry another terminal deleted are reported.
    void fromPage_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("active") << true;
        QTest::newRow("inactive") << false;
    }

    void fromPage()
    {
        QFETCH(bool, active);
        const qlonglong customer = newCustomer();
        const qlonglong ledger = LedgerFixture::addLedger(true, customer, active, "listed");
        CLedgerManagement page(&window);
        page.ui->line_customer_id->setText(QString::number(customer));
        page.ui->buttonSearch->click();
        page.ui->tableViewItems->setCurrentIndex(page.ui->tableViewItems->model()->index(0, 0));
        QString shown;
        answerer.answerWith([this, &shown](QWidget* w) {
            auto* dialog = qobject_cast<AddEditCustomerLedger*>(w);
            QVERIFY(dialog);
            shown = dialog->ui->comboBox->currentText();
            // The reply has to be queued before the click, as the click itself brings up the
            // message.
            answerer.answerMessageBox(QMessageBox::Ok);
            dialog->ui->pushAddUpdateLedger->click();
            dialog->close();
        });
        page.ui->buttonEdit->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(shown, active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"));
        QCOMPARE(answerer.last().text, QStringLiteral("Ledger updated successfully."));
        // Both rows are needed: a dialog that simply started on ACTIVE would pass the first and
        // turn the inactive ledger ACTIVE in the second.
        QCOMPARE(LedgerFixture::value("SELECT ACTIVE FROM tbl_8 WHERE ID = ?", {ledger}).toInt(), active ? 1 : 0);

        const qlonglong entry = LedgerFixture::addEntry(true, ledger, 7, 0, "gone");
        QVERIFY(entry > 0);
        LedgerStoreRefresh(ledger);
        AddEditCustomerLedger dialog(&window, ledgerRow(true, ledger), true);
        dialog.show();
        dialog.ui->tableViewItems->setCurrentIndex(dialog.ui->tableViewItems->model()->index(0, 1));
        // Deleted after the dialog has read and selected it, so the grid still offers the entry
        // for editing.
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_9 WHERE ID = ?", {entry}));
        queueEntry("after", -1, QString());
        dialog.ui->pushEditEntry->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Entry was not updated successfully"));
        // The update finds no row, and saving must not create the entry again.
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_9 WHERE LEDGER_ID = ?", {ledger}).toInt(), 0);
        // The fixture's balance of the deleted entry is set right before cleanup() checks it.
        LedgerStoreRefresh(ledger);

        // The open dialog still holds the id of this ledger, so its next Update goes to a row that
        // no longer exists.
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_8 WHERE ID = ?", {ledger}));
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.ui->pushAddUpdateLedger->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Error occurred. Ledger was not updated successfully."));
        // The failed update must not have inserted the ledger anew.
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_8 WHERE ID = ?", {ledger}).toInt(), 0);
    }

private:
    // Sets a customer ledger's stored balance to the sum of its entries, for cases that write to
    // tbl_9 directly. Call it before ledgerRow(), which copies the balance into the dialog's
    // record. COALESCE turns the missing sum of a ledger without entries into 0, and the id is
    // bound twice, once for the sum and once for the row to update.
    static void LedgerStoreRefresh(qlonglong ledger)
    {
        LedgerFixture::exec("UPDATE tbl_8 SET BALANCE = (SELECT COALESCE(SUM(DEBIT - CREDIT), 0) FROM tbl_9 "
                            "WHERE LEDGER_ID = ?) WHERE ID = ?",
                            {ledger, ledger});
    }
};

CORVALO_TEST_MAIN(TestLedgerDialogs)
#include "tst_ledger_dialogs.moc"
