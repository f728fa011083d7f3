/*
 * Holds the SQL for the customer table tbl_7, plus one count on the sales table tbl_21. Values are
 * bound to placeholders and not written into the statements. Failures come back as results that
 * differ from an ordinary answer: false, Failed or -1. Most methods use a local query on the
 * inventory database, while salesCount borrows the shared sales query.
 */
#include "CustomerStore.h"

#include "CDBManager.h"
#include "DatabaseSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QVariant>

// The filter is applied to the four text columns listed; ID and DISCOUNT are loaded but not
// searched.
void CustomerStore::load(QSqlQueryModel* model, const QString& filter)
{
    DatabaseSupport::loadContaining(model, QStringLiteral("SELECT ID, NAME, ADDRESS, EMAIL, CONTACT_NUMBER, DISCOUNT FROM tbl_7"),
                                    {QStringLiteral("NAME"), QStringLiteral("ADDRESS"), QStringLiteral("EMAIL"),
                                     QStringLiteral("CONTACT_NUMBER")},
                                    filter);
}

bool CustomerStore::add(const Customer& customer)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    // Without an ID the column is left out, so that the database assigns one. With an ID the row
    // is inserted under exactly that number, which the import relies on; an ID already in use
    // makes the statement fail.
    if (customer.id.isNull()) {
        return DatabaseSupport::execBound(query,
                            QStringLiteral("INSERT INTO tbl_7 (NAME, ADDRESS, EMAIL, CONTACT_NUMBER, DISCOUNT) "
                                           "VALUES (?, ?, ?, ?, ?)"),
                            {customer.name, customer.address, customer.email,
                             customer.contact, customer.discount});
    }
    return DatabaseSupport::execBound(query,
                        QStringLiteral("INSERT INTO tbl_7 (ID, NAME, ADDRESS, EMAIL, CONTACT_NUMBER, DISCOUNT) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        {customer.id, customer.name, customer.address, customer.email,
                         customer.contact, customer.discount});
}

CustomerStore::Write CustomerStore::update(const Customer& customer)
{
    QSqlDatabase& db = *CDBManager::instance()->inventoryDatabase();
    QSqlQuery query(db);
    if (!DatabaseSupport::execBound(query,
                                    QStringLiteral("UPDATE tbl_7 SET NAME = ?, ADDRESS = ?, EMAIL = ?, "
                                                   "CONTACT_NUMBER = ?, DISCOUNT = ? WHERE ID = ?"),
                                    {customer.name, customer.address, customer.email, customer.contact,
                                     customer.discount, customer.id})) {
        return Write::Failed;
    }
    // An UPDATE that matches no row is not an SQL error, so success alone does not prove that the
    // customer exists. reachedRow settles whether the answer is Done or Missing.
    return DatabaseSupport::reachedRow(query, db, QStringLiteral("tbl_7"), QStringLiteral("ID = ?"), {customer.id})
               ? Write::Done
               : Write::Missing;
}

CustomerStore::Lookup CustomerStore::exists(qlonglong id)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    // COUNT(*) returns a row even when nothing matches, so a missing row means a failure and not
    // an unknown customer.
    if (!DatabaseSupport::execBound(query, QStringLiteral("SELECT COUNT(*) FROM tbl_7 WHERE ID = ?"), {id}) || !query.next()) {
        return Lookup::Failed;
    }
    return query.value(0).toLongLong() > 0 ? Lookup::Found : Lookup::None;
}

qlonglong CustomerStore::salesCount(qlonglong id)
{
    // This query belongs to CDBManager and is shared, so it must not be deleted here, and a result
    // that other code is still reading from it would be lost.
    QSqlQuery* query = CDBManager::instance()->salesQuery();
    if (!DatabaseSupport::execBound(*query, QStringLiteral("SELECT COUNT(*) FROM tbl_21 WHERE CUSTOMER_ID = ?"), {id})
        || !query->next()) {
        // Callers must test for -1 before treating the number as a count: 0 means that the
        // customer has no sales, -1 that this could not be found out.
        return -1;
    }
    const qlonglong count = query->value(0).toLongLong();
    // The shared query outlives this call: its statement is ended here.
    query->finish();
    return count;
}

qlonglong CustomerStore::count()
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_7")) || !query.next()) {
        // As in salesCount, -1 marks a failed read, while an empty table gives 0.
        return -1;
    }
    return query.value(0).toLongLong();
}
