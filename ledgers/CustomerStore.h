#pragma once

#include <QString>
#include <QVariant>

class QSqlQueryModel;

// The customers table `tbl_7`: the list with its bound filter and the
// customer's own writes, every value bound.
namespace CustomerStore {

struct Customer
{
    QVariant id; // null: the database gives one
    QString name;
    QString address;
    QString email;
    QString contact;
    double discount = 0.0;
};

// Loads the list into the model: every customer, or those whose name,
// address, e-mail or contact contains `filter`.
void load(QSqlQueryModel* model, const QString& filter);

bool add(const Customer& customer);
// Missing: the customer was removed elsewhere; nothing is written.
enum class Write { Done, Missing, Failed };
Write update(const Customer& customer);
// Whether a customer with this ID exists; Failed when it could not be read.
enum class Lookup { None, Found, Failed };
Lookup exists(qlonglong id);
// Sales of the customer in the sales database; -1 when they could not be counted.
qlonglong salesCount(qlonglong id);
// Customers in the table; -1 when not counted.
qlonglong count();

}
