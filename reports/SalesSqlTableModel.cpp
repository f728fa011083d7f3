/*
 * Turns the raw cells of the sales table into what the list shows, sorts by and colours. A view's
 * request enters through data, which first asks the base model and then reworks the answer by role
 * and column. Money goes to the money formatter, the other formatted columns go through text, and
 * the two coloured columns go through decoration. The decimals and the locale are read once in the
 * constructor, so a model already built keeps the old ones after a settings change.
 */
#include "SalesSqlTableModel.h"

#include "CAppContext.h"
#include "SalesCellText.h"

#include <QColor>
#include <QDate>
#include <QSettings>
#include <QSqlQueryModel>
#include <QString>

namespace {

bool isSalesMoneyColumn(int column)
{
    switch (column) {
    case SalesSqlTableModel::GRAND_TOTAL:
    case SalesSqlTableModel::PAID:
    case SalesSqlTableModel::AMOUNT_DUE:
    case SalesSqlTableModel::TOTAL_TAX:
    case SalesSqlTableModel::TOTAL_DISCOUNT:
    case SalesSqlTableModel::TOTAL_ADJUSTMENT:
        return true;
    default:
        return false;
    }
}

// A sale still being rung up (or left open by a crash) has STATUS -1.
const int OPEN_SALE_STATUS = -1;
const int PAID_STATUS = 2;

}

SalesSqlTableModel::SalesSqlTableModel(QObject* parent, QSqlDatabase db)
    : WindowedTableModel(parent, db)
    , decimalPlaces(appSettings()->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt())
    , locale(CAppContext::instance()->locale ? *CAppContext::instance()->locale : QLocale())
{
}

// The invalid result is a signal to data: it then passes the base value on unchanged. A new
// formatted column therefore needs only a case here.
QVariant SalesSqlTableModel::text(int column, const QVariant& stored) const
{
    switch (column) {
    case TIME_STAMP:
    case LAST_MODIFIED:
        return SalesCellText::timeStamp(stored);
    case INVOICE_MODE:
        return stored.toInt() != 0 ? tr("INVOICE") : tr("RECEIPT");
    case STATUS:
        switch (stored.toInt()) {
        case OPEN_SALE_STATUS:
            return tr("OPEN");
        case 0:
            return tr("NOT PAID");
        case 1:
            return tr("PARTIALLY PAID");
        // Statuses other than -1, 0 and 1 read as PAID. A null status converts to 0 and reads as
        // NOT PAID.
        default:
            return tr("PAID");
        }
    case SENT_DATE:
    case DUE_DATE:
        return SalesCellText::date(stored);
    case SHIP_TO_CUSTOMER_ADDR:
        return stored.toInt() == 1 ? tr("YES") : tr("NO");
    default:
        return QVariant();
    }
}

QVariant SalesSqlTableModel::decoration(const QModelIndex& index, const QVariant& stored) const
{
    if (index.column() == STATUS) {
        switch (stored.toInt()) {
        case OPEN_SALE_STATUS:
            return QVariant();
        case 0:
            return QColor(Qt::red);
        case 1:
            return QColor(97, 173, 226);
        default:
            return QColor(Qt::green);
        }
    }
    if (index.column() == DUE_DATE) {
        const QDate due = SalesCellText::storedDate(stored);
        // The due date's colour depends on another cell of the same row, so the status is fetched
        // through the sibling index. A due date of yesterday is red with status 1 and uncoloured
        // with status 2; one of today is not yet overdue.
        const int status = WindowedTableModel::stored(index.sibling(index.row(), STATUS)).toInt();
        if (due.isValid() && due < QDate::currentDate() && status != PAID_STATUS) {
            return QColor(Qt::red);
        }
    }
    return QVariant();
}

QVariant SalesSqlTableModel::data(const QModelIndex& index, int role) const
{
    const QVariant value = WindowedTableModel::data(index, role);
    if (!index.isValid()) {
        return value;
    }
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        if (isSalesMoneyColumn(column)) {
            return SalesCellText::money(locale, value, decimalPlaces);
        }
        const QVariant shown = text(column, value);
        return shown.isValid() ? shown : value;
    }
    if (role == Qt::EditRole) {
        if (column == ID) {
            // Numbers keep the sort numeric: as texts, 10 would come before 9.
            return value.toLongLong();
        }
        if (isSalesMoneyColumn(column)) {
            return value.toDouble();
        }
        const QVariant shown = text(column, value);
        return shown.isValid() ? shown : value;
    }
    if (role == Qt::DecorationRole && (column == STATUS || column == DUE_DATE)) {
        // For this role the base answer is not the cell's content, so the stored value is read
        // separately.
        return decoration(index, stored(index));
    }
    return value;
}
