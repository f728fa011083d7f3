#pragma once

#include <QDate>
#include <QString>

class QSqlDriver;

// What the search frame of the sales list asks for.
struct SalesSearchTerms
{
    int saleType = 0;      // 0 any, 1 receipts, 2 invoices
    int paymentStatus = 0; // 0 any, 1 not paid, 2 partially paid, 3 paid
    QString saleNumber;
    bool byDate = false;
    QDate date;
    QString customer;
    bool byDueDate = false;
    QDate dueDate;
    QString reference;
    QString notes;
};

// The sales model's filter for a search. A table model's filter takes no
// bound values, so typed texts enter as literals formatted by the
// connection's driver, LIKE patterns with their wildcards escaped; the sale
// number enters only as a whole number. Empty terms give an empty filter.
namespace SalesSearch {

QString filter(const SalesSearchTerms& terms, const QSqlDriver* driver);
// A text literal of the driver's dialect.
QString literal(const QString& text, const QSqlDriver* driver);

}
