/*
 * Turns a stored report value into what a table cell shows or sorts by. The report type, the
 * column and the sub-items setting first select a kind of cell, and the kind and the role then
 * decide the conversion. Roles other than display and edit get the stored value back.
 */
#include "ReportCellFormat.h"

#include "CAppContext.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace {

enum class CellKind { Stored, Money, Whole, Date };

bool inList(int column, std::initializer_list<int> columns)
{
    for (int c : columns) {
        if (c == column) {
            return true;
        }
    }
    return false;
}

// The column numbers must follow the column order of the report statements. In types 4 to 7
// sub-items add a whole number at column 4, which moves the last two money columns from 4 and 5 to
// 5 and 6. Type 8 has no name column, so its figures start one column earlier.
CellKind kindOf(int type, int column, bool subItems)
{
    switch (type) {
    case 0:
        return column == 2 ? CellKind::Whole : CellKind::Stored;
    case 1:
        return column == 3 ? CellKind::Whole : CellKind::Stored;
    case 2:
        if (inList(column, {3, 4, 5})) {
            return CellKind::Money;
        }
        return column == 2 ? CellKind::Whole : CellKind::Stored;
    case 3:
        return column == 1 ? CellKind::Money : CellKind::Stored;
    case 4:
    case 5:
    case 6:
    case 7:
        if (column == 0) {
            return CellKind::Date;
        }
        if (subItems) {
            return inList(column, {2, 5, 6}) ? CellKind::Money
                                             : (inList(column, {3, 4}) ? CellKind::Whole : CellKind::Stored);
        }
        return inList(column, {2, 4, 5}) ? CellKind::Money : (column == 3 ? CellKind::Whole : CellKind::Stored);
    case 8:
        if (column == 0) {
            return CellKind::Date;
        }
        if (subItems) {
            return inList(column, {1, 4, 5}) ? CellKind::Money
                                             : (inList(column, {2, 3}) ? CellKind::Whole : CellKind::Stored);
        }
        return inList(column, {1, 3, 4}) ? CellKind::Money : (column == 2 ? CellKind::Whole : CellKind::Stored);
    default:
        return CellKind::Stored;
    }
}

}

QVariant ReportCellFormat::format(const QVariant& stored, int role, int type, int column, bool subItems,
                                  int decimals, const QLocale& locale)
{
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return stored;
    }
    const bool display = role == Qt::DisplayRole;
    switch (kindOf(type, column, subItems)) {
    // The edit role keeps the plain number so that sorting goes by size: as text, "10.00" would
    // come before "9.00".
    case CellKind::Money: {
        const double value = stored.toDouble();
        return display ? QVariant(locale.toString(value, 'f', decimals)) : QVariant(value);
    }
    // A decimal text such as "12.50" gives 0 as an integer, so it is read as a double and cut to
    // 12. A real 0 passes through both ways unchanged.
    case CellKind::Whole: {
        const qlonglong value = stored.toLongLong() != 0 ? stored.toLongLong()
                                                          : static_cast<qlonglong>(stored.toDouble());
        return display ? QVariant(locale.toString(value)) : QVariant(value);
    }
    // The first ten characters leave out a time of day: "2024-03-05T10:20:00" is read as
    // "2024-03-05". An empty or unreadable date gives an empty text.
    case CellKind::Date: {
        const QDate date = QDate::fromString(stored.toString().left(10), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid()) {
            return QString();
        }
        return date.toString(CAppContext::instance()->dateFormat());
    }
    case CellKind::Stored:
        break;
    }
    return stored;
}
