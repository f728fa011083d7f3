// The two purchase-order templates, from one table: the template with tax
// adds the sub-total and tax rows to the summary. Every field fits its band,
// and the summary with the notes stays on the paper below a full page of lines.

#include "TemplateFields.h"

#include <QByteArray>
#include <QLatin1Char>
#include <QLatin1String>
#include <QString>
#include <QVector>

#include <cstdio>

using namespace TemplateFields;

namespace {

// Bands, in template units: each holds its fields whole.
const int PO_TITLE_HEIGHT = 210;
const int PO_HEADER_HEIGHT = 48;
const int PO_RECORD_HEIGHT = 25;
const int PO_SUMMARY_HEIGHT = 96;
const int ROW = 24;

// The table: a field's band, name, place and style. `heading` cells are
// framed captions on the tinted fill, `value` cells framed on white.
enum Kind { Text, Bold, Heading, Value, Line };

struct Entry
{
    Band band;
    const char* name;
    int left, top, width, height;
    Kind kind;
    int fontSize;
    const char* align; // null: left
    bool taxOnly;
};

// Columns of the header's second row and of the lines, left to right.
const int COLUMN_WIDTHS[] = {100, 150, 225, 100, 100};
const int TABLE_WIDTH = 675;
const int TABLE_LEFT = (PRINTABLE_WIDTH - TABLE_WIDTH) / 2;
int columnLeft(int column)
{
    int x = TABLE_LEFT;
    for (int i = 0; i < column; ++i) {
        x += COLUMN_WIDTHS[i];
    }
    return x;
}

QVector<Entry> table()
{
    const int L = TABLE_LEFT;
    const int c3 = columnLeft(3), c4 = columnLeft(4);
    return {
        // Title: logo (added below), title, company block, date, vendor and ship-to columns.
        {Title, "po_title", 130, 0, 550, 50, Bold, 30, "hRight", false},
        {Title, "company_name", 0, 84, 300, 16, Bold, 10, nullptr, false},
        {Title, "company_address", 0, 100, 300, 40, Bold, 8, nullptr, false},
        {Title, "company_contact", 0, 140, 300, 14, Bold, 8, nullptr, false},
        {Title, "add_line_1", 0, 154, 300, 14, Bold, 8, nullptr, false},
        {Title, "add_line_2", 0, 168, 300, 14, Bold, 8, nullptr, false},
        {Title, "[Sent_D_H] : [date]", 130, 54, 550, 16, Bold, 8, "hRight", false},
        {Title, "Vendor", 310, 84, 180, 16, Bold, 8, nullptr, false},
        {Title, "Ship_To", 500, 84, 180, 16, Bold, 8, nullptr, false},
        {Title, "vendor_name", 310, 100, 180, 14, Text, 8, nullptr, false},
        {Title, "ship_name", 500, 100, 180, 14, Text, 8, nullptr, false},
        {Title, "vendor_address", 310, 114, 180, 40, Text, 8, nullptr, false},
        {Title, "ship_address", 500, 114, 180, 40, Text, 8, nullptr, false},
        {Title, "vendor_contact", 310, 154, 180, 14, Text, 8, nullptr, false},
        {Title, "ship_contact", 500, 154, 180, 14, Text, 8, nullptr, false},
        {Title, "empty", 0, 182, PRINTABLE_WIDTH, 14, Text, 8, nullptr, false},
        {Title, "report_message", 0, 196, PRINTABLE_WIDTH, 14, Text, 8, nullptr, false},
        // Header: the order's delivery, carrier and number; then the column headings.
        {Header, "Delivery_D_H", L, 0, 100, ROW, Heading, 8, nullptr, false},
        {Header, "deliver_date", L + 100, 0, 150, ROW, Value, 8, nullptr, false},
        {Header, "Ship_Via_H", L + 250, 0, 110, ROW, Heading, 8, nullptr, false},
        {Header, "ship_via", L + 360, 0, 115, ROW, Value, 8, nullptr, false},
        {Header, "PO_Number", L + 475, 0, 100, ROW, Heading, 8, nullptr, false},
        {Header, "porder", L + 575, 0, 100, ROW, Value, 8, nullptr, false},
        {Header, "Qunatity", columnLeft(0), ROW, 100, ROW, Heading, 8, nullptr, false},
        {Header, "Product_Code", columnLeft(1), ROW, 150, ROW, Heading, 8, nullptr, false},
        {Header, "Name_H", columnLeft(2), ROW, 225, ROW, Heading, 8, nullptr, false},
        {Header, "Unit_Price_H", c3, ROW, 100, ROW, Heading, 8, nullptr, false},
        {Header, "Line_Total", c4, ROW, 100, ROW, Heading, 8, nullptr, false},
        // One line of the order.
        {Record, "Qty", columnLeft(0), 0, 100, PO_RECORD_HEIGHT, Line, 7, nullptr, false},
        {Record, "Code", columnLeft(1), 0, 150, PO_RECORD_HEIGHT, Line, 7, nullptr, false},
        {Record, "Name", columnLeft(2), 0, 225, PO_RECORD_HEIGHT, Line, 7, nullptr, false},
        {Record, "UnitPrice", c3, 0, 100, PO_RECORD_HEIGHT, Line, 7, nullptr, false},
        {Record, "LineTotal", c4, 0, 100, PO_RECORD_HEIGHT, Line, 7, nullptr, false},
        // Summary: totals under the last two columns, notes at the left.
        {Summary, "Sub_Total_H", c3, 0, 100, 25, Heading, 8, nullptr, true},
        {Summary, "sub_total", c4, 0, 100, 25, Value, 8, nullptr, true},
        {Summary, "Tax_Name", c3, 25, 100, 25, Heading, 8, nullptr, true},
        {Summary, "tax", c4, 25, 100, 25, Value, 8, nullptr, true},
        {Summary, "Total_H", c3, 50, 100, 25, Heading, 8, nullptr, false},
        {Summary, "total", c4, 50, 100, 25, Value, 8, nullptr, false},
        {Summary, "Notes_H", 0, 0, 460, 16, Bold, 8, nullptr, false},
        {Summary, "notes", 0, 16, 460, 80, Text, 8, nullptr, false},
    };
}

QVector<Field> fieldsOf(bool tax)
{
    QVector<Field> fields{logo()};
    for (const Entry& e : table()) {
        if (e.taxOnly && !tax) {
            continue;
        }
        const QString name = QLatin1String(e.name);
        const QString value = name.contains(QLatin1Char('[')) ? name : param(name);
        // Without tax the total takes the first row.
        const int top = !tax && e.band == Summary && (name == "Total_H" || name == "total") ? 0 : e.top;
        Field f = e.kind == Heading || e.kind == Value || e.kind == Line
                      ? cell(e.band, value, e.left, top, e.width, e.height, e.kind == Heading)
                      : label(e.band, value, e.left, top, e.width, e.height);
        f.bold = e.kind == Bold || e.kind == Heading || (e.kind == Value && e.band == Header);
        f.fontSize = e.fontSize;
        if (e.align) {
            f.alignH = QLatin1String(e.align);
        }
        fields << f;
    }
    return fields;
}

// Every field inside the printable width and its band; the summary, started
// as low as the engine allows after a full page of lines, stays on the page.
bool checkPurchaseLayout(const QString& name, const QVector<Field>& fields, QString* why)
{
    const int heights[] = {PO_TITLE_HEIGHT, PO_HEADER_HEIGHT, PO_RECORD_HEIGHT, PO_SUMMARY_HEIGHT};
    int summaryBottom = 0;
    for (const Field& f : fields) {
        if (!f.image && (f.left < 0 || f.left + f.width > PRINTABLE_WIDTH)) {
            *why = name + ": " + f.value + " is wider than the page";
            return false;
        }
        if (f.top < 0 || bottomOf(f) > heights[f.band]) {
            *why = name + ": " + f.value + " does not fit its band";
            return false;
        }
        if (f.band == Summary) {
            summaryBottom = qMax(summaryBottom, bottomOf(f));
        }
    }
    const int lowestSummary = PRINTABLE_HEIGHT - 2 * PO_SUMMARY_HEIGHT;
    if (PO_TITLE_HEIGHT + PO_HEADER_HEIGHT + PO_RECORD_HEIGHT > PRINTABLE_HEIGHT) {
        *why = name + ": the first page holds no line";
        return false;
    }
    if (lowestSummary + summaryBottom > PRINTABLE_HEIGHT) {
        *why = name + ": the summary leaves the page";
        return false;
    }
    return true;
}

}

bool writePurchaseOrderTemplates(const QString& folder)
{
    const struct { const char* name; bool tax; } variants[] = {{"purchase_order", true},
                                                              {"purchase_order_no_tax", false}};
    for (const auto& v : variants) {
        const QVector<Field> fields = fieldsOf(v.tax);
        QString why;
        if (!checkPurchaseLayout(QLatin1String(v.name), fields, &why)) {
            std::fprintf(stderr, "refused: %s\n", qPrintable(why));
            return false;
        }
        const QByteArray text =
            reportXml({PO_TITLE_HEIGHT, PO_HEADER_HEIGHT, PO_RECORD_HEIGHT, PO_SUMMARY_HEIGHT}, fields);
        if (!writeTemplate(folder, QLatin1String(v.name), text)) {
            return false;
        }
    }
    return true;
}
