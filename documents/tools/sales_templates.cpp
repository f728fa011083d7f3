// The sales templates: every one shares the page, the bands and the field
// style; the table says which fields each one has and where. A layout whose
// fields would leave the paper for a long sale is refused.

#include "TemplateFields.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdio>
#include <QByteArray>
#include <QLatin1Char>
#include <QLatin1String>
#include <QPair>

using namespace TemplateFields;

namespace {

// Bands, in template units (a quarter millimetre).
const int TITLE_HEIGHT = 145;
// Header cells run from D to D + 24 = 120, and checkLayout compares that with this height plus the
// records' top, 24 + 96 = 120. The two are exactly equal, so making the cells taller without
// raising this height gets every sales template refused.
const int HEADER_HEIGHT = 24;
// Also the height recordFields gives its cells. checkLayout refuses records whose fields span more
// than the band, because one record would then run into the next.
const int RECORD_HEIGHT = 25;
const int SUMMARY_HEIGHT = 61;

// How far the header, record and summary fields sit below their band's top:
// the title's content is taller than the title band.
const int D = 96;

// The first column shows a stock code (EAN-13) when the settings ask for it.
const int STOCK_CODE_DIGITS = 13;

// The width a field needs for `characters` digits at `fontSize` points in the
// narrowest rendering: PDF output adds 20 mm (80 units) to the left margin,
// which scales the page down; digits taken 0.64 em wide (the widest of the
// fonts the templates' font falls back to), plus the engine's text inset.
int digitsWidth(int characters, int fontSize)
{
    // An inch is 25.4 mm or 72 points and a millimetre is 4 units, so a point is about 1.41 units.
    // Thirteen digits at 7 points take 13 * 0.64 * 7 * 1.41, about 82 units, before the division
    // by scale widens that for the shrunken page.
    const double unitsPerPoint = 25.4 / 72.0 * 4.0;
    const double scale = double(PRINTABLE_WIDTH - 80) / PRINTABLE_WIDTH;
    return int(characters * 0.64 * fontSize * unitsPerPoint / scale) + 3;
}

// One row of the table in writeSalesTemplates. The name goes to writeTemplate and into the refusal
// messages, and the flags choose columns and fields; invoice false means a receipt.
struct Variant
{
    QString name;
    bool invoice;
    bool tax;
    bool adjusted;
};

// Places the title band in fixed coordinates: a company block on the left for both kinds, then two
// address blocks for an invoice or one for a receipt. The closing message line ends at 210, well
// below the 145-unit band; checkLayout accepts that because the first header field starts at 145 +
// 68 = 213.
QVector<Field> titleFields(const Variant& v)
{
    QVector<Field> fields;
    Field title = label(Title, param(v.invoice ? "invoice_title" : "receipt_title"), 40, 0, 640, 50);
    title.fontSize = 30;
    title.bold = true;
    title.alignH = QStringLiteral("hRight");
    fields << title;
    fields << logo();

    Field name = label(Title, param("company_name"), 0, 84, 300, 16);
    name.fontSize = 10;
    name.bold = true;
    fields << name;
    // Each top is the previous top plus its height: 100 + 40 = 140, then 154, then 168, ending at
    // 182. A taller line means moving the ones below it by hand, as checkLayout does not look for
    // overlaps inside a band.
    const struct { const char* name; int top; int height; } company[] = {
        {"company_address", 100, 40}, {"company_contact", 140, 14}, {"add_line_1", 154, 14}, {"add_line_2", 168, 14}};
    for (const auto& c : company) {
        Field f = label(Title, param(c.name), 0, c.top, 300, c.height);
        f.bold = true;
        fields << f;
    }

    if (v.invoice) {
        Field sent = label(Title, param("Sent_D_H") + " : " + param("date"), 380, 54, 300, 16);
        sent.bold = true;
        sent.alignH = QStringLiteral("hRight");
        fields << sent;
        Field customer = cell(Title, param("Customer"), 310, 84, 180, 16, true);
        customer.bordered = false;
        Field shipTo = cell(Title, param("Ship_To"), 500, 84, 180, 16, true);
        shipTo.bordered = false;
        fields << customer << shipTo;
        const struct { const char* left; const char* right; int top; int height; } blocks[] = {
            {"customer_name", "ship_name", 100, 14},
            {"customer_address", "ship_address", 114, 40},
            {"customer_contact", "ship_contact", 154, 14}};
        for (const auto& b : blocks) {
            fields << label(Title, param(b.left), 310, b.top, 180, b.height)
                   << label(Title, param(b.right), 500, b.top, 180, b.height);
        }
        fields << label(Title, param("empty"), 0, 182, PRINTABLE_WIDTH, 14);
    } else {
        Field customerTitle = label(Title, param("customer_title"), 340, 84, 90, 14);
        customerTitle.bold = true;
        fields << customerTitle << label(Title, param("customer_name"), 430, 84, 250, 14)
               << label(Title, param("customer_address"), 430, 98, 250, 40)
               << label(Title, param("customer_contact"), 430, 138, 250, 14);
    }
    fields << label(Title, param("report_message"), 0, 196, PRINTABLE_WIDTH, 14);
    return fields;
}

// The three lists run in parallel: index i is the same table column in each. headerFields and
// recordFields look up widths by positions in the other two, so a column added to or dropped from
// one list has to change in all of them.
struct Columns
{
    QVector<int> widths;
    QStringList heads;
    QStringList records;
    int left = 0;
    int width = 0;
};

Columns columnsOf(const Variant& v)
{
    Columns c;
    c.heads = QStringList{"_SN_", "_Product_", "_Quantity_", "_Unit_Price", "_Discount_", "_Line_Total_", "_Line_Tax_"};
    c.records = QStringList{"SN", "Product", "Items", "Price/Item", "Discount", "Total", "line_tax"};
    if (v.tax) {
        c.widths = {100, 140, 55, 80, 85, 100, 100};
    } else {
        // Dropping the tax head and record leaves six columns for these six widths. They add up to
        // 660 for an invoice and 662 for a receipt; the seven widths with tax also make 660.
        c.widths = {100, 200, 62, 88, 88, v.invoice ? 122 : 124};
        c.heads.removeLast();
        c.records.removeLast();
    }
    for (int w : c.widths) {
        c.width += w;
    }
    c.left = (PRINTABLE_WIDTH - c.width) / 2;
    return c;
}

QVector<Field> headerFields(const Variant& v, const Columns& c)
{
    QVector<Field> fields;
    const QStringList info = v.invoice ? QStringList{"_Due_D_", "due_date", "Ship_Via_H", "ship_via",
                                                     "_Invoice_Number_", "invoice_number"}
                                       : QStringList{"_D_and_T_", "date", "_Receipt_Number_", "receipt"};
    const int infoWidth = c.width / info.size();
    for (int i = 0; i < info.size(); ++i) {
        // The last cell takes what the integer division left over, so this row ends level with the
        // table. A receipt without tax gets 662 / 4 = 165 for three cells and 662 - 3 * 165 = 167
        // for the last.
        const int width = i + 1 == info.size() ? c.width - infoWidth * i : infoWidth;
        // info alternates captions and values, so the even positions are the captions. D - 28 puts
        // the row at 68 to 92, four units above the column heads at 96.
        Field f = cell(Header, param(info.at(i)), c.left + infoWidth * i, D - 28, width, 24, i % 2 == 0);
        f.bold = true;
        fields << f;
    }
    int x = c.left;
    for (int i = 0; i < c.heads.size(); ++i) {
        fields << cell(Header, param(c.heads.at(i)), x, D, c.widths.at(i), 24, true);
        x += c.widths.at(i);
    }
    return fields;
}

// Walks the same widths from the same left edge as headerFields, which keeps each value under its
// head. checkLayout hands the 7-point size set here to digitsWidth, so a larger font can get a
// template refused.
QVector<Field> recordFields(const Columns& c)
{
    QVector<Field> fields;
    int x = c.left;
    for (int i = 0; i < c.records.size(); ++i) {
        Field f = cell(Record, param(c.records.at(i)), x, D, c.widths.at(i), RECORD_HEIGHT, false);
        f.fontSize = 7;
        fields << f;
        x += c.widths.at(i);
    }
    return fields;
}

QVector<Field> summaryFields(const Variant& v, const Columns& c)
{
    QVector<Field> fields;
    Field note = label(Summary, param("ASTERIK_NOTE"), 0, D, 400, 14);
    note.color = RED;
    fields << note;

    QVector<QPair<QString, QString>> rows;
    if (v.tax) {
        rows << qMakePair(QStringLiteral("_Sub_Total_"), QStringLiteral("sub_total"))
             << qMakePair(QStringLiteral("Tax_Name"), QStringLiteral("tax"));
    }
    rows << qMakePair(QStringLiteral("_Total_"), QStringLiteral("grand_total"));
    if (v.adjusted) {
        rows << qMakePair(QStringLiteral("_AdjustedTotal_"), QStringLiteral("adjusted_total"));
    }
    rows << qMakePair(QStringLiteral("_Paid_"), QStringLiteral("paid"))
         << qMakePair(QStringLiteral("_Amount_Due_"), QStringLiteral("change"));
    const int valueWidth = c.widths.last();
    // Amounts stand under the table's last column with their captions directly to the left. With
    // tax the values start at left + 660 - 100 = left + 560 and the captions at left + 400.
    const int valueLeft = c.left + c.width - valueWidth;
    int top = D;
    for (const auto& row : rows) {
        fields << cell(Summary, param(row.first), valueLeft - 160, top, 160, 25, true);
        Field value = cell(Summary, param(row.second), valueLeft, top, valueWidth, 25, false);
        fields << value;
        top += 25;
    }
    const int rightBottom = top;

    fields << label(Summary, param("_Payment_Method") + " : " + param("payment_type"), 0, D + 14, 400, 16);
    Field discount = label(Summary, param("total_discount"), 0, D + 30, 400, 16);
    discount.italic = true;
    Field notesHead = label(Summary, param("_Notes_"), 0, D + 46, 400, 16);
    notesHead.bold = true;
    notesHead.italic = true;
    Field notes = label(Summary, param("notes"), 0, D + 62, 400, 60);
    notes.italic = true;
    fields << discount << notesHead << notes;

    // Starts five units below the lower of the two sides; the notes end at D + 62 + 60 = 218.
    // Three amount rows end at 171, so this starts at 223, while six rows end at 246 and push it
    // to 251.
    Field promo = label(Summary, param("promo"), (PRINTABLE_WIDTH - 600) / 2, qMax(rightBottom, D + 122) + 5, 600, 60);
    promo.italic = true;
    promo.alignH = QStringLiteral("hCenter");
    fields << promo;
    return fields;
}

// The layout rule: the title's content ends above the header's; a record's
// fields sit in their band's slot and the first column holds a stock code;
// the last record of a full page and a summary placed at the lowest position
// the engine allows stay on the paper.
bool checkLayout(const QString& name, const QVector<Field>& fields, QString* why)
{
    // The tops start far above any real coordinate so that the first qMin in a band takes the
    // field's own top.
    int titleBottom = 0, headerTop = 1 << 20, headerBottom = 0, recordTop = 1 << 20, recordBottom = 0;
    int summaryTop = 1 << 20, summaryBottom = 0;
    for (const Field& f : fields) {
        // Images are exempt from the width test but still count towards the extent of their band
        // below.
        if (!f.image && (f.left < 0 || f.left + f.width > PRINTABLE_WIDTH)) {
            *why = name + ": " + f.value + " is wider than the page";
            return false;
        }
        if (f.band == Record && f.value == param("SN") && f.width < digitsWidth(STOCK_CODE_DIGITS, f.fontSize)) {
            *why = name + ": a stock code does not fit its column";
            return false;
        }
        switch (f.band) {
        case Title: titleBottom = qMax(titleBottom, bottomOf(f)); break;
        case Header:
            headerTop = qMin(headerTop, f.top);
            headerBottom = qMax(headerBottom, bottomOf(f));
            break;
        case Record:
            recordTop = qMin(recordTop, f.top);
            recordBottom = qMax(recordBottom, bottomOf(f));
            break;
        case Summary:
            summaryTop = qMin(summaryTop, f.top);
            summaryBottom = qMax(summaryBottom, bottomOf(f));
            break;
        }
    }
    const int paperBelow = PRINTABLE_HEIGHT + MARGIN_BOTTOM;
    // The lowest a record band starts and the lowest the summary band starts.
    const int lastRecord = PRINTABLE_HEIGHT - RECORD_HEIGHT;
    // With six amount rows the summary ends at 251 + 60 = 311, which is 311 - 122 = 189 units past
    // the printable height, and the bottom margin has to cover that.
    const int lastSummary = PRINTABLE_HEIGHT - 2 * SUMMARY_HEIGHT;
    if (titleBottom > TITLE_HEIGHT + headerTop) {
        *why = name + ": the title runs into the header";
    } else if (headerTop < 0 || headerBottom > HEADER_HEIGHT + recordTop) {
        *why = name + ": the header does not end where the records begin";
    } else if (recordBottom - recordTop > RECORD_HEIGHT || recordTop > 200
               || lastRecord + recordBottom > paperBelow) {
        *why = name + ": the records leave the paper";
    } else if (summaryTop < recordTop || lastSummary + summaryBottom > paperBelow) {
        *why = name + ": the summary leaves the paper";
    } else {
        return true;
    }
    return false;
}

// The columns are computed once and shared, so header, records and amounts line up. An empty
// result means the layout was refused, with the reason left in why.
QByteArray templateText(const Variant& v, QString* why)
{
    const Columns columns = columnsOf(v);
    QVector<Field> fields = titleFields(v);
    fields << headerFields(v, columns) << recordFields(columns) << summaryFields(v, columns);
    if (!checkLayout(v.name, fields, why)) {
        return QByteArray();
    }

    return reportXml({TITLE_HEIGHT, HEADER_HEIGHT, RECORD_HEIGHT, SUMMARY_HEIGHT}, fields);
}

}

bool writeSalesTemplates(const QString& folder)
{
    const Variant variants[] = {
        {"sales_invoice", true, true, false},
        {"sales_invoice_adjusted_total", true, true, true},
        {"sales_invoice_no_tax", true, false, false},
        {"sales_invoice_no_tax_adjusted_total", true, false, true},
        {"sales_receipt_no_subitems", false, true, false},
        {"sales_receipt_no_subitems_adjusted_total", false, true, true},
        {"sales_receipt_no_subitems_no_tax", false, false, false},
        {"sales_receipt_no_subitems_no_tax_adjusted_total", false, false, true},
    };
    // The rows above are the eight combinations of the three flags. The loop stops at the first
    // refusal or failed write and leaves the templates already written; main then returns 1
    // without starting on the purchase orders.
    for (const Variant& v : variants) {
        QString why;
        const QByteArray text = templateText(v, &why);
        if (text.isEmpty()) {
            std::fprintf(stderr, "refused: %s\n", qPrintable(why));
            return false;
        }
        if (!writeTemplate(folder, v.name, text)) {
            return false;
        }
    }
    return true;
}
