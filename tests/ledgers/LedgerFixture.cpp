/*
 * Gives the ledger tests a clean context, a pair of databases, and short helpers to fill them,
 * query them and make chosen writes fail. A test calls startSqlite or startMysql first, because
 * the other helpers work on the connections that CDBManager then holds. Plain statements and
 * queries go through runOn; the text and single-value helpers build on rows. SQL errors are logged
 * as warnings and do not stop the test, so callers check the returned value.
 */
#include "LedgerFixture.h"

#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MessageSettings.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTextStream>

namespace {

// Prepares, binds and runs one statement. Rows found are appended to the result without clearing
// it first; on a failed prepare or exec the result stays as it was and false is returned.
bool runOn(QSqlDatabase* db, const QString& sql, const QVariantList& values, QList<QVariantList>* result)
{
    QSqlQuery query(*db);
    if (!query.prepare(sql)) {
        qWarning() << sql << query.lastError().text();
        return false;
    }
    // Values are bound by position, so their order must match the question marks in the statement.
    for (const QVariant& v : values) {
        query.addBindValue(v);
    }
    if (!query.exec()) {
        qWarning() << sql << query.lastError().text();
        return false;
    }
    // A null result means the caller wants no rows, and the loop then ends before fetching one.
    while (result && query.next()) {
        QVariantList row;
        for (int c = 0; c < query.record().count(); ++c) {
            row << query.value(c);
        }
        *result << row;
    }
    return true;
}

// Common first step of both start functions. The settings are fetched after the context reset, so
// the values below go into the context the test will use.
void prepareContext(RecordingMainWindow* window)
{
    PosFixture::resetContext(window);
    QSettings* settings = CAppContext::instance()->settings;
    settings->setValue(QStringLiteral("do_not_show_help_messages"), true);
    // The reload has to come first, because the next line overwrites the locale. Fixing US English
    // keeps formatted numbers independent of the machine's own locale.
    CAppContext::instance()->reloadLocale();
    *CAppContext::instance()->locale = QLocale(QLocale::English, QLocale::UnitedStates);
}

// Builds one fixed name per table and operation: tbl_7 with DELETE gives
// corvalo_test_fail_tbl_7_delete. Creating and dropping a trigger both use it, so they meet on the
// same name.
QString triggerName(const QString& table, const QString& operation)
{
    return QStringLiteral("corvalo_test_fail_%1_%2").arg(table, operation.toLower());
}

}

void LedgerFixture::freshArtifacts()
{
    QDir(Artifacts::artifactsDir()).removeRecursively();
    Artifacts::artifactsDir();
}

bool LedgerFixture::startSqlite(RecordingMainWindow* window)
{
    prepareContext(window);
    return PosFixture::createSqliteDatabases(Artifacts::path(QStringLiteral("data")));
}

// The prefix keeps the two schemas apart: "cust" leads to names made from cust_inv and cust_sales.
bool LedgerFixture::startMysql(RecordingMainWindow* window, const QString& prefix)
{
    prepareContext(window);
    return PosFixture::createMysqlDatabases(MysqlTestServer::uniqueSchemaName(prefix + QStringLiteral("_inv")),
                                            MysqlTestServer::uniqueSchemaName(prefix + QStringLiteral("_sales")));
}

// Does nothing on the server, where there are no database files to keep.
void LedgerFixture::keepFiles()
{
    if (!network()) {
        PosFixture::keepSqliteFiles();
    }
}

bool LedgerFixture::network()
{
    return CAppContext::instance()->databaseType == 2;
}

bool LedgerFixture::exec(const QString& sql, const QVariantList& values)
{
    return runOn(CDBManager::instance()->inventoryDatabase(), sql, values, nullptr);
}

bool LedgerFixture::execSales(const QString& sql, const QVariantList& values)
{
    return runOn(CDBManager::instance()->salesDatabase(), sql, values, nullptr);
}

// A failed query and a query without matches both give an empty list; the logged warning is what
// tells them apart.
QList<QVariantList> LedgerFixture::rows(const QString& sql, const QVariantList& values)
{
    QList<QVariantList> result;
    runOn(CDBManager::instance()->inventoryDatabase(), sql, values, &result);
    return result;
}

QVariant LedgerFixture::value(const QString& sql, const QVariantList& values)
{
    const QList<QVariantList> found = rows(sql, values);
    // With no row there is no first cell to read, so an invalid QVariant is returned, which
    // toLongLong turns into 0.
    return found.isEmpty() || found.first().isEmpty() ? QVariant() : found.first().first();
}

QStringList LedgerFixture::lines(const QString& sql, const QVariantList& values)
{
    QStringList result;
    for (const QVariantList& row : rows(sql, values)) {
        QStringList cells;
        for (const QVariant& cell : row) {
            // NULL is spelled out because toString would make it an empty string, the same as an
            // empty text. A row of 17, NULL and an empty text becomes "17", "NULL" and nothing,
            // with tabs between.
            cells << (cell.isNull() ? QStringLiteral("NULL") : cell.toString());
        }
        result << cells.join(QLatin1Char('\t'));
    }
    return result;
}

void LedgerFixture::keepTable(const QString& fileName, const QString& sql)
{
    QFile file(Artifacts::path(fileName));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        for (const QString& line : lines(sql)) {
            out << line << '\n';
        }
    }
}

// The other columns are derived from the id, so customers stay distinguishable: id 17 gets the
// address "17 Street" and the number "555-17".
bool LedgerFixture::addCustomer(qlonglong id, const QString& name, double discount)
{
    return exec(QStringLiteral("INSERT INTO tbl_7 (ID, NAME, ADDRESS, EMAIL, CONTACT_NUMBER, DISCOUNT) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {id, name, QStringLiteral("%1 Street").arg(id), QStringLiteral("c%1@example.org").arg(id),
                 QStringLiteral("555-%1").arg(id), discount});
}

bool LedgerFixture::addVendor(qlonglong id, const QString& name)
{
    return exec(QStringLiteral("INSERT INTO tbl_4 (ID, NAME) VALUES (?, ?)"), {id, name});
}

// Customer and vendor ledgers differ here in the table and the owner column; the bound values are
// the same. Returns -1 on failure, so a caller can test the id with "> 0".
qlonglong LedgerFixture::addLedger(bool customers, qlonglong partyId, bool active, const QString& name, double balance,
                                   const QString& lastModified)
{
    const QString sql = customers
        ? QStringLiteral("INSERT INTO tbl_8 (CUSTOMER_ID, ACTIVE, NAME, LAST_MODIFIED, BALANCE) VALUES (?, ?, ?, ?, ?)")
        : QStringLiteral("INSERT INTO tbl_5 (VENDOR_ID, ACTIVE, NAME, LAST_MODIFIED, BALANCE) VALUES (?, ?, ?, ?, ?)");
    // The query object is kept here, not hidden behind exec, because lastInsertId must be asked of
    // the query that did the insert.
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    query.prepare(sql);
    for (const QVariant& v : QVariantList{partyId, active ? 1 : 0, name, lastModified, balance}) {
        query.addBindValue(v);
    }
    if (!query.exec()) {
        qWarning() << query.lastError().text();
        return -1;
    }
    return query.lastInsertId().toLongLong();
}

// An unknown ledger id yields a record without fields, since value(0) of an empty list is an empty
// row.
QSqlRecord LedgerFixture::customerLedgerRow(qlonglong ledgerId)
{
    const QVariantList values =
        rows(QStringLiteral("SELECT cl.ID, c.ID, c.NAME, cl.ACTIVE, cl.NAME, cl.LAST_MODIFIED, cl.BALANCE "
                            "FROM tbl_8 cl INNER JOIN tbl_7 c ON cl.CUSTOMER_ID = c.ID WHERE cl.ID = ?"),
             {ledgerId})
            .value(0);
    QSqlRecord record;
    for (int i = 0; i < values.size(); ++i) {
        // The fields are named f0 to f6 because ID and NAME each occur twice in the selection.
        // Readers of the record have to go by position.
        QSqlField field(QStringLiteral("f%1").arg(i), values.at(i).type());
        field.setValue(values.at(i));
        record.append(field);
    }
    return record;
}

qlonglong LedgerFixture::addEntry(bool customers, qlonglong ledgerId, double debit, double credit,
                                  const QString& details, const QString& time)
{
    const QString table = customers ? QStringLiteral("tbl_9") : QStringLiteral("tbl_6");
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    // The table name is put into the text because SQL placeholders can stand for values but not
    // for table names.
    query.prepare(QStringLiteral("INSERT INTO %1 (LEDGER_ID, ENTRY_TIME_DATE, DETAILS, DEBIT, CREDIT) "
                                 "VALUES (?, ?, ?, ?, ?)")
                      .arg(table));
    for (const QVariant& v : QVariantList{ledgerId, time, details, debit, credit}) {
        query.addBindValue(v);
    }
    if (!query.exec()) {
        qWarning() << query.lastError().text();
        return -1;
    }
    return query.lastInsertId().toLongLong();
}

// An earlier trigger for the same table and operation is dropped first, so a second call replaces
// the condition instead of failing on a name already in use.
bool LedgerFixture::failWhen(const QString& table, const QString& operation, const QString& condition)
{
    if (!dropFailure(table, operation)) {
        return false;
    }
    const QString name = triggerName(table, operation);
    QString sql;
    if (network()) {
        // MySQL and MariaDB triggers have no WHEN clause, so the condition moves into an IF in the
        // body, with TRUE standing in for an empty one. SQLSTATE 45000 is the general state for
        // errors raised by a user's own code.
        sql = QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW BEGIN IF %4 THEN "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused in this test'; END IF; END")
                  .arg(name, operation, table, condition.isEmpty() ? QStringLiteral("TRUE") : condition);
    } else {
        // For tbl_7, DELETE and "OLD.ID = 31" this gives a trigger "BEFORE DELETE ON tbl_7 WHEN
        // OLD.ID = 31". ABORT undoes the failing statement but leaves an open transaction open, so
        // undoing earlier statements remains the job of the code under test.
        sql = QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, 'refused in this test'); END")
                  .arg(name, operation, table,
                       condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition);
    }
    return exec(sql);
}

// Also succeeds when no such trigger exists, which lets failWhen call it without asking first.
bool LedgerFixture::dropFailure(const QString& table, const QString& operation)
{
    return exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(table, operation));
}

void LedgerFixture::loginWithModules(const std::list<int>& modules)
{
    PosFixture::loginWithModules(modules);
}

// Writes the login straight into the context, without a login dialog or password.
void LedgerFixture::loginAdministrator()
{
    CAppContext* context = CAppContext::instance();
    context->loginName = QStringLiteral("admin");
    context->roleName = QStringLiteral("ADMINISTRATOR");
    context->setModulePermissions({});
}
