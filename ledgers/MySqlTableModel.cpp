/*
 * Lists expenses joined with their categories and formats them for display. setConditions only
 * stores the conditions; the rows change when select builds the statement, runs it and hands the
 * result to the base model. The view then asks data for each cell, which returns formatted text
 * for display and plain values for editing and sorting.
 */
#include "MySqlTableModel.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "DatabaseSupport.h"
#include "SqlLike.h"

#include <QDate>
#include <QLocale>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

// The number of decimals is read once, so a changed setting shows only in a model created
// afterwards.
MySqlTableModel::MySqlTableModel(QObject* parent, QSqlDatabase db)
    : CheckedQueryModel(parent)
    , db(db)
    , locale(*CAppContext::instance()->locale)
    , decimals(CAppContext::instance()->settings->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt())
{
}

void MySqlTableModel::setConditions(const QString& descriptionText, const QString& categoryText, const QDate& date)
{
    description = descriptionText;
    category = categoryText;
    day = date;
}

bool MySqlTableModel::select()
{
    QString sql = QStringLiteral("SELECT e.ID, c.NAME, e.DATED, e.AMOUNT, e.DESCRIPTION FROM tbl_17 e "
                                 "INNER JOIN tbl_16 c ON e.CATEGORY_ID = c.ID");
    QStringList conditions;
    // Conditions and values grow in step, because the placeholders are bound by position. With a
    // description and a day but no category, the first ? gets the description pattern and the
    // second the day.
    QVariantList values;
    if (!description.isEmpty()) {
        conditions << QStringLiteral("e.DESCRIPTION LIKE ?") + SqlLike::escapeClause();
        values << SqlLike::contains(description);
    }
    if (!category.isEmpty()) {
        conditions << QStringLiteral("c.NAME LIKE ?") + SqlLike::escapeClause();
        values << SqlLike::contains(category);
    }
    if (day.isValid()) {
        // Both sides are cut to the date, so an expense stored with a time of day still matches
        // its day.
        conditions << QStringLiteral("date(e.DATED) = date(?)");
        values << day.toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (!conditions.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }
    QSqlQuery query(CDBManager::instance()->checked(db));
    bool done = query.prepare(sql);
    if (done) {
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        done = query.exec();
    }
    if (!done) {
        DatabaseSupport::logSqlError(query.lastError());
        // Emptied so that rows of the previous conditions do not pass for the result of these.
        clear();
        return false;
    }
    setQuery(query);
    // The base model may load rows in batches; fetching them all makes sorting and row counts
    // cover the whole result.
    while (canFetchMore()) {
        fetchMore();
    }
    setHeaderData(1, Qt::Horizontal, tr("Category"));
    setHeaderData(2, Qt::Horizontal, tr("Dated"));
    setHeaderData(3, Qt::Horizontal, tr("AMOUNT"));
    setHeaderData(4, Qt::Horizontal, tr("DESCRIPTION"));
    return true;
}

QVariant MySqlTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) {
        return QVariant();
    }
    const QVariant value = QSqlQueryModel::data(index, role == Qt::EditRole ? Qt::DisplayRole : role);
    if (role == Qt::DisplayRole && index.column() == 2) {
        // The first ten characters drop a time of day: 2024-03-05 14:20:00 is read as 2024-03-05.
        // Text that is no such date gives an empty cell.
        return QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"))
            .toString(CAppContext::instance()->dateFormat());
    }
    if (index.column() == 3 && role == Qt::DisplayRole) {
        return locale.toString(value.toDouble(), 'f', decimals);
    }
    if (index.column() == 3 && role == Qt::EditRole) {
        // As numbers 9 sorts before 10; as text it would come after.
        return value.toDouble();
    }
    return QSqlQueryModel::data(index, role);
}
