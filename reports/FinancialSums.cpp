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

QString sumsMoney(const QVariant& value, int decimals)
{
    const QLocale locale = CAppContext::instance()->locale ? *CAppContext::instance()->locale : QLocale();
    return locale.toString(CAppContext::roundNearest(value.toDouble(), decimals), 'f', decimals);
}

QString sumsCount(const QVariant& value)
{
    const QLocale locale = CAppContext::instance()->locale ? *CAppContext::instance()->locale : QLocale();
    return locale.toString(static_cast<qlonglong>(std::llround(value.toDouble())));
}

}

FinancialSums FinancialSums::read(bool returned, const ReportPeriod& period, int finalAmountPrecision,
                                  int decimalPlaces, QString* error)
{
    QVariant values[5];
    QSqlQuery query(*CDBManager::instance()->salesDatabase());
    bool ok = query.prepare(ReportStatements::salesSums(returned));
    if (ok) {
        query.bindValue(QStringLiteral(":start"), period.startText());
        query.bindValue(QStringLiteral(":end"), period.endText());
        ok = query.exec();
    }
    FinancialSums sums;
    if (!ok) {
        if (error) {
            *error = query.lastError().text();
        }
        sums.total = sums.discount = sums.purchaseCost = sums.tax = sums.items = notAvailable();
        return sums;
    }
    if (query.next()) {
        for (int i = 0; i < 5; ++i) {
            values[i] = query.value(i);
        }
    }
    sums.total = sumsMoney(values[0], finalAmountPrecision);
    sums.discount = sumsMoney(values[1], decimalPlaces);
    sums.purchaseCost = sumsMoney(values[2], decimalPlaces);
    sums.tax = sumsMoney(values[3], decimalPlaces);
    sums.items = sumsCount(values[4]);
    return sums;
}

QString FinancialSums::notAvailable()
{
    return QCoreApplication::translate("ReportViewer", "NOT AVAILABLE");
}
