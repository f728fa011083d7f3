#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

// The MariaDB server of the test command (tests/mariadb-test-server.sh),
// described by CORVALO_TEST_MYSQL_HOST, _PORT, _USER, _PASSWORD and _SOCKET.
class MysqlTestServer
{
public:
    // True when every variable is set; otherwise `missing` says what is missing.
    static bool available(QString* missing = nullptr);
    // True under CI (CI=true), where a missing server is a failure, not a skip.
    static bool requiredByCi();
    // True when CTest runs this executable as its MariaDB twin
    // (CORVALO_TEST_BACKEND=mysql, see corvalo_add_test MYSQL_TWIN).
    static bool selected();

    static QString host();
    static int port();
    static QString user();
    static QString password();
    static QString socket();

    // A schema name of its own for one test: prefix, "_" and a random suffix.
    static QString uniqueSchemaName(const QString& prefix);

    // An open connection of the test (not of the program) to the server,
    // registered under `connectionName`, with `schema` selected when given.
    static QSqlDatabase connect(const QString& connectionName, const QString& schema = QString());

    // Drops the schemas (if they exist); true when every drop succeeded.
    static bool dropSchemas(const QStringList& schemas);
};

// In a test function (or initTestCase): skip with a message when the server is
// not configured, fail instead under CI. A skip prints "No MariaDB test
// server", which CTest can match to report the test as skipped.
#define CORVALO_REQUIRE_MYSQL()                                                         \
    do {                                                                                \
        QString missing_;                                                               \
        if (!MysqlTestServer::available(&missing_)) {                                   \
            if (MysqlTestServer::requiredByCi()) {                                      \
                QFAIL(qPrintable("MariaDB test server required under CI: " + missing_)); \
            }                                                                           \
            QSKIP(qPrintable("No MariaDB test server: " + missing_));                   \
        }                                                                               \
    } while (false)
