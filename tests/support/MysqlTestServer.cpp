/*
 * Reads the test server's address and credentials from environment variables and uses them to open
 * named Qt SQL connections and drop test schemas. Nothing is cached: every call reads the
 * environment again, and available() should be true before connect() is used.
 */
#include "MysqlTestServer.h"

#include <QByteArray>
#include <QDebug>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QLatin1Char>
#include <QLatin1String>
#include <QVariant>

namespace {

QString variable(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

}

bool MysqlTestServer::available(QString* why)
{
    QStringList missing;
    for (const char* name : {"CORVALO_TEST_MYSQL_HOST", "CORVALO_TEST_MYSQL_PORT", "CORVALO_TEST_MYSQL_USER",
                             "CORVALO_TEST_MYSQL_PASSWORD", "CORVALO_TEST_MYSQL_SOCKET"}) {
        // Unset and empty count alike, so a server with an empty password is reported as not
        // configured.
        if (variable(name).isEmpty()) {
            missing << QLatin1String(name);
        }
    }
    if (!missing.isEmpty() && why) {
        *why = QStringLiteral("%1 not set; start one with "
                              "eval \"$(tests/mariadb-test-server.sh start)\"")
                   .arg(missing.join(QStringLiteral(", ")));
    }
    return missing.isEmpty();
}

bool MysqlTestServer::requiredByCi()
{
    // Only the exact value "true" counts, not "1" or "TRUE".
    return qgetenv("CI") == "true";
}

bool MysqlTestServer::selected()
{
    return qgetenv("CORVALO_TEST_BACKEND") == "mysql";
}

QString MysqlTestServer::host()
{
    return variable("CORVALO_TEST_MYSQL_HOST");
}

int MysqlTestServer::port()
{
    return variable("CORVALO_TEST_MYSQL_PORT").toInt();
}

QString MysqlTestServer::user()
{
    return variable("CORVALO_TEST_MYSQL_USER");
}

QString MysqlTestServer::password()
{
    return variable("CORVALO_TEST_MYSQL_PASSWORD");
}

QString MysqlTestServer::socket()
{
    return variable("CORVALO_TEST_MYSQL_SOCKET");
}

QString MysqlTestServer::uniqueSchemaName(const QString& prefix)
{
    // The mask keeps 40 random bits, which are at most 8 digits in base 36, so names stay short
    // and use only 0-9 and a-z after the underscore.
    return prefix + QLatin1Char('_')
           + QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 36);
}

QSqlDatabase MysqlTestServer::connect(const QString& connectionName, const QString& schema)
{
    // Calling addDatabase() with a name in use would replace that connection, so an existing one
    // is fetched, with false to keep it from being opened yet.
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
        ? QSqlDatabase::database(connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    // A new database name has no effect on an open connection; it must be closed and opened again
    // to change schema.
    if (db.isOpen() && db.databaseName() != schema) {
        db.close();
    }
    db.setHostName(host());
    db.setPort(port());
    db.setUserName(user());
    db.setPassword(password());
    db.setDatabaseName(schema);
    if (!db.isOpen() && !db.open()) {
        qWarning().noquote() << "test connection to MariaDB failed:" << db.lastError().text();
    }
    // Returned even when opening failed, so callers check isOpen().
    return db;
}

bool MysqlTestServer::dropSchemas(const QStringList& schemas)
{
    if (schemas.isEmpty() || !available()) {
        return true;
    }
    const QString connection = QStringLiteral("corvalo_test_admin");
    bool ok = true;
    {
        QSqlDatabase db = connect(connection);
        QSqlQuery query(db);
        for (QString schema : schemas) {
            // Doubling backticks keeps the name one quoted identifier: a`b becomes `a``b`.
            schema.replace(QLatin1Char('`'), QStringLiteral("``"));
            if (!query.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(schema))) {
                qWarning().noquote() << "dropping a test schema failed:" << query.lastError().text();
                // The loop goes on after a failure, so one bad drop does not leave the other
                // schemas behind.
                ok = false;
            }
        }
    }
    return ok;
}
