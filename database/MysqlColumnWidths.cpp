#include "MysqlColumnWidths.h"

#include "DatabaseSupport.h"
#include "LogCategories.h"

#include <QDebug>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <iterator>

namespace MysqlColumnWidths {

namespace {

struct Column
{
    const char* table;
    const char* column;
    int width;
};

const Column INVENTORY_COLUMNS[] = {
    {"tbl_2", "NAME", 100},          {"tbl_2_1", "NAME", 100},         {"tbl_2_2", "NAME", 100},
    {"tbl_2_3", "NAME", 100},        {"tbl_2_4", "NAME", 100},         {"tbl_3", "UNIT_NAME", 50},
    {"tbl_3", "SUB_UNIT_NAME", 50},  {"tbl_10", "STORAGE_LOCATION", 100}, {"tbl_15", "STORAGE_LOCATION", 100},
};

const Column SALES_COLUMNS[] = {
    {"tbl_22", "BAR_CODE", 50},
    {"tbl_22", "UNIT_NAME", 50},
    {"tbl_22", "SUB_UNIT_NAME", 50},
};

struct Narrow
{
    QString column;
    int width = 0;
    bool nullable = true;
    QString charset;
    QString collation;
};

// The narrow columns of the selected schema, by table, in the order above.
bool narrowColumns(QSqlDatabase& db, int kind, QMap<QString, QList<Narrow>>& byTable, QStringList& order)
{
    if (kind != 1 && kind != 2) {
        return true;
    }
    const Column* first = kind == 1 ? std::begin(INVENTORY_COLUMNS) : std::begin(SALES_COLUMNS);
    const Column* last = kind == 1 ? std::end(INVENTORY_COLUMNS) : std::end(SALES_COLUMNS);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE, CHARACTER_SET_NAME, COLLATION_NAME, "
                                 "DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                 "AND TABLE_NAME = ? AND COLUMN_NAME = ?"));
    for (const Column* c = first; c != last; ++c) {
        query.addBindValue(QString::fromLatin1(c->table));
        query.addBindValue(QString::fromLatin1(c->column));
        if (!query.exec()) {
            DatabaseSupport::logSqlError(query.lastError());
            return false;
        }
        if (!query.next() || query.value(4).toString().compare(QLatin1String("varchar"), Qt::CaseInsensitive) != 0
            || query.value(0).toLongLong() >= c->width) {
            continue;
        }
        Narrow narrow;
        narrow.column = QString::fromLatin1(c->column);
        narrow.width = c->width;
        narrow.nullable = query.value(1).toString() == QLatin1String("YES");
        narrow.charset = query.value(2).toString();
        narrow.collation = query.value(3).toString();
        const QString table = QString::fromLatin1(c->table);
        if (!byTable.contains(table)) {
            order << table;
        }
        byTable[table] << narrow;
    }
    return true;
}

bool isPlainName(const QString& name)
{
    for (const QChar ch : name) {
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('_')) {
            return false;
        }
    }
    return !name.isEmpty();
}

}

bool needed(QSqlDatabase& db, int kind)
{
    QMap<QString, QList<Narrow>> byTable;
    QStringList order;
    return narrowColumns(db, kind, byTable, order) && !order.isEmpty();
}

bool widen(QSqlDatabase& db, int kind)
{
    QMap<QString, QList<Narrow>> byTable;
    QStringList order;
    if (!narrowColumns(db, kind, byTable, order)) {
        return false;
    }
    bool ok = true;
    QSqlQuery query(db);
    for (const QString& table : order) {
        // The column keeps its character set, collation and null rule; none
        // of these columns has a default other than NULL.
        QStringList changes;
        for (const Narrow& n : byTable.value(table)) {
            QString change = QStringLiteral("MODIFY `%1` VARCHAR(%2)").arg(n.column).arg(n.width);
            if (isPlainName(n.charset) && isPlainName(n.collation)) {
                change += QStringLiteral(" CHARACTER SET %1 COLLATE %2").arg(n.charset, n.collation);
            }
            change += n.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
            changes << change;
        }
        const QString sql = QStringLiteral("ALTER TABLE `%1` ").arg(table) + changes.join(QStringLiteral(", "));
        if (!query.exec(sql)) {
            qCDebug(corvaloDatabase).noquote() << "column widths of" << table
                                               << "not changed; tried again on the next open";
            DatabaseSupport::logSqlError(query.lastError());
            ok = false;
        }
    }
    return ok;
}

}
