/*
 * Turns stored order values into what the table shows: words for the codes, amounts and times in
 * the application's format, and colours for the status, payment and delivery columns. It
 * recognises columns by their number in the PurchaseList query. The data method serves the view
 * and the sorting, while storedRecord bypasses it and gives code that edits or deletes orders the
 * values as read.
 */
#include "PurchaseModel.h"

#include "CAppContext.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSettings>
#include <QSqlRecord>
#include <QString>

namespace {

// Codes are the stored status numbers, which statusWord names in the same order. An unknown code
// gives an invalid colour.
QColor statusColour(int code)
{
    switch (code) {
    case 0:
        return QColor(Qt::red);
    case 1:
        return QColor(Qt::blue);
    case 2:
        return QColor(97, 173, 226);
    case 3:
        return QColor(Qt::green);
    case 4:
        return QColor(Qt::black);
    default:
        return QColor();
    }
}

QColor paymentColour(int code)
{
    switch (code) {
    case 0:
        return QColor(Qt::red);
    case 1:
        return QColor(97, 173, 226);
    case 2:
        return QColor(Qt::green);
    default:
        return QColor();
    }
}

// Subtotal, tax, total and paid amount in the list query.
bool isMoneyColumn(int column)
{
    return column == 6 || column == 7 || column == 8 || column == 17;
}

}

PurchaseModel::PurchaseModel(QObject* parent)
    : CheckedQueryModel(parent)
    , locale(*CAppContext::instance()->locale)
    , decimals(appSettings()->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt())
{
}

QString PurchaseModel::statusWord(int code) const
{
    switch (code) {
    case 0:
        return tr("DRAFT");
    case 1:
        return tr("SENT");
    case 2:
        return tr("PARTIALLY RECEIVED");
    case 3:
        return tr("RECEIVED");
    case 4:
        return tr("CLOSED");
    default:
        return QString();
    }
}

QString PurchaseModel::paymentWord(const QVariant& code) const
{
    switch (code.toInt()) {
    case 0:
        return tr("NOT PAID");
    case 1:
        return tr("PARTIALLY PAID");
    case 2:
        return tr("PAID");
    default:
        // An unknown code is shown as it is stored. NULL converts to 0 and so reads as NOT PAID.
        return code.toString();
    }
}

QString PurchaseModel::modifiedText(const QVariant& stored) const
{
    CAppContext* context = CAppContext::instance();
    // A stamp that arrives as text is parsed in the form expected for the database type, with a T
    // between date and time for type 2.
    const QString format = context->databaseType == 2 ? QStringLiteral("yyyy-MM-ddThh:mm:ss")
                                                       : QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QDateTime time = stored.type() == QVariant::DateTime ? stored.toDateTime()
                                                                : QDateTime::fromString(stored.toString(), format);
    // A stamp that could not be parsed gives an invalid time, which leaves the cell without a
    // date.
    return time.toString(context->dateFormat() + QLatin1Char(' ') + context->timeFormat());
}

QSqlRecord PurchaseModel::storedRecord(int row) const
{
    QSqlRecord stored = QSqlQueryModel::record();
    for (int column = 0; column < stored.count(); ++column) {
        // The qualified call skips this class's own data method, so status 1 stays 1 and does not
        // become SENT.
        stored.setValue(column, QSqlQueryModel::data(index(row, column), Qt::DisplayRole));
    }
    return stored;
}

QVariant PurchaseModel::data(const QModelIndex& index, int role) const
{
    const int column = index.column();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QVariant stored = QSqlQueryModel::data(index, Qt::DisplayRole);
        // The ID is made a number for sorting, so 10 comes after 9.
        if (column == 0 && role == Qt::EditRole) {
            return stored.toLongLong();
        }
        if (column == 2) {
            return statusWord(stored.toInt());
        }
        if (column == 16) {
            return paymentWord(stored);
        }
        if (column == 5) {
            return modifiedText(stored);
        }
        if (isMoneyColumn(column)) {
            // With two decimals and an English locale, 1234.5 is shown as 1,234.50, while sorting
            // gets the number 1234.5.
            return role == Qt::EditRole ? QVariant(stored.toDouble())
                                        : QVariant(locale.toString(stored.toDouble(), 'f', decimals));
        }
        return stored;
    }
    if (role == Qt::DecorationRole) {
        if (column == 2) {
            return statusColour(QSqlQueryModel::data(index, Qt::DisplayRole).toInt());
        }
        if (column == 16) {
            const QColor colour = paymentColour(QSqlQueryModel::data(index, Qt::DisplayRole).toInt());
            // An empty value for an unknown code means no decoration is drawn.
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        if (column == 4) {
            const int status = QSqlQueryModel::data(index.sibling(index.row(), 2), Qt::DisplayRole).toInt();
            // Only orders that are sent or partially received still wait for goods, so other
            // states get no overdue mark.
            if (status != 1 && status != 2) {
                return QVariant();
            }
            // The query delivers this date as text, so it is read back with the application's date
            // format. A delivery due today is not marked yet.
            const QDate due = QDate::fromString(QSqlQueryModel::data(index, Qt::DisplayRole).toString(),
                                                CAppContext::instance()->dateFormat());
            // An empty or unreadable date counts as overdue.
            if (!due.isValid() || due < QDate::currentDate()) {
                return QColor(Qt::red);
            }
            return QVariant();
        }
    }
    return QSqlQueryModel::data(index, role);
}
