/*
 * Gives database tests direct SQL access to SQLite files, plus a few helpers for setup and for
 * dialogs. SqliteFile owns one named connection, and its query methods hand that connection to the
 * free functions, which also accept a QSqlDatabase opened elsewhere. Results come back as plain
 * lists, so a test can compare them with expected values in one step. createReferenceDatabases and
 * click check with QVERIFY2, which on failure returns only from the helper, so the calling test
 * goes on after the failure is recorded.
 */
#include "DatabaseTestSupport.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "Constants.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QVariantList>
#include <QWidget>
#include <QVariant>

namespace DatabaseTestSupport {

SqliteFile::SqliteFile(const QString& path)
{
    // Qt registers connections by name, so the counter gives each object its own: testfile1,
    // testfile2 and so on. Reusing a name would replace a connection that is still in use.
    static int counter = 0;
    name = QStringLiteral("testfile%1").arg(++counter);
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.open();
}

SqliteFile::~SqliteFile()
{
    db.close();
    // The member must let go of the connection before removeDatabase, or Qt warns that the
    // connection is still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

QVariantList SqliteFile::column(const QString& sql)
{
    return DatabaseTestSupport::column(db, sql);
}

int SqliteFile::count(const QString& table)
{
    // The text is appended unquoted, which is what lets a WHERE clause follow the table name. A
    // failed query gives an empty list, so the count then reads 0.
    return column(QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).toInt();
}

QStringList SqliteFile::columnsOf(const QString& table)
{
    return DatabaseTestSupport::columnsOf(db, table);
}

QStringList SqliteFile::tables()
{
    return tablesOf(db);
}

QVariantList column(QSqlDatabase& db, const QString& sql)
{
    QVariantList values;
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        qWarning().noquote() << sql << q.lastError().text();
        return values;
    }
    while (q.next()) {
        values << q.value(0);
    }
    return values;
}

QVariant scalar(QSqlDatabase& db, const QString& sql)
{
    // No row and a failed query both give an invalid QVariant; only the logged warning tells them
    // apart.
    return column(db, sql).value(0);
}

QStringList columnsOf(QSqlDatabase& db, const QString& table)
{
    QStringList names;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next()) {
        // Field 0 of a table_info row is the column's position, field 1 its name.
        names << q.value(1).toString();
    }
    return names;
}

QStringList tablesOf(QSqlDatabase& db)
{
    // The crash-safe records (tbl_pending_stock, tbl_started_sale, tbl_claimed_sale)
    // and tbl_card_charge have tests of their own.
    return strings(column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                             "AND name NOT LIKE 'sqlite_%' AND name NOT IN ('tbl_pending_stock', "
                                             "'tbl_started_sale', 'tbl_claimed_sale', 'tbl_card_charge') "
                                             "ORDER BY name")));
}

QStringList rows(const QString& connection, const QString& sql)
{
    QStringList values;
    QSqlQuery q(QSqlDatabase::database(connection));
    if (!q.exec(sql)) {
        return {QStringLiteral("error: ") + q.lastError().text()};
    }
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i) {
            // NULL turns into an empty field, so the values 1, NULL, 3 become "1||3".
            fields << q.value(i).toString();
        }
        values << fields.join(QLatin1Char('|'));
    }
    return values;
}

QStringList strings(const QVariantList& values)
{
    QStringList list;
    for (const QVariant& v : values) {
        list << v.toString();
    }
    return list;
}

QList<double> numbers(const QVariantList& values)
{
    QList<double> list;
    for (const QVariant& v : values) {
        list << v.toDouble();
    }
    return list;
}

QByteArray sha256(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

void createReferenceDatabases(const QString& folder)
{
    // The folder and both settings come first because the create calls below receive only a base
    // name.
    QDir().mkpath(folder);
    CAppContext::instance()->settings->setValue(INVENTORY_DATA_FOLDER_PATH, folder);
    CAppContext::instance()->settings->setValue(SALES_DATA_FOLDER_PATH, folder);
    QString error;
    QVERIFY2(CDBManager::instance()->createInventoryDatabase(QStringLiteral("inventory"), error), qPrintable(error));
    QVERIFY2(CDBManager::instance()->createSalesDatabase(QStringLiteral("sales"), error, QStringLiteral("1")),
             qPrintable(error));
}

void click(QWidget* dialog, const char* name)
{
    auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(button, name);
    QVERIFY2(button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

}
