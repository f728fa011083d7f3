/*
 * Exercises the customers dialog against a real SQLite or MySQL database, filling its widgets by
 * object name, pressing its buttons and then reading the table to see what was stored. Modal boxes
 * are answered by the shared answerer, which has to be told its answer before the click that opens
 * the box. Settings, locale and the logged-in user are global, so tests that change them put them
 * back. The tests run in order on one database, and rows added by the discount cases are still
 * there for later ones.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "LedgerFixture.h"
#include "ManageCustomers.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QVariant>

#include <memory>

// The customers dialog on a real database: the discount rule, the bound
// filter, the customer card and the picker's rights.
class TestCustomers : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    RecordingMainWindow window;

    // Looks a child up by type and object name. A missing one ends the whole run through qFatal,
    // so callers use the result without a null check.
    template <typename T>
    static T* find(QWidget* dialog, const char* name)
    {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no child %s", name);
        }
        return found;
    }

    // Names from column 1, sorted so that comparisons do not depend on the model's order. The sort
    // is case-sensitive: "back\slash" comes after "Mac Arthur", and expected lists must be written
    // that way.
    static QStringList listedNames(ManageCustomers& dialog)
    {
        QAbstractItemModel* model = find<QTableView>(&dialog, "tableView")->model();
        QStringList names;
        for (int r = 0; r < model->rowCount(); ++r) {
            names << model->index(r, 1).data().toString();
        }
        names.sort();
        return names;
    }

    // Makes the customer's row current, which loads it into the form, as card() checks. Returns
    // false when the id is not listed, so callers wrap it in QVERIFY.
    static bool selectCustomer(ManageCustomers& dialog, const QString& id)
    {
        auto* view = find<QTableView>(&dialog, "tableView");
        QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 0).data().toString() == id) {
                view->setCurrentIndex(model->index(r, 0));
                return true;
            }
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        LedgerFixture::freshArtifacts();
        // The same tests run on either database; the MySQL branch needs a server and names its own
        // database.
        if (MysqlTestServer::selected()) {
            CORVALO_REQUIRE_MYSQL();
            QVERIFY(LedgerFixture::startMysql(&window, QStringLiteral("customers")));
        } else {
            QVERIFY(LedgerFixture::startSqlite(&window));
        }
        QVERIFY(LedgerFixture::addCustomer(17, QStringLiteral("Jack Black"), 5));
        QVERIFY(LedgerFixture::addCustomer(18, QStringLiteral("Mac Arthur"), 0));
        QVERIFY(LedgerFixture::addCustomer(19, QStringLiteral("Zoe"), 0));
        // One backslash in the stored name; filter_data looks for it.
        QVERIFY(LedgerFixture::addCustomer(20, QStringLiteral("back\\slash"), 0));
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        LedgerFixture::keepTable(QStringLiteral("customers.tsv"),
                                 QStringLiteral("SELECT ID, NAME, DISCOUNT FROM tbl_7 ORDER BY ID"));
        LedgerFixture::keepFiles();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void discount_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("unlimited");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<bool>("decimalComma");
        QTest::addColumn<QVariant>("stored"); // invalid: refused
        // An empty entry counts as a discount of 0 and is saved.
        QTest::newRow("empty") << "" << false << "" << false << QVariant(0.0);
        QTest::newRow("12,5 decimal comma") << "12,5" << false << "" << true << QVariant(12.5);
        // Without module 19 the configured maximum of 10 applies, so 12.5 is refused; the next row
        // has the same entry and maximum but is stored because of the module.
        QTest::newRow("12.5 above 10") << "12.5" << false << "10" << false << QVariant();
        QTest::newRow("12.5 module 19") << "12.5" << true << "10" << false << QVariant(12.5);
        // The limit is inclusive: exactly 10 passes.
        QTest::newRow("10 equal to 10") << "10" << false << "10" << false << QVariant(10.0);
        // Module 19 lifts the configured maximum but not the range of a percentage: -1 and 150 are
        // refused with it too.
        QTest::newRow("-1 module 19") << "-1" << true << "" << false << QVariant();
        QTest::newRow("150 module 19") << "150" << true << "" << false << QVariant();
        QTest::newRow("abc") << "abc" << true << "" << false << QVariant();
    }

    void discount()
    {
        QFETCH(QString, entry);
        QFETCH(bool, unlimited);
        QFETCH(QString, maximum);
        QFETCH(bool, decimalComma);
        QFETCH(QVariant, stored);
        QSettings* settings = CAppContext::instance()->settings;
        // The setting outlives a data row, so a row without a maximum must remove what an earlier
        // one set.
        if (maximum.isEmpty()) {
            settings->remove("pos_max_discount");
        } else {
            settings->setValue("pos_max_discount", maximum);
        }
        // The decimal separator follows the language setting, and the new value takes effect
        // through reloadLocale(). German reads "12,5" as 12.5.
        settings->setValue("locale_lang_index", decimalComma ? int(QLocale::German) : 1);
        CAppContext::instance()->reloadLocale();
        LedgerFixture::loginWithModules(unlimited ? std::list<int>{9, 0, 19} : std::list<int>{9, 0});

        // The data tag makes the name unique, so the query below finds just the row this case may
        // have added.
        const QString name = QStringLiteral("Discount ") + QTest::currentDataTag();
        ManageCustomers dialog(&window, false);
        dialog.show();
        find<QLineEdit>(&dialog, "lineEditName")->setText(name);
        find<QLineEdit>(&dialog, "line_discount")->setText(entry);
        if (entry.isEmpty()) {
            // The check also edits the form: an empty field is replaced by "0".
            QVERIFY(dialog.IsValidDiscount());
            QCOMPARE(find<QLineEdit>(&dialog, "line_discount")->text(), QStringLiteral("0"));
        }
        // Only refused entries open a message box. The answer is queued first because the click
        // does not return while the box is open.
        if (!stored.isValid()) {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        find<QPushButton>(&dialog, "pushButtonAdd")->click();
        QVERIFY(answerer.waitUntilDone());
        const QList<QVariantList> rows = LedgerFixture::rows("SELECT DISCOUNT FROM tbl_7 WHERE NAME = ?", {name});
        if (stored.isValid()) {
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first().first().toDouble(), stored.toDouble());
        } else {
            QVERIFY(rows.isEmpty());
            QCOMPARE(answerer.last().title, QStringLiteral("Error"));
            // "12.5" is refused in one row alone, the one with maximum 10, and its message shows
            // that limit with two decimals. The other refusals share the general text.
            QVERIFY(answerer.last().text.startsWith(entry == "12.5" ? "You are not allowed to enter more than 10.00%"
                                                                    : "Discount is invalid."));
        }
        // Back to the settings the later tests expect; card() reads "5.00" with a decimal point.
        settings->setValue("locale_lang_index", 1);
        CAppContext::instance()->reloadLocale();
        LedgerFixture::loginAdministrator();
    }

    // The filter text is a bound value: quotes and backslashes are text.
    void filter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // A match anywhere in the name: Jack, Mac and back all contain "ac", Zoe does not.
        QTest::newRow("ac") << "ac" << QStringList{"Jack Black", "Mac Arthur", "back\\slash"};
        // Spliced into the statement, this text could change its condition; as a bound value it is
        // merely a name nobody has.
        QTest::newRow("quote or") << "\\' OR 1=1 -- " << QStringList{};
        QTest::newRow("backslash") << "k\\s" << QStringList{"back\\slash"};
        // A percent sign is matched literally. As a wildcard it would list every customer, but no
        // name contains one.
        QTest::newRow("percent") << "%" << QStringList{};
        // The names column is not used here; filter() compares with the full list instead.
        QTest::newRow("empty") << "" << QStringList{};
    }

    void filter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        ManageCustomers dialog(&window, false);
        // Taken from the dialog rather than written out, since the discount cases have added
        // customers by now.
        const QStringList all = listedNames(dialog);
        find<QLineEdit>(&dialog, "lineEditFilter")->setText(text);
        const QStringList listed = listedNames(dialog);
        if (text.isEmpty()) {
            QCOMPARE(listed, all);
        } else {
            QCOMPARE(listed, names);
        }
        // Clearing the filter must bring back each row it hid.
        find<QLineEdit>(&dialog, "lineEditFilter")->clear();
        QCOMPARE(listedNames(dialog), all);
    }

    void card()
    {
        ManageCustomers dialog(&window, false);
        dialog.show();
        // First without a selection: the button answers with a message instead of the card.
        answerer.answerMessageBox(QMessageBox::Ok);
        find<QPushButton>(&dialog, "pushGenCustomerCard")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("No customer selected. Please select a customer by clicking on the row"));

        QVERIFY(selectCustomer(dialog, "17"));
        QCOMPARE(find<QLineEdit>(&dialog, "lineEditName")->text(), QStringLiteral("Jack Black"));
        QCOMPARE(find<QLineEdit>(&dialog, "line_discount")->text(), QStringLiteral("5.00"));
        // The card generator is modal too, so its dismissal is queued before the click.
        answerer.rejectDialog();
        find<QPushButton>(&dialog, "pushGenCustomerCard")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Customer Code Generator"));
        Artifacts::saveScreenshot(&dialog, "customers");
    }

    // Updating and the bound statements: a name with quotes is stored as typed.
    void update()
    {
        ManageCustomers dialog(&window, false);
        dialog.show();
        QVERIFY(selectCustomer(dialog, "19"));
        find<QLineEdit>(&dialog, "lineEditName")->setText(QStringLiteral("Zoe O'Neil"));
        find<QTextEdit>(&dialog, "textEditAddress")->setPlainText(QStringLiteral("1 Main St\nSpringfield"));
        find<QLineEdit>(&dialog, "line_discount")->setText(QStringLiteral("7.25"));
        find<QPushButton>(&dialog, "pushButtonUpdate")->click();
        // lines() joins columns with tabs, and the newline inside the address is stored unchanged.
        QCOMPARE(LedgerFixture::lines("SELECT NAME, ADDRESS, DISCOUNT FROM tbl_7 WHERE ID = 19"),
                 QStringList{QStringLiteral("Zoe O'Neil\t1 Main St\nSpringfield\t7.25")});
        // A successful update empties the form.
        QVERIFY(find<QLineEdit>(&dialog, "lineEditName")->text().isEmpty());
    }

    // An unchanged update succeeds (the server counts no changed row); one of a
    // customer another terminal deleted is reported.
    void updateVanished()
    {
        QVERIFY(LedgerFixture::addCustomer(91, QStringLiteral("Brief Visit"), 0));
        ManageCustomers dialog(&window, false);
        dialog.show();
        QVERIFY(selectCustomer(dialog, "91"));
        find<QPushButton>(&dialog, "pushButtonUpdate")->click();
        // No answer was queued for this click, so an unchanged update must pass without an error.
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QVERIFY(find<QLineEdit>(&dialog, "lineEditName")->text().isEmpty());

        // The first update emptied the form, so the customer has to be selected again.
        QVERIFY(selectCustomer(dialog, "91"));
        // Deleted behind the dialog's back after the selection, so the form still refers to id 91
        // when Update is pressed.
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_7 WHERE ID = 91"));
        find<QLineEdit>(&dialog, "lineEditName")->setText(QStringLiteral("Brief Visit 2"));
        answerer.answerMessageBox(QMessageBox::Ok);
        find<QPushButton>(&dialog, "pushButtonUpdate")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text,
                 QStringLiteral("This customer was removed on another terminal. Nothing was saved."));
        // The refused update must not bring the row back.
        QCOMPARE(LedgerFixture::lines("SELECT COUNT(*) FROM tbl_7 WHERE ID = 91"), QStringList{QStringLiteral("0")});
    }

    // Without module 9 the dialog only chooses: editing is off and refused.
    void cashierPicker()
    {
        LedgerFixture::loginWithModules({0});
        const qlonglong before = LedgerFixture::value("SELECT COUNT(*) FROM tbl_7").toLongLong();
        // The second argument is true here and false in the other tests.
        ManageCustomers dialog(&window, true);
        dialog.show();
        for (const char* name : {"pushButtonAdd", "pushButtonUpdate", "pushButtonDelete", "pushImport",
                                 "pushGenCustomerCard"}) {
            QVERIFY2(!find<QPushButton>(&dialog, name)->isEnabled(), name);
        }
        QVERIFY(selectCustomer(dialog, "17"));
        QVERIFY(!find<QPushButton>(&dialog, "pushButtonUpdate")->isEnabled());
        find<QLineEdit>(&dialog, "lineEditName")->setText(QStringLiteral("Sneaky"));
        QTest::keyClick(find<QLineEdit>(&dialog, "lineEditName"), Qt::Key_Return);
        // Called directly, past the disabled buttons, to show that each handler refuses by itself
        // and does not rely on the button state.
        dialog.on_pushButtonAdd_clicked();
        dialog.OnPushButtonUpdateClicked();
        dialog.OnPushButtonDeleteClicked();
        // The count would reveal an add or a delete; the name below would reveal an update.
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_7").toLongLong(), before);
        QCOMPARE(LedgerFixture::value("SELECT NAME FROM tbl_7 WHERE ID = 17").toString(), QStringLiteral("Jack Black"));
        LedgerFixture::loginAdministrator();
    }
};

CORVALO_TEST_MAIN(TestCustomers)
#include "tst_customers.moc"
