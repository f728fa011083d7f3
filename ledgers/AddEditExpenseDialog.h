#pragma once

#include "CorvaloDialog.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QWidget>

class QSqlRecord;
class QSqlTableModel;
class StatusLine;

namespace Ui {
class AddEditExpenseDialog;
}

// Records a new expense (an amount on a date under a category, with a
// description) or changes one handed over by setExpense. It stays open
// after saving, a new expense then in update mode for the row it added; the
// caller refreshes its own view afterwards.
class AddEditExpenseDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit AddEditExpenseDialog(QWidget* parent);
    ~AddEditExpenseDialog() override;

    // Update mode for a row of the expenses list: ID, category name, date,
    // amount, description.
    void setExpense(const QSqlRecord& row);
    // Prefills a new expense, creating the category when it is missing.
    // Nothing changes when the category cannot be found or made.
    void setExpenseDetails(const QString& description, QString amount, const QString& categoryName, QDate date);

    Ui::AddEditExpenseDialog* ui;

public slots:
    void on_pushClose_clicked();
    void on_pushAdd_clicked();
    void on_pushEditCategories_clicked();
    void on_lineAmount_returnPressed();

private:
    bool validateExpense();
    void showStatus(QString message, int kind);

    bool updateMode = false;
    QString expenseId;
    int decimals = 2;
    QString currencySymbol;
    QSqlTableModel* categoryModel;
    StatusLine* status;
};
