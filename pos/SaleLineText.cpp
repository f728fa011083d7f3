/*
 * Turns the stored values of one cart line into the quantity, price and total that a printed sale
 * shows. The result of quantity is passed on to unitPrice for the same line, since it tells
 * whether the price needs the items per unit behind it.
 */
#include "SaleLineText.h"

#include <QLocale>
#include <QSqlRecord>
#include <QVariant>
#include <QLatin1Char>

namespace SaleLineText {

Quantity quantity(const QSqlRecord& line, const QLocale& locale)
{
    Quantity q;
    const QString quantityText = line.value(QStringLiteral("QUANTITY")).toString();
    const QString subItemsText = line.value(QStringLiteral("SUB_ITEMS")).toString();
    QString perUnitText = line.value(QStringLiteral("ITEMS_PER_UNIT")).toString();
    // Empty or non-numeric text reads as 0 and becomes 1 too, which keeps the division below from
    // dividing by zero.
    if (perUnitText.toDouble() < 1) {
        perUnitText = QStringLiteral("1");
    }
    q.itemsPerUnit = perUnitText;
    double number = 0;
    int decimals = 0;
    if (line.value(QStringLiteral("QUANTITY")).toInt() == 0) {
        q.subUnitsOnly = true;
        number = subItemsText.toDouble();
    } else {
        // 2 units and 3 sub-items at 12 per unit give 2 + 3/12 = 2.25; "12" has two characters, so
        // "2.25" is printed.
        number = quantityText.toDouble() + subItemsText.toDouble() / perUnitText.toDouble();
        decimals = line.value(QStringLiteral("SUB_ITEMS")).toInt() == 0 ? 0 : qMin(perUnitText.size(), 3);
    }
    q.number = locale.toString(number, 'f', decimals);
    if (line.value(QStringLiteral("PRINT_UNIT_NAME")).toInt() == 1) {
        q.unitName = line.value(q.subUnitsOnly ? QStringLiteral("SUB_UNIT_NAME") : QStringLiteral("UNIT_NAME")).toString();
    }
    return q;
}

QString unitPrice(const QSqlRecord& line, const QLocale& locale, bool taxExclusive, int decimals,
                  const Quantity& quantity)
{
    double price = line.value(QStringLiteral("SALE_PRICE")).toDouble();
    if (!taxExclusive) {
        // A price of 10 at 8 percent becomes 10.8; with two decimals and sub-units only at 12 per
        // unit the text is "10.80/12".
        price *= line.value(QStringLiteral("TAX_RATE")).toDouble() / 100.0 + 1.0;
    }
    QString text = locale.toString(price, 'f', decimals);
    if (quantity.subUnitsOnly) {
        text += QLatin1Char('/') + quantity.itemsPerUnit;
    }
    return text;
}

double lineTotal(const QSqlRecord& line, bool taxExclusive)
{
    // Taken from the stored sums, not from the rounded unit price.
    const double total = line.value(QStringLiteral("SUB_TOTAL")).toDouble();
    return taxExclusive ? total : total + line.value(QStringLiteral("SUB_TAX")).toDouble();
}

}
