#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// The statements on the expense tables: categories looked up and made,
// expenses saved and deleted. Every value is bound.
namespace ExpenseStore {

struct Expense
{
    QVariant id; // null for a new expense
    QVariant categoryId;
    QDate dated;
    double amount = 0.0;
    QString description;
};

// The ID of the category with this exact name; null when there is none or
// the look-up failed.
QVariant categoryId(const QString& name);
// Inserts a category; its new ID, or null when the insert failed.
QVariant addCategory(const QString& name);
// Missing: the expense was removed elsewhere, nothing is written; Failed:
// the driver's text went to the debug output.
enum class Write { Done, Missing, Failed };
// Inserts (null id; its new ID into newId when given) or updates the
// expense on the shared inventory query, after switching foreign keys on.
Write save(const Expense& expense, QVariant* newId = nullptr);
// Deletes the expenses in one transaction: all of them or none (Missing
// when one of them was gone already).
Write remove(const QList<qlonglong>& ids);
// Number of expenses; -1 when the count failed.
qlonglong count();

}
