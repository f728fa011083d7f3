#include "ProductDayGrouping.h"

#include "GroupedRowsResult.h"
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
#include <QVector>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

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
// collation compares it. The keys lie one after the other in one buffer;
// the table holds group numbers + 1 (0 is a free slot).
class GroupIndex
{
public:
    explicit GroupIndex(int expected)
    {
        int size = 1024;
        while (size < expected * 2) {
            size *= 2;
        }
        table.assign(size_t(size), 0);
        keys.reserve(expected * 24);
        starts.reserve(expected + 1);
        starts.push_back(0);
    }

    // The group of `key`, or -1 after adding it as group `next`.
    int find(const char* key, int length, int next)
    {
        const size_t mask = table.size() - 1;
        size_t slot = qHashBits(key, size_t(length)) & mask;
        while (int entry = table[slot]) {
            const int group = entry - 1;
            const int start = starts[group];
            if (starts[group + 1] - start == length && std::memcmp(keys.data() + start, key, size_t(length)) == 0) {
                return group;
            }
            slot = (slot + 1) & mask;
        }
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
    query.finish();

    bool ok = query.prepare(ReportQueries::productLines(returned, subItems));
    for (auto it = bindings.cbegin(); ok && it != bindings.cend(); ++it) {
        query.bindValue(it.key(), it.value());
    }
    if (!ok || !query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    const int expected = std::max(query.size(), 0);
    const int next = subItems ? 6 : 5;
    std::vector<Group> groups;
    groups.reserve(size_t(expected));
    GroupIndex index(expected);
    QByteArray key;
    while (query.next()) {
        const QDate day = query.value(0).toDate();
        const QVariant weights = query.value(1);
        const qint64 dayNumber = day.toJulianDay();
        key.resize(0);
        key.append(reinterpret_cast<const char*>(&dayNumber), sizeof dayNumber);
        if (weights.isNull()) {
            // A missing name is a group of its own.
            key.append('\0');
        } else {
            const QByteArray bytes = weights.toByteArray();
            int length = bytes.size();
            while (!blank.isEmpty() && length >= blank.size()
                   && std::memcmp(bytes.constData() + length - blank.size(), blank.constData(), size_t(blank.size()))
                          == 0) {
                length -= blank.size();
            }
            key.append('\1');
            key.append(bytes.constData(), length);
        }
        int group = index.find(key.constData(), key.size(), int(groups.size()));
        if (group < 0) {
            group = int(groups.size());
            Group added;
            added.day = day;
            added.name = query.value(2).toString();
            groups.push_back(added);
        }
        Group& sum = groups[size_t(group)];
        sum.amount += query.value(3).toDouble();
        sum.items += query.value(4).toLongLong();
        if (subItems) {
            sum.subItems += query.value(5).toLongLong();
        }
        sum.discount += query.value(next).toDouble();
        sum.cost += query.value(next + 1).toDouble();
    }
    if (query.lastError().isValid()) {
        *error = query.lastError().text();
        return false;
    }
    query.finish();

    // Largest amount first, as ORDER BY SUM(...) DESC.
    std::vector<int> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&groups](int a, int b) { return groups[size_t(a)].amount > groups[size_t(b)].amount; });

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
    QVector<QVariant> cells;
    cells.reserve(int(groups.size()) * captions.size());
    for (int i : order) {
        const Group& group = groups[size_t(i)];
        cells << group.day << group.name << group.amount << group.items;
        if (subItems) {
            cells << group.subItems;
        }
        cells << group.discount << group.cost;
    }
    *rows = QSqlQuery(new GroupedRowsResult(db.driver(), columns, std::move(cells)));
    error->clear();
    return true;
}
