/*
 * Runs the expense dialog against a real database and compares three things: the status line, the
 * widgets and the stored rows. The dialog starts in add mode and turns to update mode after a
 * successful add or through setExpense, while setExpenseDetails fills in a new expense. The tests
 * depend on their order: amounts leaves rows that updateMode and failedSaves look up by
 * description, and noCategories comes last because it switches to another database. Language and
 * currency symbol are global settings, and init() resets the language before each test.
 */
#include "AddEditExpenseDialog.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "LedgerFixture.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "ui_AddEditExpenseDialog.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlField>
#include <QSqlRecord>
#include <QString>
#include <QTest>
#include <QVariant>

// The expense dialog on a real inventory file: new expenses, amounts in the
// application locale, update mode and the prefill of a purchase order.
class TestExpenseDialog : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;
    // Set once noCategories has kept the files itself, so that cleanupTestCase does not do it
    // again for the other database.
    bool kept = false;

    // Writing the setting is not enough; reloadLocale() makes the application use it.
    static void setLocale(int languageIndex)
    {
        CAppContext::instance()->settings->setValue("locale_lang_index", languageIndex);
        CAppContext::instance()->reloadLocale();
    }

    // Reads one expense with its category name in place of the category id and builds the record
    // that setExpense takes. The names array must stay in the order of the SELECT columns, as
    // values are matched by position. An unknown id gives an empty record.
    static QSqlRecord pageRow(qlonglong id)
    {
        const QList<QVariantList> found = LedgerFixture::rows(
            "SELECT e.ID, c.NAME, e.DATED, e.AMOUNT, e.DESCRIPTION FROM tbl_17 e JOIN tbl_16 c ON c.ID = e.CATEGORY_ID "
            "WHERE e.ID = ?",
            {id});
        QSqlRecord record;
        if (found.isEmpty()) {
            return record;
        }
        const char* names[] = {"ID", "NAME", "DATED", "AMOUNT", "DESCRIPTION"};
        for (int c = 0; c < 5; ++c) {
            QSqlField field(names[c]);
            field.setValue(found.first().value(c));
            record.append(field);
        }
        return record;
    }

private slots:
    void initTestCase()
    {
        LedgerFixture::freshArtifacts();
        QVERIFY(LedgerFixture::startSqlite(&window));
    }

    void cleanupTestCase()
    {
        if (!kept) {
            LedgerFixture::keepFiles();
        }
    }

    // Qt Test calls this before each test function and each data row, so a French row of amounts
    // does not affect the next one.
    void init() { setLocale(1); }

    void newExpense()
    {
        AddEditExpenseDialog dialog(&window);
        dialog.show();
        QCOMPARE(dialog.ui->comboCategories->count(), 4);
        dialog.ui->comboCategories->setCurrentText("Transport");
        QCOMPARE(dialog.ui->date->date(), QDate::currentDate());
        QTest::keyClicks(dialog.ui->lineAmount, "50");
        dialog.ui->textDescription->setPlainText("Fuel");
        QTest::mouseClick(dialog.ui->pushAdd, Qt::LeftButton);
        QCOMPARE(dialog.ui->labelStatus->text(), QStringLiteral("$50 added under Transport category "));
        // The status line takes its colour after 200 ms.
        QTRY_COMPARE(dialog.ui->labelStatus->styleSheet(), QStringLiteral("QLabel { color: green; }"));
        Artifacts::saveScreenshot(&dialog, "expense_dialog");
        // The date is stored as yyyy-MM-dd, whatever the display locale.
        QCOMPARE(LedgerFixture::lines("SELECT c.NAME, e.DATED, e.AMOUNT FROM tbl_17 e JOIN tbl_16 c "
                                      "ON c.ID = e.CATEGORY_ID WHERE e.DESCRIPTION = 'Fuel'"),
                 QStringList{"Transport\t" + QDate::currentDate().toString("yyyy-MM-dd") + "\t50"});
        // The dialog stays open on the row it added: pressing again (or
        // Enter) changes that row, it never records the expense twice.
        QCOMPARE(dialog.ui->pushAdd->text(), QStringLiteral("Update"));
        QCOMPARE(dialog.ui->lineAmount->text(), QStringLiteral("50"));
        dialog.ui->textDescription->setPlainText("Fuel again");
        // Two more saves, one by click and one by Return, both on the row that was added.
        dialog.ui->pushAdd->click();
        QTest::keyClick(dialog.ui->lineAmount, Qt::Key_Return);
        QCOMPARE(dialog.ui->labelStatus->text(), QStringLiteral("$50 updated under Transport category "));
        // The pattern covers the old and the new description, so a second row would show up as an
        // extra line.
        QCOMPARE(LedgerFixture::lines("SELECT DESCRIPTION, AMOUNT FROM tbl_17 WHERE DESCRIPTION LIKE 'Fuel%'"),
                 QStringList{"Fuel again\t50"});
        // Deleted meanwhile on another terminal: the update is reported.
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_17 WHERE DESCRIPTION = 'Fuel again'"));
        // The dialog still holds the id of the deleted row.
        dialog.ui->pushAdd->click();
        QCOMPARE(dialog.ui->labelStatus->text(),
                 QStringLiteral("Error: This expense was removed on another terminal. Nothing was saved."));
        // The failed update did not fall back to adding the expense again.
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_17 WHERE DESCRIPTION LIKE 'Fuel%'").toInt(), 0);
    }

    void amounts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("message");
        const int french = QLocale::French;
        // In French the comma is the decimal separator: "12,5" is stored as 12.5, while the
        // message repeats the text as typed.
        QTest::newRow("comma locale, comma") << french << "12,5" << QVariant(12.5) << "€12,5 added under Wages category ";
        // The point is not accepted as a decimal separator here, and the example in the message is
        // written in the same locale.
        QTest::newRow("comma locale, point") << french << "12.5" << QVariant()
                                             << "Amount is not valid. Example 50,50";
        QTest::newRow("point locale, comma") << 1 << "12,5x" << QVariant() << "Amount is not valid. Example 50.50";
        // Zero is a valid amount. updateMode later finds this row by its description "amount
        // zero", so the tag must not change.
        QTest::newRow("zero") << 1 << "0" << QVariant(0.0) << "€0 added under Wages category ";
        // Negative amounts are accepted as well. failedSaves relies on this row, "amount
        // negative", and on its -20.
        QTest::newRow("negative") << 1 << "-20" << QVariant(-20.0) << "€-20 added under Wages category ";
        QTest::newRow("empty") << 1 << "" << QVariant() << "Amount is not valid. Example 50.50";
    }

    void amounts()
    {
        QFETCH(int, language);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(QString, message);
        setLocale(language);
        // Replaces the default "$" for this test; it is removed below, and updateMode expects "$"
        // again.
        CAppContext::instance()->settings->setValue("CURRENCY_SYMBOL", "€");
        // Ties the row to its data tag, both for the query below and for the later tests.
        const QString description = QStringLiteral("amount %1").arg(QTest::currentDataTag());
        {
            AddEditExpenseDialog dialog(&window);
            dialog.ui->comboCategories->setCurrentText("Wages");
            dialog.ui->lineAmount->setText(typed);
            dialog.ui->textDescription->setPlainText(description);
            dialog.ui->pushAdd->click();
            QCOMPARE(dialog.ui->labelStatus->text(), message);
        }
        CAppContext::instance()->settings->remove("CURRENCY_SYMBOL");
        const QList<QVariantList> rows = LedgerFixture::rows("SELECT AMOUNT FROM tbl_17 WHERE DESCRIPTION = ?", {description});
        if (stored.isValid()) {
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first().first().toDouble(), stored.toDouble());
        } else {
            QVERIFY(rows.isEmpty());
        }
    }

    void updateMode()
    {
        // Needs the row from the "zero" case of amounts. Without it the value converts to 0 and
        // the next check stops the test.
        const qlonglong id = LedgerFixture::value("SELECT ID FROM tbl_17 WHERE DESCRIPTION = 'amount zero'").toLongLong();
        QVERIFY(id > 0);
        const int before = LedgerFixture::value("SELECT COUNT(*) FROM tbl_17").toInt();
        AddEditExpenseDialog dialog(&window);
        dialog.setExpense(pageRow(id));
        QCOMPARE(dialog.ui->pushAdd->text(), QStringLiteral("Update"));
        QCOMPARE(dialog.ui->comboCategories->currentText(), QStringLiteral("Wages"));
        // A loaded amount is shown with two decimals, so the stored 0 appears as "0.00".
        QCOMPARE(dialog.ui->lineAmount->text(), QStringLiteral("0.00"));
        QCOMPARE(dialog.ui->textDescription->toPlainText(), QStringLiteral("amount zero"));
        QCOMPARE(dialog.ui->date->date(), QDate::currentDate());
        dialog.ui->comboCategories->setCurrentText("Transport");
        dialog.ui->lineAmount->setText("75.25");
        dialog.ui->date->setDate(QDate(2024, 3, 31));
        dialog.ui->pushAdd->click();
        QCOMPARE(dialog.ui->labelStatus->text(), QStringLiteral("$75.25 updated under Transport category "));
        QCOMPARE(LedgerFixture::lines("SELECT DATED, AMOUNT FROM tbl_17 WHERE ID = ?", {id}),
                 QStringList{"2024-03-31\t75.25"});
        // The same number of rows as before: the save changed the row and added none.
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_17").toInt(), before);
        // Pressing it again writes the same row again.
        dialog.ui->lineAmount->setText("80");
        dialog.ui->pushAdd->click();
        QCOMPARE(dialog.ui->pushAdd->text(), QStringLiteral("Update"));
        QCOMPARE(LedgerFixture::value("SELECT AMOUNT FROM tbl_17 WHERE ID = ?", {id}).toDouble(), 80.0);
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_17").toInt(), before);

        // A stored date that does not read as yyyy-MM-dd leaves today.
        QVERIFY(LedgerFixture::exec("UPDATE tbl_17 SET DATED = '31/03/2024' WHERE ID = ?", {id}));
        AddEditExpenseDialog odd(&window);
        odd.setExpense(pageRow(id));
        QCOMPARE(odd.ui->date->date(), QDate::currentDate());
        // Puts a readable date back for whatever reads this row later.
        QVERIFY(LedgerFixture::exec("UPDATE tbl_17 SET DATED = '2024-03-31' WHERE ID = ?", {id}));
    }

    void prefill()
    {
        const QDate sent(2024, 3, 1);
        // The first round creates the category and the second finds it, so the count is 1 both
        // times.
        for (int round = 0; round < 2; ++round) {
            AddEditExpenseDialog dialog(&window);
            dialog.setExpenseDetails("Purchase Order Number: 7", "46.00", "PURCHASE ORDERS", sent);
            QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_16 WHERE NAME = 'PURCHASE ORDERS'").toInt(), 1);
            QCOMPARE(dialog.ui->comboCategories->currentText(), QStringLiteral("PURCHASE ORDERS"));
            QCOMPARE(dialog.ui->lineAmount->text(), QStringLiteral("46.00"));
            QCOMPARE(dialog.ui->textDescription->toPlainText(), QStringLiteral("Purchase Order Number: 7"));
            QCOMPARE(dialog.ui->date->date(), sent);
        }
        // A category that cannot be made leaves the dialog as it opens.
        QVERIFY(LedgerFixture::failWhen("tbl_16", "INSERT", QString()));
        // Opened while inserts into the category table fail, so "NEW KIND" cannot be created.
        AddEditExpenseDialog dialog(&window);
        const QString first = dialog.ui->comboCategories->currentText();
        dialog.setExpenseDetails("Purchase Order Number: 8", "9.00", "NEW KIND", sent);
        // Lifted before the comparisons, so a failed one cannot leave the table refusing inserts
        // for the next tests.
        QVERIFY(LedgerFixture::dropFailure("tbl_16", "INSERT"));
        QCOMPARE(dialog.ui->comboCategories->currentText(), first);
        // Amount and date stay untouched too: without its category, nothing of the purchase order
        // is filled in.
        QVERIFY(dialog.ui->lineAmount->text().isEmpty());
        QCOMPARE(dialog.ui->date->date(), QDate::currentDate());
    }

    // A refused statement is said on the status line and writes nothing.
    void failedSaves()
    {
        QVERIFY(LedgerFixture::failWhen("tbl_17", "INSERT", QString()));
        {
            AddEditExpenseDialog dialog(&window);
            dialog.ui->lineAmount->setText("5");
            dialog.ui->textDescription->setPlainText("refused");
            dialog.ui->pushAdd->click();
            QCOMPARE(dialog.ui->labelStatus->text(), QStringLiteral("Error: Can not add new expense."));
        }
        QVERIFY(LedgerFixture::dropFailure("tbl_17", "INSERT"));
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_17 WHERE DESCRIPTION = 'refused'").toInt(), 0);

        const qlonglong id = LedgerFixture::value("SELECT ID FROM tbl_17 WHERE DESCRIPTION = 'amount negative'").toLongLong();
        QVERIFY(LedgerFixture::failWhen("tbl_17", "UPDATE", QString()));
        {
            AddEditExpenseDialog dialog(&window);
            dialog.setExpense(pageRow(id));
            // A valid amount, so the error can come only from the refused statement.
            dialog.ui->lineAmount->setText("1");
            dialog.ui->pushAdd->click();
            QCOMPARE(dialog.ui->labelStatus->text(), QStringLiteral("Error: Can not update expense record."));
        }
        QVERIFY(LedgerFixture::dropFailure("tbl_17", "UPDATE"));
        // The row keeps its -20; the 1 typed above was not written.
        QCOMPARE(LedgerFixture::value("SELECT AMOUNT FROM tbl_17 WHERE ID = ?", {id}).toDouble(), -20.0);
    }

    // Its own database: every category gone.
    void noCategories()
    {
        // Done here, before the switch to another database, because cleanupTestCase would come too
        // late for the files of the earlier tests.
        LedgerFixture::keepFiles();
        kept = true;
        QVERIFY(PosFixture::createSqliteDatabases(Artifacts::path("no_categories")));
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_16"));
        AddEditExpenseDialog dialog(&window);
        QCOMPARE(dialog.ui->comboCategories->count(), 0);
        // The amount is valid, which leaves the missing category as the reason for the refusal.
        dialog.ui->lineAmount->setText("5");
        dialog.ui->pushAdd->click();
        QCOMPARE(dialog.ui->labelStatus->text(), QStringLiteral("Please select expense category"));
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_17").toInt(), 0);
    }
};

CORVALO_TEST_MAIN(TestExpenseDialog)
#include "tst_expense_dialog.moc"
