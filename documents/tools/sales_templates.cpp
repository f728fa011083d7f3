// Writes the sales report templates from one table:
//     sales_templates <output folder>
// Every template shares the page, the bands and the field style; the table
// says which fields each one has and where. A layout whose fields would leave
// the paper for a long sale is refused.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdio>
#include <QByteArray>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QPair>

namespace {

// Page and bands, in template units (a quarter millimetre).
const int PAGE_WIDTH = 840;
const int PAGE_HEIGHT = 1188;
const int MARGIN_LEFT = 80;
const int MARGIN_RIGHT = 80;
const int MARGIN_TOP = 40;
const int MARGIN_BOTTOM = 200;
const int TITLE_HEIGHT = 145;
const int HEADER_HEIGHT = 24;
const int RECORD_HEIGHT = 25;
const int SUMMARY_HEIGHT = 61;
const int PRINTABLE_WIDTH = PAGE_WIDTH - MARGIN_LEFT - MARGIN_RIGHT;
const int PRINTABLE_HEIGHT = PAGE_HEIGHT - MARGIN_TOP - MARGIN_BOTTOM;

// How far the header, record and summary fields sit below their band's top:
// the title's content is taller than the title band.
const int D = 96;
// The logo's default extent below the title's top (120 x 80 pixels).
const int LOGO_HEIGHT = 80;

const QString HEAD_FILL = QStringLiteral("rgba(230,232,250,255)");
const QString WHITE = QStringLiteral("rgba(255,255,255,255)");
const QString BLACK = QStringLiteral("rgba(0,0,0,255)");
const QString RED = QStringLiteral("rgba(255,0,0,255)");
const QString NONE = QStringLiteral("rgba(255,255,255,0)");

enum Band { Title, Header, Record, Summary };

struct Field
{
    Band band;
    QString value;
    int left, top, width, height;
    int fontSize = 8;
    bool bold = false;
    bool italic = false;
    QString alignH = QStringLiteral("hLeft");
    QString fill = NONE;
    bool bordered = false;
    QString color = BLACK;
    bool image = false;
};

struct Variant
{
    QString name;
    bool invoice;
    bool tax;
    bool adjusted;
};

QString param(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

Field label(Band band, const QString& value, int left, int top, int width, int height)
{
    Field f{band, value, left, top, width, height};
    return f;
}

// A bordered table cell, centred, 8 points.
Field cell(Band band, const QString& value, int left, int top, int width, int height, bool heading)
{
    Field f = label(band, value, left, top, width, height);
    f.bordered = true;
    f.alignH = QStringLiteral("hCenter");
    f.bold = heading;
    f.fill = heading ? HEAD_FILL : WHITE;
    return f;
}

QVector<Field> titleFields(const Variant& v)
{
    QVector<Field> fields;
    Field title = label(Title, param(v.invoice ? "invoice_title" : "receipt_title"), 40, 0, 640, 50);
    title.fontSize = 30;
    title.bold = true;
    title.alignH = QStringLiteral("hRight");
    fields << title;
    Field logo = label(Title, param("image"), 0, 0, -1, -1);
    logo.image = true;
    fields << logo;

    Field name = label(Title, param("company_name"), 0, 84, 300, 16);
    name.fontSize = 10;
    name.bold = true;
    fields << name;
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
        c.widths = {80, 160, 55, 80, 85, 100, 100};
    } else {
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
        const int width = i + 1 == info.size() ? c.width - infoWidth * i : infoWidth;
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

    Field promo = label(Summary, param("promo"), (PRINTABLE_WIDTH - 600) / 2, qMax(rightBottom, D + 122) + 5, 600, 60);
    promo.italic = true;
    promo.alignH = QStringLiteral("hCenter");
    fields << promo;
    return fields;
}

QString fieldXml(const Field& f)
{
    const QString border = f.bordered ? BLACK : NONE;
    return QStringLiteral("   <TContainerField type=\"%1\" value=\"%2\" left=\"%3\" top=\"%4\" width=\"%5\" height=\"%6\""
                          " fontFamily=\"MS Shell Dlg 2\" fontSize=\"%7\" fontBold=\"%8\" fontItalic=\"%9\""
                          " fontUnderline=\"0\" fontColor=\"%10\" backgroundColor=\"%11\""
                          " borderTop=\"%12\" borderBottom=\"%12\" borderLeft=\"%12\" borderRight=\"%12\""
                          " borderWidth=\"1px\" borderStyle=\"solid\" aligmentH=\"%13\" aligmentV=\"vCenter\""
                          " printing=\"1\" highlighting=\"\"/>\n")
        .arg(f.image ? QStringLiteral("labelImage") : QStringLiteral("label"), f.value.toHtmlEscaped())
        .arg(f.left)
        .arg(f.top)
        .arg(f.width)
        .arg(f.height)
        .arg(f.fontSize)
        .arg(f.bold ? 1 : 0)
        .arg(f.italic ? 1 : 0)
        .arg(f.color, f.fill, border, f.alignH);
}

int bottomOf(const Field& f)
{
    return f.top + (f.image ? LOGO_HEIGHT : f.height);
}

// The layout rule: the title's content ends above the header's; a record's
// fields sit in their band's slot; the last record of a full page and a
// summary placed at the lowest position the engine allows stay on the paper.
bool checkLayout(const QString& name, const QVector<Field>& fields, QString* why)
{
    int titleBottom = 0, headerTop = 1 << 20, headerBottom = 0, recordTop = 1 << 20, recordBottom = 0;
    int summaryTop = 1 << 20, summaryBottom = 0;
    for (const Field& f : fields) {
        if (!f.image && (f.left < 0 || f.left + f.width > PRINTABLE_WIDTH)) {
            *why = name + ": " + f.value + " is wider than the page";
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

QByteArray templateText(const Variant& v, QString* why)
{
    const Columns columns = columnsOf(v);
    QVector<Field> fields = titleFields(v);
    fields << headerFields(v, columns) << recordFields(columns) << summaryFields(v, columns);
    if (!checkLayout(v.name, fields, why)) {
        return QByteArray();
    }

    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Reports>\n");
    xml += QStringLiteral(" <Report pageWidth=\"%1\" pageHeight=\"%2\" marginsLeft=\"%3\" marginsRight=\"%4\""
                          " marginsTop=\"%5\" marginsBottom=\"%6\" orientation=\"0\" pageNo=\"1\">\n")
               .arg(PAGE_WIDTH)
               .arg(PAGE_HEIGHT)
               .arg(MARGIN_LEFT)
               .arg(MARGIN_RIGHT)
               .arg(MARGIN_TOP)
               .arg(MARGIN_BOTTOM);
    const struct { Band band; const char* type; int height; } bands[] = {
        {Title, "ReportTitle", TITLE_HEIGHT}, {Header, "MasterHeader", HEADER_HEIGHT},
        {Record, "MasterData", RECORD_HEIGHT}, {Summary, "ReportSummary", SUMMARY_HEIGHT}};
    for (const auto& b : bands) {
        xml += QStringLiteral("  <ReportBand type=\"%1\" height=\"%2\">\n").arg(QLatin1String(b.type)).arg(b.height);
        for (const Field& f : fields) {
            if (f.band == b.band) {
                xml += fieldXml(f);
            }
        }
        xml += QStringLiteral("  </ReportBand>\n");
    }
    xml += QStringLiteral(" </Report>\n</Reports>\n");
    return QByteArray("\xEF\xBB\xBF") + xml.toUtf8();
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sales_templates <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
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
    for (const Variant& v : variants) {
        QString why;
        const QByteArray text = templateText(v, &why);
        if (text.isEmpty()) {
            std::fprintf(stderr, "refused: %s\n", qPrintable(why));
            return 1;
        }
        QFile file(folder + QLatin1Char('/') + v.name + QStringLiteral(".xml"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
