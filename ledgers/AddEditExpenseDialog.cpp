/*
 * Fills the form from the settings and the category table, checks what was typed and has
 * ExpenseStore write it. The pair updateMode and expenseId decides whether a save changes a row or
 * adds one; setExpense sets both, and so does the first successful add. categoryModel feeds the
 * combo box row for row, so the combo's index also finds the category ID, and the model is
 * selected again after categories change. Results of a save go to the status line, and the dialog
 * stays open.
 */
#include "AddEditExpenseDialog.h"
#include "ui_AddEditExpenseDialog.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedTableModel.h"
#include "ExpenseStore.h"
#include "ManageCategories.h"
#include "StatusLine.h"
#include "TextLengthLimit.h"
#include "ColumnLengths.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QSettings>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QVariant>

AddEditExpenseDialog::AddEditExpenseDialog(QWidget* parent)
    : CorvaloDialog(parent)
    , ui(new Ui::AddEditExpenseDialog)
{
    ui->setupUi(this);
    status = new StatusLine(ui->labelStatus);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    // Ties the description box to the length of its database column; validateExpense later checks
    // the text with TextLengthLimit::fits.
    ColumnLengths::bind(ui->textDescription, "tbl_17", "DESCRIPTION");

    CAppContext* context = CAppContext::instance();
    decimals = context->settings->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();
    currencySymbol = context->settings->value(QStringLiteral("CURRENCY_SYMBOL"), QStringLiteral("$")).toString();
    ui->date->setDisplayFormat(context->dateFormat());
    ui->date->setDate(QDate::currentDate());

    categoryModel = new CheckedTableModel(this, *CDBManager::instance()->inventoryDatabase());
    categoryModel->setTable(QStringLiteral("tbl_16"));
    // Both branches order the categories by name. QSqlTableModel puts the filter text behind
    // WHERE, so the second branch needs the always true 1=1 in front before it can append its own
    // ORDER BY.
    if (context->databaseType == 2) {
        categoryModel->setSort(1, Qt::AscendingOrder);
    } else {
        // A fixed filter: it carries the case-blind ordering and no user text.
        categoryModel->setFilter(QStringLiteral("1=1 ORDER BY NAME COLLATE NOCASE ASC"));
    }
    // The result is kept and looked at last, so the form is fully set up even when the server
    // cannot be reached.
    const bool categoriesRead = categoryModel->select();
    ui->comboCategories->setModel(categoryModel);
    // Column 1, the name, is shown; column 0 holds the ID that on_pushAdd_clicked reads.
    ui->comboCategories->setModelColumn(1);
    ui->lineAmount->setFocus();
    if (!categoriesRead && CDBManager::instance()->serverLost(categoryModel->lastError())) {
        showStatus(CDBManager::unreachableText(), StatusLine::Error);
    }
}

AddEditExpenseDialog::~AddEditExpenseDialog()
{
    delete ui;
}

void AddEditExpenseDialog::setExpense(const QSqlRecord& row)
{
    updateMode = true;
    ui->pushAdd->setText(tr("Update"));
    expenseId = row.value(0).toString();
    ui->comboCategories->setCurrentText(row.value(1).toString());
    // Only the date part is parsed: "2024-03-05 14:30:00" is cut to "2024-03-05". A value that is
    // no date leaves the current date set by the constructor.
    const QDate dated = QDate::fromString(row.value(2).toString().left(10), QStringLiteral("yyyy-MM-dd"));
    if (dated.isValid()) {
        ui->date->setDate(dated);
    }
    // Written in the user's locale because validateExpense and the save read the text back with
    // that same locale.
    ui->lineAmount->setText(CAppContext::instance()->locale->toString(row.value(3).toDouble(), 'f', decimals));
    TextLengthLimit::setText(ui->textDescription, row.value(4).toString());
}

void AddEditExpenseDialog::setExpenseDetails(const QString& description, QString amount, const QString& categoryName,
                                             QDate date)
{
    // A null ID stands for a category that was not found, and after addCategory for one that could
    // not be created.
    QVariant id = ExpenseStore::categoryId(categoryName);
    if (id.isNull()) {
        id = ExpenseStore::addCategory(categoryName);
        if (!id.isNull()) {
            // The combo box must hold the new category before setCurrentText below can find it.
            categoryModel->select();
        }
    }
    if (id.isNull()) {
        return;
    }
    ui->comboCategories->setCurrentText(categoryName);
    ui->date->setDate(date);
    ui->lineAmount->setText(amount);
    TextLengthLimit::setText(ui->textDescription, description);
}

void AddEditExpenseDialog::on_pushClose_clicked()
{
    close();
}

void AddEditExpenseDialog::on_pushAdd_clicked()
{
    if (!validateExpense()) {
        return;
    }
    ExpenseStore::Expense expense;
    if (updateMode) {
        expense.id = expenseId;
    }
    // The combo box shows the model unfiltered and in the same order, so its index is the model's
    // row.
    expense.categoryId = categoryModel->record(ui->comboCategories->currentIndex()).value(0);
    expense.dated = ui->date->date();
    // No success flag is needed here: validateExpense has already read this text with the same
    // locale.
    expense.amount = CAppContext::instance()->locale->toDouble(ui->lineAmount->text());
    expense.description = ui->textDescription->toPlainText();
    QVariant newId;
    const ExpenseStore::Write written = ExpenseStore::save(expense, &newId);
    // Missing is told apart from other failures because the row to change no longer exists, so the
    // user learns that nothing was saved.
    if (written == ExpenseStore::Write::Missing) {
        showStatus(tr("Error: This expense was removed on another terminal. Nothing was saved."), StatusLine::Error);
        return;
    }
    if (written != ExpenseStore::Write::Done) {
        showStatus(CDBManager::instance()->failureText(updateMode ? tr("Error: Can not update expense record.")
                                                                  : tr("Error: Can not add new expense."),
                                                       QSqlError()),
                   StatusLine::Error);
        return;
    }
    const QString text = updateMode ? tr("%1%2 updated under %3 category ") : tr("%1%2 added under %3 category ");
    // The three values go into one arg() call, which replaces them in a single pass; a category
    // name containing "%1" is therefore not taken for a placeholder.
    showStatus(text.arg(currencySymbol, ui->lineAmount->text(), ui->comboCategories->currentText()),
               StatusLine::Success);
    if (!updateMode) {
        // The entries stay; pressing again changes the row just added.
        updateMode = true;
        expenseId = newId.toString();
        ui->pushAdd->setText(tr("Update"));
    }
}

void AddEditExpenseDialog::on_pushEditCategories_clicked()
{
    // The choice is remembered by name, since reloading the model may move or remove rows. If the
    // name is gone, the combo box keeps whatever the reload left.
    const QString current = ui->comboCategories->currentText();
    if (!ManageCategories::runGated(3)) {
        return;
    }
    categoryModel->select();
    const int index = ui->comboCategories->findText(current);
    if (index >= 0) {
        ui->comboCategories->setCurrentIndex(index);
    }
}

void AddEditExpenseDialog::on_lineAmount_returnPressed()
{
    // Enter reaches the default button, Add.
}

bool AddEditExpenseDialog::validateExpense()
{
    // Categories that could not be read are read again first.
    if (categoryModel->rowCount() == 0 && !categoryModel->select()
        && CDBManager::instance()->serverLost(categoryModel->lastError())) {
        showStatus(CDBManager::unreachableText(), StatusLine::Error);
        return false;
    }
    if (!TextLengthLimit::fits(this, {{ui->textDescription, tr("Description")}})) {
        return false;
    }
    if (ui->comboCategories->currentText().isEmpty()) {
        showStatus(tr("Please select expense category"), StatusLine::Error);
        ui->comboCategories->setFocus();
        return false;
    }
    const QLocale* locale = CAppContext::instance()->locale;
    bool number = false;
    locale->toDouble(ui->lineAmount->text(), &number);
    if (!number) {
        // The closing "50" is added after arg(): inside the text, "%150" would be read as
        // placeholder 15 followed by 0. With a decimal point of "," the example reads "50,50".
        showStatus(tr("Amount is not valid. Example 50%1").arg(locale->decimalPoint()) + QStringLiteral("50"),
                   StatusLine::Error);
        ui->lineAmount->setFocus();
        return false;
    }
    return true;
}

void AddEditExpenseDialog::showStatus(QString message, int kind)
{
    status->show(message, kind);
}
