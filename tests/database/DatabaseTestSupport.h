#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QWidget;

// Helpers that several tests of the database folder share.
namespace DatabaseTestSupport {

// A connection of the test's own to an SQLite file; removed when it goes.
class SqliteFile
{
public:
    explicit SqliteFile(const QString& path);
    ~SqliteFile();

    // Values of the first column of a select, in order.
    QVariantList column(const QString& sql);
    // COUNT(*) of `table` (which may carry a WHERE clause).
    int count(const QString& table);
    QStringList columnsOf(const QString& table);
    QStringList tables();

    QSqlDatabase db;

private:
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    QString name;
};

// Values of the first column of a select, in order; a failure goes to the
// warnings and gives no values.
QVariantList column(QSqlDatabase& db, const QString& sql);
QVariant scalar(QSqlDatabase& db, const QString& sql);

// Column names of an SQLite table, in table order.
QStringList columnsOf(QSqlDatabase& db, const QString& table);
// The tables of an SQLite database (not its own), by name.
QStringList tablesOf(QSqlDatabase& db);

// Rows of a select on the named connection, fields joined by "|"; a failure
// gives one row "error: <text>".
QStringList rows(const QString& connection, const QString& sql);

QStringList strings(const QVariantList& values);
QList<double> numbers(const QVariantList& values);

// Hex SHA-256 of a file; empty when it cannot be read.
QByteArray sha256(const QString& path);

// Points both data folders at `folder` and creates "inventory.corvalodb" and
// "sales.corvalodb" there as this version makes them (a failure fails the test).
void createReferenceDatabases(const QString& folder);

// Clicks the named push button of `dialog`; it must be there and enabled.
void click(QWidget* dialog, const char* name);

}
