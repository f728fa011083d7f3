/*
 * Builds the fields of a report template and writes them out as XML. A template writer makes
 * fields with label, cell and logo, adjusts their style, passes them with the band heights to
 * reportXml and hands the bytes to writeTemplate. Nothing here checks that a field fits its band;
 * bottomOf gives the writers the figure to compare.
 */
#include "TemplateFields.h"

#include <QFile>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>

#include <cstdio>

namespace TemplateFields {

// Field's default members copy NONE and BLACK, so build fields inside functions: a global Field in
// another source file might be initialised before these strings.
const QString HEAD_FILL = QStringLiteral("rgba(230,232,250,255)");
const QString WHITE = QStringLiteral("rgba(255,255,255,255)");
const QString BLACK = QStringLiteral("rgba(0,0,0,255)");
const QString RED = QStringLiteral("rgba(255,0,0,255)");
// White with alpha 0 is the exact combination that ReportSyntax::isNoColor recognises.
const QString NONE = QStringLiteral("rgba(255,255,255,0)");

QString param(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

Field label(Band band, const QString& value, int left, int top, int width, int height)
{
    // The members after height keep their defaults: 8 points, left-aligned, no fill, no border.
    Field f{band, value, left, top, width, height};
    return f;
}

Field cell(Band band, const QString& value, int left, int top, int width, int height, bool heading)
{
    Field f = label(band, value, left, top, width, height);
    f.bordered = true;
    f.alignH = QStringLiteral("hCenter");
    f.bold = heading;
    f.fill = heading ? HEAD_FILL : WHITE;
    return f;
}

Field logo()
{
    Field f = label(Title, param("image"), 0, 0, -1, -1);
    f.image = true;
    return f;
}

int bottomOf(const Field& f)
{
    // The logo carries -1 as its height, which would put its bottom above its top.
    return f.top + (f.image ? LOGO_HEIGHT : f.height);
}

namespace {

QString fieldXml(const Field& f)
{
    const QString border = f.bordered ? BLACK : NONE;
    // Each arg() call fills the lowest-numbered marker left, so the calls must follow the
    // numbering. Marker 12 occurs four times and gives all sides one border colour. Escaping lets
    // a value such as "<[a]*2>" stand inside an attribute.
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

}

QByteArray reportXml(const BandHeights& heights, const QVector<Field>& fields)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Reports>\n");
    xml += QStringLiteral(" <Report pageWidth=\"%1\" pageHeight=\"%2\" marginsLeft=\"%3\" marginsRight=\"%4\""
                          " marginsTop=\"%5\" marginsBottom=\"%6\" orientation=\"0\" pageNo=\"1\">\n")
               .arg(PAGE_WIDTH)
               .arg(PAGE_HEIGHT)
               .arg(MARGIN_LEFT)
               .arg(MARGIN_RIGHT)
               .arg(MARGIN_TOP)
               .arg(MARGIN_BOTTOM);
    // The order here is the order of the bands in the file. A band without fields is still
    // written, and within a band the fields keep their order from the vector.
    const struct { Band band; const char* type; int height; } bands[] = {
        {Title, "ReportTitle", heights.title}, {Header, "MasterHeader", heights.header},
        {Record, "MasterData", heights.record}, {Summary, "ReportSummary", heights.summary}};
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

bool writeTemplate(const QString& folder, const QString& name, const QByteArray& text)
{
    QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".xml"));
    // A short write counts as a failure just like a failed open. The folder must exist already,
    // since QFile does not create it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

}
