/*
 * Turns one query on the sales database into display texts for sales and returns. The read
 * collects five sums for each kind in an array, and shown formats them in that fixed order. A
 * failed query puts the "NOT AVAILABLE" text in the fields instead of zeros that would look like
 * real figures.
 */
#include "FinancialSums.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "ReportPeriod.h"
#include "ReportStatements.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace {

// Rounded first, then printed with the same decimals: 1234.567 at 2 reads 1,234.57 in a US English
// locale. A null value converts to 0.
QString sumsMoney(const QVariant& value, int decimals)
{
    const QLocale locale = CAppContext::instance()->locale ? *CAppContext::instance()->locale : QLocale();
    return locale.toString(CAppContext::roundNearest(value.toDouble(), decimals), 'f', decimals);
}

QString sumsCount(const QVariant& value)
{
    const QLocale locale = CAppContext::instance()->locale ? *CAppContext::instance()->locale : QLocale();
    // Rounds to whole units, halves away from zero: 2.5 shows as 3.
    return locale.toString(static_cast<qlonglong>(std::llround(value.toDouble())));
}

}

namespace {

// The indexes follow the statement's columns after the kind; only the total uses
// finalAmountPrecision.
FinancialSums shown(const QVariant* values, int finalAmountPrecision, int decimalPlaces)
{
    FinancialSums sums;
    sums.total = sumsMoney(values[0], finalAmountPrecision);
    sums.discount = sumsMoney(values[1], decimalPlaces);
    sums.purchaseCost = sumsMoney(values[2], decimalPlaces);
    sums.tax = sumsMoney(values[3], decimalPlaces);
    sums.items = sumsCount(values[4]);
    return sums;
}

}

void FinancialSums::read(const ReportPeriod& period, int finalAmountPrecision, int decimalPlaces,
                         FinancialSums* sales, FinancialSums* returns, QString* error)
{
    QSqlQuery query(*CDBManager::instance()->salesDatabase());
    bool ok = query.prepare(ReportStatements::salesSums());
    if (ok) {
        query.bindValue(QStringLiteral(":start"), period.startText());
        query.bindValue(QStringLiteral(":end"), period.endText());
        ok = query.exec();
    }
    if (!ok) {
        if (error) {
            *error = query.lastError().text();
        }
        FinancialSums missing;
        missing.total = missing.discount = missing.purchaseCost = missing.tax = missing.items = notAvailable();
        *sales = *returns = missing;
        return;
    }
    // A kind without lines has no row: its sums show as 0.
    QVariant values[2][5];
    while (query.next()) {
        // Column 0 is the kind, 1 for returns and otherwise sales, so the sums start at column 1.
        const int kind = query.value(0).toInt() == 1 ? 1 : 0;
        for (int i = 0; i < 5; ++i) {
            values[kind][i] = query.value(i + 1);
        }
    }
    *sales = shown(values[0], finalAmountPrecision, decimalPlaces);
    *returns = shown(values[1], finalAmountPrecision, decimalPlaces);
}

QString FinancialSums::notAvailable()
{
    return QCoreApplication::translate("ReportViewer", "NOT AVAILABLE");
}
