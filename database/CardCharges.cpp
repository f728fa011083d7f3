/*
 * Keeps a record of card charges in the table tbl_card_charge of the sales database, one row per
 * charge. A row is inserted before its outcome is known, and the ID handed back is what a later
 * call uses to write the answer into that same row. Queries by sale then list the approved charges
 * or tell whether some outcome is still open. Nothing is cached here: each call fetches the sales
 * connection again and gives up when there is none or it is closed. The money totals come from
 * SalePayment::read, and createTable must have run on the database before rows can be stored.
 */
#include "CardCharges.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "LogCategories.h"
#include "SalePayment.h"

#include <QDateTime>
#include <QDebug>
#include <QLatin1String>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>


namespace cardcharges {

// Local time in 24-hour form, for example "2024-01-31 09:05:00". That is 19 characters, exactly
// the width of the VARCHAR(19) time columns, so a longer format needs wider columns too.
QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void logQueryError(const QString& what, const QSqlQuery& query)
{
    qCDebug(corvaloDatabase).noquote() << what << query.lastError().databaseText() + QStringLiteral("    ")
                                                      + query.lastError().driverText();
}

// The connection belongs to the manager, so callers must not delete it. A non-null pointer may
// still be a closed connection, which is why callers test isOpen() as well.
QSqlDatabase* sales()
{
    CDBManager* manager = CDBManager::instance();
    return manager ? manager->salesDatabase() : nullptr;
}

// `sql` over the sale's charges whose outcome is still open (:sale,
// :launched, :unknown bound); false without a sales database or when it
// fails, logged with `what`.
bool runOnOpenCharges(QSqlQuery* result, qlonglong saleId, const QString& sql, const QString& what)
{
    QSqlDatabase* database = sales();
    if (saleId <= 0 || !database || !database->isOpen()) {
        return false;
    }
    QSqlQuery query(*database);
    query.prepare(sql);
    query.bindValue(QStringLiteral(":sale"), saleId);
    query.bindValue(QStringLiteral(":launched"), int(CardCharges::Outcome::Launched));
    query.bindValue(QStringLiteral(":unknown"), int(CardCharges::Outcome::Unknown));
    // The query is handed to the caller even when it failed, so the caller can read rows or the
    // error from it. On the early return above, the caller's query is left untouched.
    const bool ran = query.exec();
    if (!ran) {
        logQueryError(what, query);
    }
    *result = query;
    return ran;
}

}

// Looks for tbl_21 first: a database without it is left unchanged and still counts as success.
// False means that a statement failed, with its text in `error` when the caller passed one.
bool CardCharges::createTable(QSqlDatabase& database, QString* error)
{
    const bool sqlite = database.driverName() == QLatin1String("QSQLITE");
    QSqlQuery query(database);
    query.prepare(sqlite ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?")
                         : QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                          "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"));
    query.addBindValue(QStringLiteral("tbl_21"));
    if (!query.exec() || !query.next()) {
        if (error) {
            *error = query.lastError().text();
        }
        return false;
    }
    // The count has to be read before finish(), which ends the result and makes its values
    // unreachable.
    const bool salesDatabase = query.value(0).toInt() > 0;
    query.finish();
    if (!salesDatabase) {
        return true;
    }
    // Both variants must keep the same column names, since the other statements here are shared by
    // the two back ends. The defaults let an insert leave out the transaction ID, the masked
    // account and the checked flag. IF NOT EXISTS makes repeated runs harmless, but it also means
    // that a column added here does not reach a table that already exists.
    const QString statement =
        sqlite ? QStringLiteral("CREATE TABLE IF NOT EXISTS tbl_card_charge ("
                                "ID INTEGER PRIMARY KEY, TRANSACTION_ID INTEGER NOT NULL, TERMINAL_ID TEXT NOT NULL, "
                                "HOST_NAME TEXT NOT NULL, PAYMENT_TYPE TEXT NOT NULL, AMOUNT REAL NOT NULL, "
                                "STATUS INTEGER NOT NULL, UNIQUE_TRANS_ID TEXT NOT NULL DEFAULT '', "
                                "MASKED_ACCOUNT TEXT NOT NULL DEFAULT '', CHECKED INTEGER NOT NULL DEFAULT 0, "
                                "LAUNCHED TEXT NOT NULL, ANSWERED TEXT NULL)")
               : QStringLiteral("CREATE TABLE IF NOT EXISTS tbl_card_charge ("
                                "ID BIGINT NOT NULL AUTO_INCREMENT, TRANSACTION_ID BIGINT NOT NULL, "
                                "TERMINAL_ID VARCHAR(50) NOT NULL, HOST_NAME VARCHAR(255) NOT NULL, "
                                "PAYMENT_TYPE VARCHAR(50) NOT NULL, AMOUNT DOUBLE NOT NULL, STATUS INT NOT NULL, "
                                "UNIQUE_TRANS_ID VARCHAR(255) NOT NULL DEFAULT '', "
                                "MASKED_ACCOUNT VARCHAR(255) NOT NULL DEFAULT '', CHECKED INT NOT NULL DEFAULT 0, "
                                "LAUNCHED VARCHAR(19) NOT NULL, ANSWERED VARCHAR(19) NULL, PRIMARY KEY (ID), "
                                "KEY card_charge_sale (TRANSACTION_ID)) ENGINE=InnoDB");
    // MySQL gets the index on the sale within its CREATE TABLE; SQLite needs a second statement,
    // run only once the first has succeeded.
    if (!query.exec(statement)
        || (sqlite && !query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS card_charge_sale "
                                                 "ON tbl_card_charge(TRANSACTION_ID)")))) {
        if (error) {
            *error = query.lastError().text();
        }
        return false;
    }
    return true;
}

// Keep the returned ID for answer(); 0 means that no row was recorded.
qlonglong CardCharges::launch(qlonglong saleId, const QString& paymentType, double amount)
{
    return addRow(saleId, paymentType, amount, int(Outcome::Launched));
}

qlonglong CardCharges::addRow(qlonglong saleId, const QString& paymentType, double amount, int status)
{
    QSqlDatabase* database = cardcharges::sales();
    if (saleId <= 0 || !database || !database->isOpen()) {
        return 0;
    }
    const QString terminal = appSettings()->value(QStringLiteral("terminal_id"), QString()).toString();
    QSqlQuery query(*database);
    query.prepare(QStringLiteral("INSERT INTO tbl_card_charge (TRANSACTION_ID, TERMINAL_ID, HOST_NAME, PAYMENT_TYPE, "
                                 "AMOUNT, STATUS, LAUNCHED) VALUES (:sale, :terminal, :host, :type, :amount, "
                                 ":status, :launched)"));
    query.bindValue(QStringLiteral(":sale"), saleId);
    // A null QString is bound as SQL NULL, which the NOT NULL column would refuse, so it becomes
    // an empty string. The payment type here and the texts in answer() are guarded the same way.
    query.bindValue(QStringLiteral(":terminal"), terminal.isNull() ? QStringLiteral("") : terminal);
    query.bindValue(QStringLiteral(":host"), QSysInfo::machineHostName());
    query.bindValue(QStringLiteral(":type"), paymentType.isNull() ? QStringLiteral("") : paymentType);
    query.bindValue(QStringLiteral(":amount"), amount);
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":launched"), cardcharges::now());
    if (!query.exec()) {
        cardcharges::logQueryError(QStringLiteral("Recording a card charge:"), query);
        return 0;
    }
    return query.lastInsertId().toLongLong();
}

// Finds the row by its ID alone, whatever its status, so a second answer replaces the first.
bool CardCharges::answer(qlonglong chargeId, Outcome outcome, const QString& transactionId,
                         const QString& maskedAccount)
{
    QSqlDatabase* database = cardcharges::sales();
    if (chargeId <= 0 || !database || !database->isOpen()) {
        return false;
    }
    QSqlQuery query(*database);
    query.prepare(QStringLiteral("UPDATE tbl_card_charge SET STATUS = :status, UNIQUE_TRANS_ID = :trans, "
                                 "MASKED_ACCOUNT = :masked, ANSWERED = :answered WHERE ID = :id"));
    query.bindValue(QStringLiteral(":status"), int(outcome));
    query.bindValue(QStringLiteral(":trans"), transactionId.isNull() ? QStringLiteral("") : transactionId);
    query.bindValue(QStringLiteral(":masked"), maskedAccount.isNull() ? QStringLiteral("") : maskedAccount);
    query.bindValue(QStringLiteral(":answered"), cardcharges::now());
    query.bindValue(QStringLiteral(":id"), chargeId);
    if (!query.exec()) {
        cardcharges::logQueryError(QStringLiteral("Recording a card answer:"), query);
        return false;
    }
    // The answer always changes the row (its status and time): none changed means it is gone.
    return query.numRowsAffected() > 0;
}

// `ok` turns false only when the query itself fails. An invalid sale ID or a closed database gives
// an empty list with `ok` still true.
QList<CardCharges::Charge> CardCharges::approved(qlonglong saleId, bool* ok)
{
    QList<Charge> charges;
    if (ok) {
        *ok = true;
    }
    QSqlDatabase* database = cardcharges::sales();
    if (saleId <= 0 || !database || !database->isOpen()) {
        return charges;
    }
    QSqlQuery query(*database);
    query.prepare(QStringLiteral("SELECT ID, AMOUNT, UNIQUE_TRANS_ID, MASKED_ACCOUNT, PAYMENT_TYPE FROM tbl_card_charge "
                                 "WHERE TRANSACTION_ID = :sale AND STATUS = :status ORDER BY ID"));
    query.bindValue(QStringLiteral(":sale"), saleId);
    query.bindValue(QStringLiteral(":status"), int(Outcome::Approved));
    if (!query.exec()) {
        cardcharges::logQueryError(QStringLiteral("Reading card charges:"), query);
        if (ok) {
            *ok = false;
        }
        return charges;
    }
    while (query.next()) {
        Charge charge;
        charge.id = query.value(0).toLongLong();
        charge.amount = query.value(1).toDouble();
        charge.transactionId = query.value(2).toString();
        charge.maskedAccount = query.value(3).toString();
        charge.paymentType = query.value(4).toString();
        charges << charge;
    }
    return charges;
}

// `amount` must not be null. It is set to 0.0 when the read fails, so only the return value tells
// that apart from a sale with nothing charged.
bool CardCharges::charged(qlonglong saleId, int decimals, double* amount)
{
    const SalePayment::State state = SalePayment::read(saleId, decimals);
    *amount = state.ok ? CAppContext::roundNearest(state.covered(), decimals) : 0.0;
    return state.ok;
}

// Example: 50.00 approved with 30.00 stored as card payment gives 20.00, while 60.00 stored gives
// 0.0. For refunds, -50.00 approved with -30.00 stored gives -20.00.
double CardCharges::unstored(qlonglong saleId, int decimals, double* storedPaid)
{
    const SalePayment::State state = SalePayment::read(saleId, decimals);
    if (storedPaid) {
        *storedPaid = state.storedPaid;
    }
    if (state.approved == 0.0) {
        return 0.0;
    }
    // Rounding comes before the sign test, so that a floating-point residue such as 0.00000001
    // becomes zero and is not reported as an unstored amount.
    const double rest = CAppContext::roundNearest(state.approved - state.cardStored(), decimals);
    // Only what goes beyond the stored card payment, in the charges' direction.
    return (state.approved > 0 && rest > 0) || (state.approved < 0 && rest < 0) ? rest : 0.0;
}

// A charge that was launched and has no answer yet counts as well as one answered with Unknown.
// Rows marked by markChecked() are left out.
bool CardCharges::outcomeUnknown(qlonglong saleId)
{
    const QString what = QStringLiteral("Reading card charges:");
    QSqlQuery query;
    if (!cardcharges::runOnOpenCharges(
            &query, saleId,
            QStringLiteral("SELECT COUNT(*) FROM tbl_card_charge WHERE TRANSACTION_ID = :sale "
                           "AND STATUS IN (:launched, :unknown) AND CHECKED = 0"),
            what)) {
        return false;
    }
    // COUNT(*) yields one row even when nothing matches, so a missing row is an error and not a
    // zero.
    if (!query.next()) {
        cardcharges::logQueryError(what, query);
        return false;
    }
    return query.value(0).toLongLong() > 0;
}

// Sets only the flag and keeps the status, so the outcome stays recorded as open. A charge
// launched afterwards starts with CHECKED = 0 and makes outcomeUnknown() true again. The result is
// true even when no row matched.
bool CardCharges::markChecked(qlonglong saleId)
{
    QSqlQuery query;
    return cardcharges::runOnOpenCharges(&query, saleId,
                                         QStringLiteral("UPDATE tbl_card_charge SET CHECKED = 1 WHERE TRANSACTION_ID "
                                                        "= :sale AND STATUS IN (:launched, :unknown)"),
                                         QStringLiteral("Recording a card check:"));
}

// Compares the whole name, ignoring case and outer spaces: " Credit Card " matches, "CREDIT" does
// not.
bool CardCharges::isCardType(const QString& paymentType)
{
    const QString type = paymentType.trimmed().toUpper();
    return type == QLatin1String("CREDIT CARD") || type == QLatin1String("DEBIT CARD");
}
