#pragma once

#include <QVariant>

class QLocale;

// Cell texts of the report viewer's results table by report type and column:
// money, whole numbers and dates for the display role, the matching sort keys
// for the edit role; everything else keeps the stored value.
namespace ReportCellFormat {

QVariant format(const QVariant& stored, int role, int type, int column, bool subItems, int decimals,
                const QLocale& locale);

}
