/*
 * Shows a long table by keeping one SELECT text with its bound values and reading windows of it on
 * demand. select() builds the text, reads the first window and settles the row count. After that
 * data() asks stored(), which takes the cell from the cached window or has readPage() fetch that
 * window first. Cached windows are keyed by row number divided by PAGE_ROWS, so they are valid
 * only for the statement that produced them and are dropped whenever the rows are selected again.
 */
#include "WindowedTableModel.h"

#include "CDBManager.h"
#include "DatabaseSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

WindowedTableModel::WindowedTableModel(QObject* parent, QSqlDatabase db) : CheckedRelationalModel(parent, db)
{
    // Read by a sorting proxy: the rows are ordered here, not by the proxy.
    setProperty("sortsInStatement", true);
}

void WindowedTableModel::setBoundFilter(const QString& filter, const QVariantList& values)
{
    // The values are stored first because setFilter() can re-run select() on a filled model, and
    // that select must bind the new values.
    filterValues = values;
    setFilter(filter);
}

bool WindowedTableModel::select()
{
    if (!prepareSelect()) {
        return false;
    }
    const QString all = selectStatement();
    if (all.isEmpty()) {
        return false;
    }
    QVector<Row> first;
    // Must be set before readPage(), which appends its LIMIT to this text.
    statement = all;
    bool ok = readPage(0, &first);
    int count = first.size();
    // A first window that is not full is the whole list: 40 rows read means a count of 40 without
    // a second statement.
    if (ok && count == PAGE_ROWS) {
        // More than one window: the count, without the ordering it does not need.
        QString unordered = all;
        const QString order = orderByClause();
        // The ordering is cut only where it is the exact tail of the text; otherwise the count
        // runs over the statement as it is.
        if (!order.isEmpty() && unordered.endsWith(order)) {
            unordered.chop(order.size());
        }
        QSqlQuery query(database());
        query.setForwardOnly(true);
        // MySQL demands a name for a subquery in FROM. The filter's placeholders are still inside,
        // so the same values are bound.
        ok = DatabaseSupport::execBound(query, QStringLiteral("SELECT COUNT(*) FROM (%1) counted").arg(unordered),
                                        filterValues)
             && query.next();
        if (ok) {
            count = query.value(0).toInt();
            query.finish();
        } else {
            setLastError(query.lastError());
        }
    }
    // Windows and count change inside one reset, so a view never pairs old windows with a new
    // count. After a failed read the list is empty.
    beginResetModel();
    pages.clear();
    rows = ok ? count : 0;
    if (ok) {
        pages.insert(0, first);
        setLastError(QSqlError());
    }
    endResetModel();
    return selected(ok);
}

void WindowedTableModel::sort(int column, Qt::SortOrder order)
{
    setSort(column, order);
    select();
}

bool WindowedTableModel::readPage(int page, QVector<Row>* read) const
{
    auto* self = const_cast<WindowedTableModel*>(this);
    // A window read while scrolling after an idle spell passes the open check too.
    const QSqlDatabase db = CDBManager::instance()->checked(database());
    if (!db.isOpen()) {
        self->setLastError(db.lastError());
        return false;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QVariantList values = filterValues;
    // Placeholders are filled by position, so these two follow the filter's values. Window 2 binds
    // 256 and 512.
    values << PAGE_ROWS << page * PAGE_ROWS;
    if (!DatabaseSupport::execBound(query, statement + QStringLiteral(" LIMIT ? OFFSET ?"), values)) {
        self->setLastError(query.lastError());
        return false;
    }
    const int columns = query.record().count();
    while (query.next()) {
        Row row(columns);
        for (int c = 0; c < columns; ++c) {
            row[c] = query.value(c);
        }
        read->append(row);
    }
    return true;
}

QVariant WindowedTableModel::stored(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rows) {
        return QVariant();
    }
    // Row 600 lies in window 2 (600 / 256) at offset 88 (600 - 512).
    const int page = index.row() / PAGE_ROWS;
    auto found = pages.find(page);
    if (found == pages.end()) {
        QVector<Row> read;
        if (!readPage(page, &read)) {
            // Not kept: the page is read again when shown, the list at its next use.
            const_cast<WindowedTableModel*>(this)->markStale();
            return QVariant();
        }
        found = pages.insert(page, read);
    }
    const int offset = index.row() % PAGE_ROWS;
    // A window can hold fewer rows than counted if rows were deleted since select(); such cells
    // read as empty.
    if (offset >= found->size() || index.column() >= found->at(offset).size()) {
        return QVariant();
    }
    return found->at(offset).at(index.column());
}

QVariant WindowedTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return QVariant();
    }
    return stored(index);
}

int WindowedTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows;
}

bool WindowedTableModel::canFetchMore(const QModelIndex&) const
{
    // rowCount() already reports the full length, so the base class must not add rows in steps of
    // its own.
    return false;
}

void WindowedTableModel::fetchMore(const QModelIndex&) {}

void WindowedTableModel::clear()
{
    beginResetModel();
    pages.clear();
    rows = 0;
    statement.clear();
    endResetModel();
    CheckedRelationalModel::clear();
}
