/*
 * Groups sales lines by day and product name in the program and serves the sums as a finished
 * select. The weight of a blank is read first, because the line reader needs it to cut keys to the
 * form in which equal names match. The lines then go through a hash index into running sums,
 * either for the whole period or for two halves that are joined afterwards. A sorted list of group
 * numbers gives the row order, and a cell function maps row and column to a field of the group.
 */
#include "ProductDayGrouping.h"

#include "DatabaseSupport.h"
#include "DayHalves.h"
#include "StoredResult.h"
#include "ReportQueries.h"

#include <QByteArray>
#include <QDate>
#include <QHashFunctions>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// "yyyy-MM-dd" at the start of a line's key.
const int DAY_LENGTH = 10;

// Running sums of one day and name. The day and name are set when the group is added, the figures
// start at 0 and grow with each line.
struct Group
{
    QDate day;
    QString name;
    double amount = 0;
    qlonglong items = 0;
    qlonglong subItems = 0;
    double discount = 0;
    double cost = 0;
};

// The groups of the lines, found by key: the day and the name as the
// collation compares it (its weights without those of blanks at the end).
// The keys lie one after the other in one buffer; the table holds group
// numbers + 1 (0 is a free slot).
class GroupIndex
{
public:
    // The table size is a power of two, so a hash can be cut to a slot with a mask. It is at least
    // twice the expected lines: 3000 lines give 8192 slots, as 4096 is below 6000. The 24 bytes
    // per key are just a reservation; the buffer grows if keys are longer.
    explicit GroupIndex(int expected)
    {
        int size = 1024;
        while (size < expected * 2) {
            size *= 2;
        }
        table.assign(size_t(size), 0);
        keys.reserve(expected * 24);
        starts.reserve(expected + 1);
        // The leading 0 lets the key of group g span starts[g] to starts[g + 1], so there is one
        // more start than there are groups.
        starts.push_back(0);
    }

    // The group of `key`, or -1 after adding it as group `next`.
    int find(const char* key, int length, int next)
    {
        // The caller must pass the current number of groups as `next` and add that group after a
        // -1, since a key's place in `starts` is its group number.
        const size_t mask = table.size() - 1;
        size_t slot = qHashBits(key, size_t(length)) & mask;
        // Colliding keys sit in the following slots, wrapping at the end. A free slot means the
        // key is new; the table is kept at least half empty, so the search ends.
        while (int entry = table[slot]) {
            const int group = entry - 1;
            const int start = starts[group];
            if (starts[group + 1] - start == length && std::memcmp(keys.data() + start, key, size_t(length)) == 0) {
                return group;
            }
            slot = (slot + 1) & mask;
        }
        // With 1024 slots, 511 groups fit and the 512th doubles the table. The slot found above
        // belongs to the old size, so the search starts again.
        if (2 * (starts.size() + 1) > table.size()) {
            grow();
            return find(key, length, next);
        }
        table[slot] = next + 1;
        keys.insert(keys.end(), key, key + length);
        starts.push_back(int(keys.size()));
        return -1;
    }

private:
    // Doubles the table and places the known groups again from their stored keys. Those keys all
    // differ, so a free slot is enough and no bytes are compared.
    void grow()
    {
        std::vector<int> old(table.size() * 2, 0);
        old.swap(table);
        const size_t mask = table.size() - 1;
        for (size_t group = 0; group + 1 < starts.size(); ++group) {
            size_t slot = qHashBits(keys.data() + starts[group], size_t(starts[group + 1] - starts[group])) & mask;
            while (table[slot]) {
                slot = (slot + 1) & mask;
            }
            table[slot] = int(group) + 1;
        }
    }

    std::vector<int> table;
    std::vector<char> keys;
    std::vector<int> starts;
};

// Adds the lines of `sql` (bound with `bindings`) on `db` up into `groups`.
bool readLines(const QSqlDatabase& db, const QString& sql, const QVariantMap& bindings, const QByteArray& blank,
               bool subItems, std::vector<Group>* groups, QString* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!DatabaseSupport::execNamed(query, sql, bindings)) {
        *error = query.lastError().text();
        return false;
    }
    // A driver that can't tell the number of rows reports -1. The number serves for reservations
    // and the first table size, so a wrong one costs no correctness.
    const int expected = std::max(query.size(), 0);
    const int next = subItems ? 5 : 4;
    groups->reserve(size_t(expected));
    // The index starts without groups, so `groups` must be empty on entry or the two numberings
    // would differ.
    GroupIndex index(expected);
    while (query.next()) {
        // The day as "yyyy-MM-dd", then 1 and the name's weights (0 for a missing name).
        const QByteArray key = query.value(0).toByteArray();
        // With a blank weight of two bytes, a key of 21 bytes ending in two blanks shrinks to 19
        // and then 17. The length test keeps the day and the byte after it: 13 may become 11, but
        // 11 is left alone.
        int length = key.size();
        while (!blank.isEmpty() && length > DAY_LENGTH + blank.size()
               && std::memcmp(key.constData() + length - blank.size(), blank.constData(), size_t(blank.size()))
                      == 0) {
            length -= blank.size();
        }
        int group = index.find(key.constData(), length, int(groups->size()));
        if (group < 0) {
            group = int(groups->size());
            Group added;
            added.day = QDate::fromString(QString::fromLatin1(key.constData(), DAY_LENGTH), Qt::ISODate);
            // Names that the collation holds equal share a group, which shows the spelling of the
            // first line read.
            added.name = query.value(1).toString();
            groups->push_back(added);
        }
        Group& sum = (*groups)[size_t(group)];
        sum.amount += query.value(2).toDouble();
        sum.items += query.value(3).toLongLong();
        if (subItems) {
            sum.subItems += query.value(4).toLongLong();
        }
        sum.discount += query.value(next).toDouble();
        sum.cost += query.value(next + 1).toDouble();
    }
    // The loop also ends when a fetch fails, and sums of a part of the lines must not pass as
    // complete.
    if (query.lastError().isValid()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

}

bool ProductDayGrouping::run(const QSqlDatabase& db, bool returned, bool subItems, const QVariantMap& bindings,
                             QSqlQuery* rows, QString* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(ReportQueries::spaceWeight())) {
        *error = query.lastError().text();
        return false;
    }
    // The collation pads with blanks: the weights of blanks at the end of a
    // name do not count.
    const QByteArray blank = query.next() ? query.value(0).toByteArray() : QByteArray();
    // Releases the forward-only result before the next statement uses the same connection.
    query.finish();

    auto groups = std::make_shared<std::vector<Group>>();
    const QString split = DayHalves::split(bindings);
    // No split day means one read of the whole period, as half 0.
    if (split.isEmpty()) {
        if (!readLines(db, ReportQueries::productLines(returned, subItems, 0), bindings, blank, subItems,
                       groups.get(), error)) {
            return false;
        }
    } else {
        QVariantMap halves = bindings;
        halves.insert(QStringLiteral(":split"), split);
        std::vector<Group> later;
        // Each half has its own target, so the two reads can run side by side; the bindings and
        // the blank weight are only read.
        const auto read = [&](const QSqlDatabase& connection, int half, QString* failure) {
            std::vector<Group>* into = half == 1 ? groups.get() : &later;
            into->clear();
            return readLines(connection, ReportQueries::productLines(returned, subItems, half), halves, blank,
                             subItems, into, failure);
        };
        if (!DayHalves::run(db, read, error)) {
            return false;
        }
        // The halves hold different days and the day is part of the key, so no group occurs in
        // both and appending needs no merging.
        groups->insert(groups->end(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
    }
    std::vector<std::pair<double, int>> order;
    order.reserve(groups->size());
    for (size_t group = 0; group < groups->size(); ++group) {
        order.emplace_back((*groups)[group].amount, int(group));
    }

    // Largest amount first, as ORDER BY SUM(...) DESC.
    std::stable_sort(order.begin(), order.end(),
                     [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return a.first > b.first; });
    // Maps a shown row to its group. Groups with equal amounts keep the order in which they were
    // first read.
    auto rowGroup = std::make_shared<std::vector<int>>();
    rowGroup->reserve(order.size());
    for (const auto& entry : order) {
        rowGroup->push_back(entry.second);
    }

    const QStringList captions = ReportQueries::groupedCaptions(4, returned, subItems);
    QSqlRecord columns;
    for (int column = 0; column < captions.size(); ++column) {
        QVariant::Type type = QVariant::Double;
        if (column == 0) {
            type = QVariant::Date;
        } else if (column == 1) {
            type = QVariant::String;
        } else if (column == 3 || (subItems && column == 4)) {
            type = QVariant::LongLong;
        }
        columns.append(QSqlField(captions.at(column), type));
    }
    // The sub-items column moves the last two: discount and cost are columns 5 and 6 with it, 4
    // and 5 without it.
    const int discountColumn = subItems ? 5 : 4;
    // Holds shared ownership of groups and order, as cells are asked for after run() has returned.
    const auto cell = [groups, rowGroup, subItems, discountColumn](int row, int column) -> QVariant {
        const Group& group = (*groups)[size_t((*rowGroup)[size_t(row)])];
        switch (column) {
        case 0:
            return group.day;
        case 1:
            return group.name;
        case 2:
            return group.amount;
        case 3:
            return group.items;
        default:
            break;
        }
        if (subItems && column == 4) {
            return group.subItems;
        }
        return column == discountColumn ? group.discount : group.cost;
    };
    *rows = QSqlQuery(new StoredResult(db.driver(), columns, int(rowGroup->size()), cell));
    error->clear();
    return true;
}
