/*
 * Checks typed codes character by character and numbers new products. The generator looks numbers
 * up until one is free and then updates the product's row, so that row must already be in tbl_3;
 * the import, for example, inserts it under a temporary code first. A false result leaves undoing
 * the row to the caller.
 */
#include "InventoryCodes.h"

#include "LogCategories.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QChar>

namespace {

bool isCodeCharacter(QChar c)
{
    const ushort u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ') {
        return true;
    }
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || u == 0x5B || (u >= 0x5D && u <= 0x60)
           || (u >= 0x7B && u <= 0x7E);
}

}

bool InventoryCodes::isValidCode(const QString& code)
{
    if (code.isEmpty() || code.size() > 50) {
        return false;
    }
    for (const QChar c : code) {
        if (!isCodeCharacter(c)) {
            return false;
        }
    }
    return true;
}

bool InventoryCodes::generateProductCode(QSqlDatabase& database, qlonglong productId, QString* code,
                                         QSqlError* error)
{
    qlonglong number = productId;
    QSqlQuery lookup(database);
    lookup.prepare(QStringLiteral("SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = :code"));
    // For product ID 12 with the codes 12 and 13 taken, the third lookup finds nothing and 14 is
    // used. The lookup does not leave out the product's own row, so its present code counts as
    // taken too.
    for (;;) {
        lookup.bindValue(QStringLiteral(":code"), QString::number(number));
        if (!lookup.exec()) {
            qCDebug(corvaloInventory) << "product code lookup failed:" << lookup.lastError().databaseText()
                     << lookup.lastError().driverText();
            if (error) {
                *error = lookup.lastError();
            }
            *code = QString::number(number);
            return false;
        }
        const bool taken = lookup.next();
        // The same prepared statement is bound and run again for the next number.
        lookup.finish();
        if (!taken) {
            break;
        }
        ++number;
    }
    *code = QString::number(number);

    QSqlQuery update(database);
    update.prepare(QStringLiteral("UPDATE tbl_3 SET PRODUCT_CODE = :code WHERE ID = :id"));
    update.bindValue(QStringLiteral(":code"), *code);
    update.bindValue(QStringLiteral(":id"), productId);
    if (!update.exec()) {
        qCDebug(corvaloInventory) << "product code not set:" << update.lastError().databaseText() << update.lastError().driverText();
        if (error) {
            *error = update.lastError();
        }
        return false;
    }
    return true;
}
