/*
 * Checks the table of column lengths against the two sets of creation scripts, SQLite's and the
 * server's. Each side is first reduced to a map from "table.COLUMN" to width, the SQLite one by
 * running the statements and asking the database, the server one by reading the script text line
 * by line. The test then compares in both directions: from the lengths to the schemas, and from
 * the schemas back to the lengths. The SQLite widths themselves are not compared; only the names
 * count there.
 */
#include "ColumnLengths.h"
#include "SqliteSchema.h"
#include "TestMain.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTest>

namespace {

// "table.COLUMN" of every text column a schema declares, with its declared width.
using Widths = QMap<QString, int>;

// A type such as VARCHAR(250) gives 250, and a type without a width gives 0. An empty map means
// that a database could not be opened.
Widths sqliteTextColumns()
{
    Widths widths;
    for (const QStringList* statements : {&SqliteSchema::inventoryStatements(), &SqliteSchema::salesStatements()}) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lengths"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open()) {
            return {};
        }
        QSqlQuery query(db);
        for (const QString& statement : *statements) {
            // A failed statement is only logged. If it leaves out a table, the test later fails on
            // that table's columns.
            if (!query.exec(statement)) {
                qWarning() << query.lastError().text() << statement;
            }
        }
        QStringList tables;
        query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'tbl%'"));
        while (query.next()) {
            tables << query.value(0).toString();
        }
        for (const QString& table : tables) {
            query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
            while (query.next()) {
                // In a table_info row, value 1 is the column's name and value 2 its declared type.
                const QString type = query.value(2).toString().toUpper();
                if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT"))) {
                    const QRegularExpressionMatch width = QRegularExpression(QStringLiteral("\\((\\d+)\\)")).match(type);
                    widths.insert(table + QLatin1Char('.') + query.value(1).toString(),
                                  width.hasMatch() ? width.captured(1).toInt() : 0);
                }
            }
        }
        // The statement is finished before the database closes, and the handle is cleared before
        // the connection is removed. The second pass needs the name free again.
        query.finish();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("lengths"));
    }
    return widths;
}

// The text columns of the server's creation scripts. A text type without a
// width (TEXT) counts as wide enough.
Widths scriptTextColumns()
{
    Widths widths;
    for (const char* name : {"inventory", "sales"}) {
        QFile file(QStringLiteral(":/resources/sqlscripts/network_mysql_%1_db_script.sql").arg(QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QString script = QString::fromUtf8(file.readAll());
        // Expects a schema-qualified name and captures the table part: `x`.`tbl_21` gives tbl_21.
        const QRegularExpression table(QStringLiteral("CREATE TABLE[^`]*`[^`]+`\\.`(\\w+)`"));
        // Only lines that begin with a name in backticks can match, so key and constraint lines
        // are passed over. `NOTES` VARCHAR(250) gives NOTES and 250.
        const QRegularExpression column(QStringLiteral("^\\s*`(\\w+)`\\s+(VARCHAR|CHAR|TEXT|MEDIUMTEXT|LONGTEXT)(?:\\((\\d+)\\))?"),
                                        QRegularExpression::CaseInsensitiveOption);
        // Carries the table name from its CREATE line to the column lines below it. Columns seen
        // before any table are ignored.
        QString current;
        for (const QString& line : script.split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch t = table.match(line);
            if (t.hasMatch()) {
                current = t.captured(1);
                continue;
            }
            const QRegularExpressionMatch c = column.match(line);
            if (c.hasMatch() && !current.isEmpty()) {
                widths.insert(current + QLatin1Char('.') + c.captured(1),
                              c.captured(3).isEmpty() ? 65535 : c.captured(3).toInt());
            }
        }
    }
    return widths;
}

}

// One length per text column: every text column of both schemas has one,
// the table names no column the schemas lack, and the server's scripts
// declare none narrower.
class TestColumnLengths : public QObject
{
    Q_OBJECT

private slots:
    void everyColumnHasItsLength()
    {
        const Widths sqlite = sqliteTextColumns();
        const Widths server = scriptTextColumns();
        QVERIFY(!sqlite.isEmpty());
        QVERIFY(!server.isEmpty());
        QSet<QString> listed;
        for (const ColumnLengths::Column* c = ColumnLengths::begin(); c != ColumnLengths::end(); ++c) {
            const QString key = QLatin1String(c->table) + QLatin1Char('.') + QLatin1String(c->column);
            QVERIFY2(!listed.contains(key), qPrintable(key + " twice"));
            listed << key;
            QVERIFY2(sqlite.contains(key) && server.contains(key), qPrintable(key + " is in no schema"));
            // Reached only once the key is known to exist, because value() would return 0 for a
            // missing one.
            QVERIFY2(server.value(key) >= c->length,
                     qPrintable(QStringLiteral("%1: script %2, length %3").arg(key).arg(server.value(key)).arg(c->length)));
            // The lookup by name must agree with the entry found by walking the table.
            QCOMPARE(ColumnLengths::of(c->table, c->column), c->length);
        }
        // The way back: a text column added to either schema without a length fails here.
        for (const Widths* schema : {&sqlite, &server}) {
            for (auto it = schema->cbegin(); it != schema->cend(); ++it) {
                QVERIFY2(listed.contains(it.key()), qPrintable(it.key() + " has no length"));
            }
        }
        // One fixed length, and a column without one, for which the lookup returns 0.
        QCOMPARE(ColumnLengths::of("tbl_21", "NOTES"), 250);
        QCOMPARE(ColumnLengths::of("tbl_21", "TOTAL_TAX"), 0);
    }
};

CORVALO_TEST_MAIN(TestColumnLengths)
#include "tst_column_lengths.moc"
