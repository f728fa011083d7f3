#pragma once

#include <QSqlDatabase>

class QSqlQuery;

// One transaction on the inventory connection for the user, role and answer
// tables. Statements run on queries made on db(); a statement that fails is
// written to the debug output as its text and the driver's error, never with
// its bound values. Not committed when it goes out of scope: rolled back.
class UserTablesTransaction
{
public:
    UserTablesTransaction();
    ~UserTablesTransaction();
    UserTablesTransaction(const UserTablesTransaction&) = delete;
    UserTablesTransaction& operator=(const UserTablesTransaction&) = delete;

    // Whether the transaction could be started.
    bool begun() const { return open; }
    QSqlDatabase& db() { return database; }
    // Runs a prepared statement; false (and logged) when it fails.
    bool exec(QSqlQuery& query, const char* what);
    bool commit();

    // Network mode: administrator counts lock the rows they read.
    static bool networkMode();
    // Logs a failed statement without its values.
    static void logFailure(const char* what, const QSqlQuery& query);

private:
    QSqlDatabase database;
    bool open = false;
};
