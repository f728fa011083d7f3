/*
 * Takes the same path as the model without sub-units, but passes true for the sub-unit flag.
 * reportType is read on each call, so changing it alters how rows already loaded are shown.
 */
#include "ReportVeiwerModelSubItems.h"

#include "CAppContext.h"
#include "ReportCellFormat.h"
#include "ReportType.h"

#include <QSettings>

ReportVeiwerModelSubItems::ReportVeiwerModelSubItems(QObject* parent)
    : CheckedQueryModel(parent)
    , decimalPlaces(appSettings()->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt())
    , locale(*CAppContext::instance()->locale)
{
}

QVariant ReportVeiwerModelSubItems::data(const QModelIndex& index, int role) const
{
    return ReportCellFormat::format(QSqlQueryModel::data(index, role), role, reportType, index.column(), true,
                                    decimalPlaces, locale);
}
