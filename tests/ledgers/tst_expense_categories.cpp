/*
 * Checks the step from the expense dialog to the category editor, once for a user without the
 * right and once for the administrator. Both tests select "Wages" first, press the edit button
 * with an answer already queued for the window it opens, and then compare the combo box with its
 * earlier state. The database is shared, and "Office Rent" exists only after the administrator's
 * test.
 */
#include "AddEditExpenseDialog.h"
#include "LedgerFixture.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "ui_AddEditExpenseDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

// "Edit Expense Categories..." opens the category editor only for a user
// with the categories module; what the editor adds shows in the combo.
class TestExpenseCategories : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    RecordingMainWindow window;

    // Copies the texts out, so a list taken before the click is unaffected if the combo box is
    // refilled.
    static QStringList items(QComboBox* combo)
    {
        QStringList names;
        for (int i = 0; i < combo->count(); ++i) {
            names << combo->itemText(i);
        }
        return names;
    }

private slots:
    void initTestCase()
    {
        LedgerFixture::freshArtifacts();
        QVERIFY(LedgerFixture::startSqlite(&window));
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        LedgerFixture::keepFiles();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    // A manager: expenses (0-5) but not categories (7).
    void refused()
    {
        LedgerFixture::loginWithModules({0, 1, 2, 3, 4, 5});
        AddEditExpenseDialog dialog(&window);
        // A chosen category, so that a lost selection shows up below.
        dialog.ui->comboCategories->setCurrentText("Wages");
        const QStringList before = items(dialog.ui->comboCategories);
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.ui->pushEditCategories->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        QCOMPARE(items(dialog.ui->comboCategories), before);
        QCOMPARE(dialog.ui->comboCategories->currentText(), QStringLiteral("Wages"));
    }

    void administrator()
    {
        LedgerFixture::loginAdministrator();
        AddEditExpenseDialog dialog(&window);
        dialog.ui->comboCategories->setCurrentText("Wages");
        // Makes sure the name is new; otherwise finding it afterwards would prove nothing.
        QVERIFY(!items(dialog.ui->comboCategories).contains("Office Rent"));
        // Runs on the open editor. It has to close it at the end, because the click on the edit
        // button waits for that.
        answerer.answerWith([](QWidget* editor) {
            editor->findChild<QLineEdit*>("lineEdit")->setText("Office Rent");
            editor->findChild<QPushButton*>("pushButtonAdd")->click();
            editor->findChild<QPushButton*>("pushButtonClose")->click();
        });
        dialog.ui->pushEditCategories->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Expense Categories Management"));
        QVERIFY(items(dialog.ui->comboCategories).contains("Office Rent"));
        // The combo box gained an entry, yet the earlier choice must survive.
        QCOMPARE(dialog.ui->comboCategories->currentText(), QStringLiteral("Wages"));
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_16 WHERE NAME = 'Office Rent'").toInt(), 1);
    }
};

CORVALO_TEST_MAIN(TestExpenseCategories)
#include "tst_expense_categories.moc"
