/*
 * Formats cells as they are read: the raw query value goes through ReportCellFormat with the
 * current reportType, the column, and the decimal places and locale copied at construction.
 */
#include "ReportVeiwerModel.h"

#include "CAppContext.h"
#include "ReportCellFormat.h"
#include "ReportType.h"

#include <QSettings>

ReportVeiwerModel::ReportVeiwerModel(QObject* parent)
    : CheckedQueryModel(parent)
    , decimalPlaces(appSettings()->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt())
    , locale(*CAppContext::instance()->locale)
{
}

QVariant ReportVeiwerModel::data(const QModelIndex& index, int role) const
{
    return ReportCellFormat::format(QSqlQueryModel::data(index, role), role, reportType, index.column(), false,
                                    decimalPlaces, locale);
}
