/*
 * Runs a grouped sales statement as two half-period statements and joins their rows into one
 * finished result. DayHalves calls the reader with a connection and a half number, and the reader
 * fills the slot of that half, so the two reads write to no common data. The cells are then laid
 * end to end, a list of row numbers is sorted by amount, and the result looks its cells up through
 * that list, so the cells themselves never move.
 */
#include "GroupedHalves.h"

#include "DatabaseSupport.h"
#include "DayHalves.h"
#include "StoredResult.h"
#include "ReportQueries.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The cells lie row after row without gaps: row r, column c is at r * columns.count() + c.
struct Half
{
    QSqlRecord columns;
    std::vector<QVariant> cells;
};

bool readHalf(const QSqlDatabase& db, const QString& sql, const QVariantMap& bindings, Half* into, QString* error)
{
    // A repeated read of the same half starts from nothing and can't double its rows.
    into->cells.clear();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!DatabaseSupport::execNamed(query, sql, bindings)) {
        *error = query.lastError().text();
        return false;
    }
    into->columns = query.record();
    const int width = into->columns.count();
    into->cells.reserve(size_t(std::max(query.size(), 0) * width));
    while (query.next()) {
        for (int column = 0; column < width; ++column) {
            into->cells.push_back(query.value(column));
        }
    }
    // next() returns false at the end and on a failure alike; without this test a broken read
    // would pass as a short result.
    if (query.lastError().isValid()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

}

bool GroupedHalves::run(const QSqlDatabase& db, int type, bool returned, bool subItems, const QVariantMap& bindings,
                        QSqlQuery* rows, QString* error)
{
    Half halves[2];
    const auto read = [&](const QSqlDatabase& connection, int half, QString* failure) {
        return readHalf(connection, ReportQueries::grouped(type, returned, subItems, half), bindings, &halves[half - 1],
                        failure);
    };
    if (!DayHalves::run(db, read, error)) {
        return false;
    }
    const int width = halves[0].columns.count();
    auto cells = std::make_shared<std::vector<QVariant>>(std::move(halves[0].cells));
    cells->insert(cells->end(), halves[1].cells.begin(), halves[1].cells.end());
    // The guard avoids a division by zero when there are no columns. With 12 cells and a width of
    // 6 there are 2 rows.
    const int count = width > 0 ? int(cells->size()) / width : 0;
    // Largest amount first, as the statement's ORDER BY SUM(...) DESC.
    const int amount = type == 8 ? 1 : 2;
    std::vector<std::pair<double, int>> order;
    order.reserve(size_t(count));
    for (int row = 0; row < count; ++row) {
        order.emplace_back((*cells)[size_t(row * width + amount)].toDouble(), row);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return a.first > b.first; });
    auto rowAt = std::make_shared<std::vector<int>>();
    rowAt->reserve(order.size());
    for (const auto& entry : order) {
        rowAt->push_back(entry.second);
    }
    // The captured shared pointers keep the cells and the order alive after run() returns. With a
    // width of 6, if the first shown row is stored row 3, its column 2 is cell 3 * 6 + 2 = 20.
    const auto cell = [cells, rowAt, width](int row, int column) {
        return (*cells)[size_t((*rowAt)[size_t(row)] * width + column)];
    };
    *rows = QSqlQuery(new StoredResult(db.driver(), halves[0].columns, count, cell));
    error->clear();
    return true;
}
