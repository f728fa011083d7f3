/*
 * Keeps the measured cases, checks shown values against plain SQL, and prints each case beside the
 * time its bare statements need. While the cases run, add() stores their medians and the expect
 * functions note differences as faults. After that, runFloor() opens the two database files and
 * fills in the floor times, and print() writes the lines and tells whether the targets were met.
 * Calling print() earlier would show cases without their floor. Faults do not stop the cases, so
 * they have to be read through faults() at the end.
 */
#include "ReportCases.h"

#include "BenchSupport.h"
#include "CAppContext.h"
#include "CDBManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <limits>

namespace ReportCases {

namespace {

// Returns a copy of the QSqlDatabase handle. Copies refer to the same connection, so the bare
// statements run on the connection the application itself uses.
QSqlDatabase connectionFor(bool onSales)
{
    CDBManager* manager = CDBManager::instance();
    return onSales ? *manager->salesDatabase() : *manager->inventoryDatabase();
}

}

// The filter sits on the application object, so the watcher sees events for objects all over the
// GUI thread. The application must exist before a Context is made and must still exist when it is
// destroyed.
Context::Context(const QString& backend) : backend(backend)
{
    QCoreApplication::instance()->installEventFilter(&watcher);
}

Context::~Context()
{
    QCoreApplication::instance()->removeEventFilter(&watcher);
}

void Context::fault(const QString& text)
{
    noted << text;
}

QStringList Context::faults() const
{
    return noted + watcher.faults;
}

double Context::bareNumber(const QString& sql, const QVariantMap& bindings, bool onSales)
{
    QSqlQuery query(connectionFor(onSales));
    bool ok = query.prepare(sql);
    // Binding is skipped once prepare has failed, and a failure at any step ends in the same
    // fault. The caller gets NaN, which cannot be confused with a real sum.
    for (auto it = bindings.cbegin(); ok && it != bindings.cend(); ++it) {
        query.bindValue(it.key(), it.value());
    }
    ok = ok && query.exec() && query.next();
    if (!ok) {
        fault(QStringLiteral("bare statement failed: %1 in %2").arg(query.lastError().text(), sql));
        return std::numeric_limits<double>::quiet_NaN();
    }
    // SUM over no rows gives NULL, which is read as 0 so that an empty period matches a report
    // showing zero.
    return query.value(0).isNull() ? 0.0 : query.value(0).toDouble();
}

// Goes through the double of bareNumber and rounds back to a whole number. A failed statement
// gives -1, so it does not pass for an empty table.
qint64 Context::bareCount(const QString& sql, const QVariantMap& bindings, bool onSales)
{
    const double value = bareNumber(sql, bindings, onSales);
    return std::isnan(value) ? -1 : qint64(std::llround(value));
}

void Context::expectCount(const QString& what, qint64 shown, const QString& sql, const QVariantMap& bindings,
                          bool onSales)
{
    const qint64 expected = bareCount(sql, bindings, onSales);
    if (expected != shown) {
        fault(QStringLiteral("%1: %2 rows shown, %3 counted bare").arg(what).arg(shown).arg(expected));
    }
}

void Context::expectNumber(const QString& what, const QString& shown, double expected, double tolerance)
{
    bool ok = false;
    const double value = CAppContext::instance()->locale->toDouble(shown, &ok);
    // The text is read with the application's locale, so group and decimal signs have to follow
    // it. NaN needs its own test: a comparison with NaN is false, so a failed statement would
    // otherwise count as a match.
    if (!ok || std::isnan(expected) || std::fabs(value - expected) > tolerance) {
        fault(QStringLiteral("%1: shows \"%2\", computed bare %3").arg(what, shown).arg(expected, 0, 'f', 4));
    }
}

void Context::add(const QString& name, const std::vector<double>& ms, const std::vector<ReportBench::Bound>& floor,
                  qint64 rows, double targetMs, const DeleteFloor& deleteFloor)
{
    Case added;
    added.result.name = name;
    added.result.medianMs = ReportBench::median(ms);
    added.result.rows = rows;
    added.result.targetMs = targetMs;
    added.floor = floor;
    added.deleteFloor = deleteFloor;
    cases.push_back(added);
    // Written as soon as a case is stored, so progress can be followed during a long run.
    BenchSupport::fail(QCoreApplication::applicationName(),
                       QStringLiteral("%1 done: median %2 ms").arg(name).arg(added.result.medianMs, 0, 'f', 1));
}

double Context::deleteFloorTime(ReportBench::Floor& floor, const DeleteFloor& what, QString* error)
{
    const QString day = what.day.toString(QStringLiteral("yyyy-MM-dd"));
    const QString next = what.day.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    // The range includes the day's midnight and stops before the next one. For 2024-03-05 it takes
    // in '2024-03-05 09:00:00' but not '2024-03-06 00:00:00'.
    const QString inDay = QStringLiteral("TIME_STAMP >= '%1' AND TIME_STAMP < '%2'").arg(day, next);
    // Makes the rows to delete: count headers at 09:00 and ten lines for each header of the day,
    // so a count of 5 gives 50 lines. The first arg() fills %1, and the second call then fills %2
    // to %4 together. Rows are picked by day here and in the delete, not by the mark.
    const QString make =
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO tbl_21 (USER_ID, CUSTOMER, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, "
            "INVOICE_MODE, STATUS, TOTAL_ADJUSTMENT, TOTAL_DISCOUNT, LAST_MODIFIED) "
            "SELECT 'user01', '%2', '%3 09:00:00', 110.0, 110.0, 0.0, 10.0, 0, 2, 0.0, 0.0, '%3 09:00:00' FROM n; "
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 10) "
            "INSERT INTO tbl_22 (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, PURCHASE_PRICE, SALE_PRICE, "
            "SUB_ITEMS, DISCOUNT, SUB_TOTAL, PURCHASE_SUB_TOTAL, SUB_TAX, BAR_CODE, ITEMS_PER_UNIT, UNIT_NAME, "
            "PRINT_UNIT_NAME, CATEGORY, TAX_RATE, RETURNED, BATCH_NUMBER, P_ORIG_NAME) "
            "SELECT s.ID, k.i, 'Product 1', 1, 6.0, 10.0, 0, 0.0, 10.0, 6.0, 1.0, 'B000001', 1, 'Piece', 0, "
            "'Category 2', 10.0, 0, 'BATCH1', 'Product 1' FROM tbl_21 AS s, k WHERE s.%4;")
            .arg(what.count)
            .arg(what.mark, day, inDay);
    // The rows that depend on tbl_21 go first, because their ids are looked up there. Deleting the
    // headers earlier would leave those lookups empty. A single transaction covers the three
    // deletes.
    const QString remove = QStringLiteral("BEGIN; DELETE FROM tbl_23 WHERE TRANSACTION_ID IN (SELECT ID FROM tbl_21 "
                                          "WHERE %1); DELETE FROM tbl_22 WHERE TRANSACTION_ID IN (SELECT ID FROM "
                                          "tbl_21 WHERE %1); DELETE FROM tbl_21 WHERE %1; COMMIT;")
                               .arg(inDay);
    std::vector<double> ms;
    // The rows are made again before each delete, outside the clock, since the run before has
    // removed them.
    for (int run = 0; run <= ReportBench::RUNS; ++run) {
        if (!floor.exec(make, error)) {
            return -1;
        }
        QElapsedTimer clock;
        clock.start();
        if (!floor.exec(remove, error)) {
            return -1;
        }
        if (run > 0) {
            ms.push_back(clock.nsecsElapsed() / 1e6);
        }
    }
    // The list shown again after the delete.
    const double list = floor.time({{QStringLiteral("SELECT * FROM tbl_21 WHERE ") + inDay, {}, true}}, error);
    return list < 0 ? -1 : ReportBench::median(ms) + list;
}

bool Context::runFloor(const QString& inventoryPath, const QString& salesPath, QString* modes)
{
    ReportBench::Floor floor;
    QString error;
    if (!floor.open(inventoryPath, salesPath, &error)) {
        fault(error);
        return false;
    }
    *modes = floor.modes();
    bool ok = true;
    for (Case& each : cases) {
        double ms = -1;
        // A case with a delete count uses the delete floor, even if it also has statements. A case
        // with neither keeps -1 and is not a fault, while -1 from a floor that was tried is one.
        // The loop goes on after a failure, so the other cases still get their times.
        if (each.deleteFloor.count > 0) {
            ms = deleteFloorTime(floor, each.deleteFloor, &error);
        } else if (!each.floor.empty()) {
            ms = floor.time(each.floor, &error);
        }
        if (ms < 0 && (each.deleteFloor.count > 0 || !each.floor.empty())) {
            fault(QStringLiteral("floor of %1: %2").arg(each.result.name, error));
            ok = false;
        }
        each.result.floorMs = ms;
    }
    return ok;
}

bool Context::print(const QString& modes) const
{
    if (!modes.isEmpty()) {
        BenchSupport::say(QStringLiteral("floor=sqlite-c %1").arg(modes));
    }
    bool met = true;
    for (const Case& each : cases) {
        const ReportBench::Result& result = each.result;
        BenchSupport::say(QStringLiteral("backend=%1 case=%2 median_ms=%3 floor_ms=%4 rows=%5")
                              .arg(backend, result.name)
                              .arg(result.medianMs, 0, 'f', 1)
                              .arg(result.floorMs < 0 ? QStringLiteral("-")
                                                      : QString::number(result.floorMs, 'f', 1))
                              .arg(result.rows));
        // On the server every case has the one target of 1000 ms.
        const double target = backend == QLatin1String("sqlite") ? result.targetMs : 1000.0;
        // A median equal to the target already misses it: 1000.0 ms against 1000 fails. The loop
        // continues after a miss, so the remaining cases are printed too.
        if (result.medianMs >= target) {
            met = false;
        }
    }
    return met;
}

}
