#pragma once

#include <QString>
#include <QStringList>

// Statements of the report viewer's views. Values enter as named
// placeholders: sales ":start"/":end" (period texts), day-based views
// ":d1"/":d2" ("yyyy-MM-dd"), the time log ":t1"/":t2", a chosen user ":user".
namespace ReportQueries {

// Sales (returned false) or returns grouped for reportType 4 to 8; `half` 1
// keeps the lines before ":split" (a period text), 2 those from it on, 0 all.
QString grouped(int type, bool returned, bool subItems, int half = 0);
// The column captions of grouped(), in their order.
QStringList groupedCaptions(int type, bool returned, bool subItems);
// MySQL: the period's sale lines one by one for the product grouping: a key
// of the day ("yyyy-MM-dd") and the name's collation weights ("1" and the
// weights, "0" for no name), the name, then the amounts of grouped(4, ...).
// `half` as for grouped().
QString productLines(bool returned, bool subItems, int half);
// MySQL: the collation weights of one blank in the sale lines' name column.
QString spaceWeight();
QString adjustments();
QString receivedExact();
QString receivedWithChange();

QString expenseTotal();
// 0 individual, 1 by category, 2 by date; `dateTerm` is the context's date select term.
QString expenses(int view, const QString& dateTerm);

QString workHours(bool network, bool forUser);
QString timeLog(bool forUser);

// The stock count and value, overall or for the category ":category".
QString stockCount(bool forCategory);
QString stockValue(bool forCategory);

QString addPurchaseOrderLine();

}
