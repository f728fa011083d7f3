#pragma once

#include <QString>

class QLocale;
class QSqlRecord;

// The texts a printed sale shows for one cart line (a tbl_22 record).
namespace SaleLineText {

struct Quantity
{
    QString number;       // fixed-point in the locale
    QString unitName;     // the unit to append, empty when units are not printed
    bool subUnitsOnly = false;
    QString itemsPerUnit; // the sub-units per unit as printed after a price
};

// QUANTITY 0 is a line in sub-units only: SUB_ITEMS with no decimals.
// Otherwise QUANTITY + SUB_ITEMS / ITEMS_PER_UNIT with as many decimals as
// ITEMS_PER_UNIT has characters (at most 3; none without sub-units). Items
// per unit below 1 count as 1.
Quantity quantity(const QSqlRecord& line, const QLocale& locale);

// SALE_PRICE, with tax unless prices are shown without it; "/" and the items
// per unit follow for a line in sub-units only.
QString unitPrice(const QSqlRecord& line, const QLocale& locale, bool taxExclusive, int decimals,
                  const Quantity& quantity);

// SUB_TOTAL, with SUB_TAX added unless prices are shown without tax.
double lineTotal(const QSqlRecord& line, bool taxExclusive);

}
