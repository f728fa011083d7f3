/*
 * Builds the WHERE text for the sales list from the search terms. Each term that is set appends
 * one condition to a list, and the list is joined with AND, so a sale must meet them together.
 * Texts and dates pass through literal, which needs a live driver pointer because it calls the
 * driver directly.
 */
#include "SalesSearch.h"

#include "SqlLike.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QStringList>
#include <QVariant>

namespace {

const char* const SEARCH_DATE_FORMAT = "yyyy-MM-dd";

QString likeCondition(const char* column, const QString& text, const QSqlDriver* driver)
{
    return QLatin1String(column) + QStringLiteral(" LIKE ") + SalesSearch::literal(SqlLike::contains(text), driver)
           + SqlLike::escapeClause();
}

}

namespace SalesSearch {

QString literal(const QString& text, const QSqlDriver* driver)
{
    QSqlField field(QString(), QVariant::String);
    field.setValue(text);
    return driver->formatValue(field);
}

QString filter(const SalesSearchTerms& terms, const QSqlDriver* driver)
{
    QStringList conditions;
    if (terms.saleType == 1) {
        conditions << QStringLiteral("INVOICE_MODE = 0");
    } else if (terms.saleType == 2) {
        conditions << QStringLiteral("INVOICE_MODE = 1");
    }
    if (terms.paymentStatus >= 1 && terms.paymentStatus <= 3) {
        // The choice is one above the stored status: choice 3 gives STATUS = 2. Choice 0 or a
        // number above 3 adds no condition.
        conditions << QStringLiteral("STATUS = %1").arg(terms.paymentStatus - 1);
    }
    if (!terms.saleNumber.isEmpty()) {
        bool number = false;
        const qlonglong id = terms.saleNumber.trimmed().toLongLong(&number);
        // Text that is no whole number, such as 12a, becomes a condition that is never true, so
        // the search finds nothing instead of ignoring the term.
        conditions << (number ? QStringLiteral("ID = %1").arg(id) : QStringLiteral("1 = 0"));
    }
    if (terms.byDate) {
        // A range on the stored text (or date-time), which the time-stamp index serves.
        const QString day = terms.date.toString(QLatin1String(SEARCH_DATE_FORMAT));
        // The end is the following day and is excluded, so a sale at 23:59:59 still matches.
        const QString next = terms.date.addDays(1).toString(QLatin1String(SEARCH_DATE_FORMAT));
        conditions << QStringLiteral("TIME_STAMP >= %1 AND TIME_STAMP < %2")
                          .arg(literal(day, driver), literal(next, driver));
    }
    if (!terms.customer.isEmpty()) {
        conditions << likeCondition("CUSTOMER", terms.customer, driver);
    }
    if (terms.byDueDate) {
        conditions << QStringLiteral("date(DUE_DATE) = date(%1)")
                          .arg(literal(terms.dueDate.toString(QLatin1String(SEARCH_DATE_FORMAT)), driver));
    }
    if (!terms.reference.isEmpty()) {
        conditions << likeCondition("REFERENCE_NUMBER", terms.reference, driver);
    }
    if (!terms.notes.isEmpty()) {
        conditions << likeCondition("NOTES", terms.notes, driver);
    }
    return conditions.join(QStringLiteral(" AND "));
}

}
