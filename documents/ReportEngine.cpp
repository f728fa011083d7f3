/*
 * Paints XML report templates onto a printer in two passes over the same band methods. After
 * openTemplate has loaded a template, renderToOutput sets up the first page, begins the painter
 * and runs renderAllReports, which walks the reports once to count pages and collect aggregate
 * values and once more to draw. Both passes share currentPage, recNo, reportPage and the running
 * height y, so page breaks must not depend on `draw`, or the counted total would no longer match
 * the printed pages. Field contents are requested through the setValue and setValueImage signals,
 * whose slots fill the argument in place.
 */
#include "ReportEngine.h"

#include "LogCategories.h"
#include "PrintOutput.h"
#include "ReportSyntax.h"
#include "ScriptEvaluator.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QColor>
#include <QFont>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLine>
#include <QMarginsF>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSizeF>

namespace {

const QString FIELD = QStringLiteral("TContainerField");

int intAttribute(const QDomElement& element, const QString& name)
{
    return element.attribute(name).toInt(); // missing or non-numeric: 0
}

int bandHeight(const QDomElement& band)
{
    // A missing band counts as height 0, so page-break sums can include it without a check.
    return band.isNull() ? 0 : intAttribute(band, QStringLiteral("height"));
}

Qt::Alignment alignmentFlags(const QDomElement& field)
{
    Qt::Alignment flags;
    // The attribute is read under exactly this spelling; a missing or unknown value adds no flag.
    const QString h = field.attribute(QStringLiteral("aligmentH"));
    if (h == QLatin1String("hLeft")) {
        flags |= Qt::AlignLeft;
    } else if (h == QLatin1String("hRight")) {
        flags |= Qt::AlignRight;
    } else if (h == QLatin1String("hCenter")) {
        flags |= Qt::AlignHCenter;
    } else if (h == QLatin1String("hJustify")) {
        flags |= Qt::AlignJustify;
    }
    const QString v = field.attribute(QStringLiteral("aligmentV"));
    if (v == QLatin1String("vTop")) {
        flags |= Qt::AlignTop;
    } else if (v == QLatin1String("vBottom")) {
        flags |= Qt::AlignBottom;
    } else if (v == QLatin1String("vCenter")) {
        flags |= Qt::AlignVCenter;
    }
    return flags;
}

Qt::PenStyle penStyle(const QString& style)
{
    if (style == QLatin1String("dashed")) {
        return Qt::DashLine;
    }
    if (style == QLatin1String("dotted")) {
        return Qt::DotLine;
    }
    if (style == QLatin1String("dot-dash")) {
        return Qt::DashDotLine;
    }
    if (style == QLatin1String("dot-dot-dash")) {
        return Qt::DashDotDotLine;
    }
    // Also the result for an unknown style name.
    return Qt::SolidLine;
}

}

ReportEngine::ReportEngine(QWidget* parent)
    : QWidget(parent), document(new QDomDocument(QStringLiteral("Reports")))
{
}

ReportEngine::~ReportEngine()
{
    delete document;
}

bool ReportEngine::openTemplate(const QString& resourcePath)
{
    *document = QDomDocument(QStringLiteral("Reports"));
    // Templates come from the program's resources only; no other path is touched.
    if (!resourcePath.startsWith(QLatin1String(":/"))) {
        qCDebug(corvaloDocuments).noquote() << "Report template refused, not a resource path:" << resourcePath;
        return false;
    }
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Parsed into a local document first. The member was emptied above and is filled only once the
    // checks have passed, so after a failed load neither the previous template nor a partly valid
    // one can be printed.
    QDomDocument loaded(QStringLiteral("Reports"));
    QString error;
    int line = 0;
    int column = 0;
    if (!loaded.setContent(&file, &error, &line, &column)) {
        qCDebug(corvaloDocuments).noquote() << QStringLiteral("Report template %1 is not well-formed XML (line %2, column %3): %4")
                                  .arg(resourcePath).arg(line).arg(column).arg(error);
        return false;
    }

    // Every report needs a printable area, or its scale would divide by zero.
    const QDomNodeList reports = loaded.documentElement().childNodes();
    for (int i = 0; i < reports.size(); ++i) {
        // A child that is not an element, such as an XML comment under the root, becomes a null
        // element with all sizes 0 and gets the template refused. The render methods can therefore
        // treat each child of the root as a report and use its index as the report number.
        const QDomElement report = reports.at(i).toElement();
        const int width = intAttribute(report, QStringLiteral("pageWidth"))
                          - intAttribute(report, QStringLiteral("marginsLeft"))
                          - intAttribute(report, QStringLiteral("marginsRight"));
        const int height = intAttribute(report, QStringLiteral("pageHeight"))
                           - intAttribute(report, QStringLiteral("marginsTop"))
                           - intAttribute(report, QStringLiteral("marginsBottom"));
        if (width <= 0 || height <= 0) {
            qCDebug(corvaloDocuments).noquote() << QStringLiteral("Report template %1: report %2 (%3) has no printable area "
                                                 "(printable width %4, height %5)")
                                      .arg(resourcePath)
                                      .arg(i + 1)
                                      .arg(report.isNull() ? reports.at(i).nodeName() : report.tagName())
                                      .arg(width)
                                      .arg(height);
            return false;
        }
    }
    *document = loaded;
    return true;
}

void ReportEngine::setScriptTimeLimit(int milliseconds)
{
    ScriptEvaluator::setTimeLimit(milliseconds);
}

void ReportEngine::prepareFirstPage(QPrinter* printer)
{
    // The first page takes its size and margins when painting begins; later
    // changes only reach the pages after it.
    const QDomElement root = document->documentElement();
    // A document without reports leaves the printer's page as the caller set it.
    if (!root.isNull() && root.hasChildNodes()) {
        applyPageSettings(printer, root.firstChild().toElement());
    }
}

bool ReportEngine::renderToOutput(QPrinter* printer, PrintOutput& output)
{
    prepareFirstPage(printer);
    if (!output.begin(painter)) {
        return false;
    }
    renderAllReports(printer);
    return output.end(painter);
}

void ReportEngine::renderAllReports(QPrinter* printer)
{
    // Aggregates belong to one output: a second print never sums the first one's values.
    clearAggregateValues();
    const QDomElement root = document->documentElement();
    if (root.isNull()) {
        return;
    }
    const int reports = root.childNodes().size();
    currentPage = 1;
    for (int i = 0; i < reports; ++i) {
        reportPage = i;
        renderReport(printer, false, i);
        // currentPage runs on across reports, so the last assignment holds the total: reports of 2
        // and 3 pages set it to 2 and then to 5.
        totalPages = currentPage;
    }
    // Numbering restarts for the drawing pass, while totalPages keeps the counted value for it.
    currentPage = 1;
    for (int i = 0; i < reports; ++i) {
        reportPage = i;
        renderReport(printer, true, i);
    }
}

void ReportEngine::renderReport(QPrinter* printer, bool draw, int index)
{
    // Must come before startNewPage below: it loads this report's bands, which the new page's
    // header and footer are taken from, and sets the page size the new page is to use.
    applyPageSettings(printer, document->documentElement().childNodes().at(index).toElement());
    painter.setBackgroundMode(Qt::TransparentMode);
    int y = 0;
    const bool laterReport = index > 0;
    if (laterReport) {
        // A new page, with its page header and footer already placed.
        startNewPage(printer, y, draw);
    }
    renderReportTitle(y, draw);
    // In the first report the title stands above the page header. In later ones startNewPage has
    // placed the header already, so the title follows it and the header must not be added twice.
    if (!laterReport) {
        renderPageHeader(y, draw);
    }
    renderMasterHeader(y, draw);
    if (!laterReport) {
        renderPageFooter(draw);
    }
    renderMasterData(printer, y, draw, index);
    renderMasterFooter(printer, y, draw);
    renderReportSummary(printer, y, draw);
}

void ReportEngine::applyPageSettings(QPrinter* printer, const QDomElement& report)
{
    pageHeight = intAttribute(report, QStringLiteral("pageHeight"));
    pageWidth = intAttribute(report, QStringLiteral("pageWidth"));
    marginsLeft = intAttribute(report, QStringLiteral("marginsLeft"));
    marginsRight = intAttribute(report, QStringLiteral("marginsRight"));
    marginsTop = intAttribute(report, QStringLiteral("marginsTop"));
    marginsBottom = intAttribute(report, QStringLiteral("marginsBottom"));

    // Template lengths are quarter millimetres, and the division is done in integers: a pageWidth
    // of 840 gives 210 mm, and so does 843.
    printer->setPageSize(QPageSize(QSizeF(pageWidth / 4, pageHeight / 4), QPageSize::Millimeter));
    printer->setPageMargins(QMarginsF(marginsLeft / 4 + 0.01, marginsTop / 4 + 0.01, marginsRight / 4 + 0.01,
                                      marginsBottom / 4 + 0.01),
                            QPageLayout::Millimeter);
    printer->setPageOrientation(intAttribute(report, QStringLiteral("orientation")) == 1 ? QPageLayout::Landscape
                                                                                           : QPageLayout::Portrait);

    // The scales are device pixels per template unit, so they can only be taken after the page
    // layout is set: 2280 pixels across 760 printable units give 3.0. openTemplate has refused
    // templates for which a divisor would be 0 or negative.
    const QRect area = printer->pageLayout().paintRectPixels(printer->resolution());
    scaleY = float(double(area.bottom() - area.top() + 1) / double(pageHeight - marginsBottom - marginsTop));
    scaleX = float(double(area.right() - area.left() + 1) / double(pageWidth - marginsRight - marginsLeft));

    // Kept until the next report's settings are applied; a band the report lacks becomes a null
    // element, which the render methods skip.
    reportTitleBand = findBand(report, QStringLiteral("ReportTitle"));
    pageHeaderBand = findBand(report, QStringLiteral("PageHeader"));
    masterHeaderBand = findBand(report, QStringLiteral("MasterHeader"));
    masterDataBand = findBand(report, QStringLiteral("MasterData"));
    masterFooterBand = findBand(report, QStringLiteral("MasterFooter"));
    reportSummaryBand = findBand(report, QStringLiteral("ReportSummary"));
    pageFooterBand = findBand(report, QStringLiteral("PageFooter"));
}

QDomElement ReportEngine::findBand(const QDomElement& report, const QString& type) const
{
    // Only direct children are searched and the first match wins, so a second band of the same
    // type is ignored.
    for (QDomElement band = report.firstChildElement(QStringLiteral("ReportBand")); !band.isNull();
         band = band.nextSiblingElement(QStringLiteral("ReportBand"))) {
        if (band.attribute(QStringLiteral("type")) == type) {
            return band;
        }
    }
    return QDomElement();
}

int ReportEngine::printableHeight() const
{
    // In template units. y counts from the top margin, so 0 is the first printable line and this
    // value the end of the page.
    return pageHeight - marginsTop - marginsBottom;
}

void ReportEngine::startNewPage(QPrinter* printer, int& y, bool draw)
{
    // The measuring pass must not touch the paper, but counting, header and footer below run in
    // both passes so that y and currentPage develop alike.
    if (draw) {
        printer->newPage();
        painter.setBackgroundMode(Qt::TransparentMode);
    }
    // Raised before the header and footer are painted, so that they already belong to the new
    // page.
    ++currentPage;
    y = 0;
    renderPageHeader(y, draw);
    renderPageFooter(draw);
}

void ReportEngine::renderReportTitle(int& y, bool draw)
{
    if (reportTitleBand.isNull()) {
        return;
    }
    if (draw) {
        paintBandFields(reportTitleBand, y);
    }
    y += bandHeight(reportTitleBand);
}

void ReportEngine::renderPageHeader(int& y, bool draw)
{
    if (pageHeaderBand.isNull()) {
        return;
    }
    if (draw) {
        paintBandFields(pageHeaderBand, y);
    }
    y += bandHeight(pageHeaderBand);
}

void ReportEngine::renderMasterHeader(int& y, bool draw)
{
    if (masterHeaderBand.isNull()) {
        return;
    }
    if (draw) {
        paintBandFields(masterHeaderBand, y);
    }
    y += bandHeight(masterHeaderBand);
}

void ReportEngine::renderPageFooter(bool draw)
{
    if (pageFooterBand.isNull()) {
        return;
    }
    if (draw) {
        // Anchored to the bottom edge and independent of y: with a printable height of 1100 and a
        // footer of 60 it starts at 1040. As y does not move, the data rows have to keep this
        // space free themselves.
        paintBandFields(pageFooterBand, printableHeight() - bandHeight(pageFooterBand));
    }
}

void ReportEngine::renderMasterData(QPrinter* printer, int& y, bool draw, int index)
{
    // Row counts are matched to reports by index; a report without an entry, or with a count of 0
    // or less, prints no rows. The bounds test has to come before at().
    if (masterDataBand.isNull() || index >= reportRowCounts.size() || reportRowCounts.at(index) <= 0) {
        return;
    }
    const int count = reportRowCounts.at(index);
    const int h = bandHeight(masterDataBand);
    for (int r = 0; r < count; ++r) {
        // Sent with the field requests to tell the slots which row is wanted; after the loop it
        // still holds the last row.
        recNo = r;
        const int pf = bandHeight(pageFooterBand);
        const int mf = bandHeight(masterFooterBand);
        // Space for both footers is kept on each page, as any row may turn out to be the last one
        // there. With a printable height of 1100, footers of 40 and 60 and rows of 20, a row at y
        // 980 still fits and one at 981 breaks. The test runs once per row, so a row too tall for
        // a page is still printed and cannot loop forever.
        if (y + h > printableHeight() - mf - pf) {
            startNewPage(printer, y, draw);
            // Repeats the column headings on the continuation page; startNewPage places only the
            // page header and footer.
            renderMasterHeader(y, draw);
        }
        // Values are collected in the measuring pass only, so a row is not counted twice and the
        // totals are complete before anything is drawn.
        if (draw) {
            paintBandFields(masterDataBand, y);
        } else {
            collectAggregateValues(masterDataBand);
        }
        y += h;
    }
}

void ReportEngine::renderMasterFooter(QPrinter* printer, int& y, bool draw)
{
    if (masterFooterBand.isNull()) {
        return;
    }
    const int h = bandHeight(masterFooterBand);
    // Rows that fitted in renderMasterData left this height free, so a footer after them stays on
    // the last row's page.
    if (y + h > printableHeight()) {
        startNewPage(printer, y, draw);
    }
    if (draw) {
        paintBandFields(masterFooterBand, y);
    }
    y += h;
}

void ReportEngine::renderReportSummary(QPrinter* printer, int& y, bool draw)
{
    if (reportSummaryBand.isNull()) {
        return;
    }
    const int h = bandHeight(reportSummaryBand);
    // The summary asks for twice its own height: with h 50 and a printable height of 1100 it moves
    // to a new page once y passes 1000. It still advances y by h only.
    if (y + 2 * h > printableHeight()) {
        startNewPage(printer, y, draw);
    }
    if (draw) {
        paintBandFields(reportSummaryBand, y);
    }
    y += h;
}

void ReportEngine::paintBandFields(const QDomElement& band, int bandY)
{
    using ReportSyntax::isNoColor;
    using ReportSyntax::parseRgbaColor;

    // Fields are painted in template order, so a later one covers an earlier one where they
    // overlap.
    for (QDomElement field = band.firstChildElement(FIELD); !field.isNull(); field = field.nextSiblingElement(FIELD)) {
        if (!isFieldPrinted(field)) {
            continue;
        }
        QFont font(field.attribute(QStringLiteral("fontFamily")));
        const int pointSize = intAttribute(field, QStringLiteral("fontSize"));
        // QFont accepts only positive point sizes; a missing or zero fontSize keeps the default
        // size.
        if (pointSize > 0) {
            font.setPointSize(pointSize);
        }
        // 75 and 50 are QFont's bold and normal weights.
        font.setWeight(resolveFieldStyle(field, FontBold).toInt() != 0 ? 75 : 50);
        font.setItalic(resolveFieldStyle(field, FontItalic).toInt() != 0);
        font.setUnderline(resolveFieldStyle(field, FontUnderline).toInt() != 0);
        painter.setFont(font);
        painter.setPen(Qt::black);

        const int x = int(float(intAttribute(field, QStringLiteral("left"))) * scaleX);
        // The band's position is added in template units, before scaling: top 10 in a band at 200
        // with scaleY 3 gives 630.
        const int yy = int(float(intAttribute(field, QStringLiteral("top")) + bandY) * scaleY);
        int w = int(float(intAttribute(field, QStringLiteral("width")) - 1) * scaleX);
        int h = int(float(intAttribute(field, QStringLiteral("height"))) * scaleY);
        const Qt::Alignment alignment = alignmentFlags(field);
        QPen pen = painter.pen();

        const QColor background = parseRgbaColor(resolveFieldStyle(field, BackgroundColor).toString());
        if (!isNoColor(background)) {
            // Inset by one device unit on each side, leaving the edges to the border lines.
            painter.fillRect(QRect(x + 1, yy + 1, w - 2, h - 2), background);
        }

        QString borderWidth = field.attribute(QStringLiteral("borderWidth"), QStringLiteral("1"));
        // toInt() would return 0 for "2px"; with the unit removed, it gives a pen 10 device units
        // wide.
        borderWidth.remove(QStringLiteral("px"));
        pen.setWidth(borderWidth.toInt() * 5);
        pen.setStyle(penStyle(field.attribute(QStringLiteral("borderStyle"), QStringLiteral("solid"))));
        const struct {
            const char* attribute;
            QLine line;
        } borders[] = {
            {"borderTop", QLine(x, yy, x + w, yy)},
            {"borderBottom", QLine(x, yy + h, x + w, yy + h)},
            {"borderLeft", QLine(x, yy, x, yy + h)},
            {"borderRight", QLine(x + w, yy, x + w, yy + h)},
        };
        // Each side has its own colour and is left out when that means no colour. The pen keeps
        // the last side's colour, which is why a label sets its own again below.
        for (const auto& border : borders) {
            const QColor color = parseRgbaColor(field.attribute(QLatin1String(border.attribute)));
            if (!isNoColor(color)) {
                pen.setColor(color);
                painter.setPen(pen);
                painter.drawLine(border.line);
            }
        }

        const QString type = field.attribute(QStringLiteral("type"), QStringLiteral("label"));
        if (type == QLatin1String("label")) {
            const QString text = expandFieldText(field.attribute(QStringLiteral("value")), false, false);
            pen.setColor(parseRgbaColor(resolveFieldStyle(field, FontColor).toString()));
            painter.setPen(pen);
            // Text starts 10 device units in from the left edge and wraps at the field's width;
            // TextDontClip lets lines that do not fit the height run on below the field.
            painter.drawText(QRect(x + 10, yy, w - 10, h), int(alignment) | Qt::TextWordWrap | Qt::TextDontClip, text);
        } else if (type == QLatin1String("labelImage")) {
            const QImage image = requestFieldImage(field.attribute(QStringLiteral("value")));
            if (!image.isNull()) {
                // A missing or zero width makes w negative through the -1 above, for example -3 at
                // scaleX 3. The image then takes its own size, scaled, instead of the field's.
                if (w < 0 || h < 0) {
                    h = int(float(image.height() - 1) * scaleY);
                    w = int(float(image.width() - 1) * scaleX);
                }
                painter.drawImage(QRect(x, yy, w, h), image);
            }
        } else if (type == QLatin1String("image")) {
            const QString picture = field.attribute(QStringLiteral("picture"), QStringLiteral("text"));
            // The attribute is used as a file name; an image that cannot be loaded is null and is
            // skipped. Only a point is passed for drawing, so the field's width and height do not
            // stretch it.
            const QImage image(QString::fromLatin1(picture.toLatin1()));
            if (!image.isNull()) {
                painter.drawImage(QPoint(x, yy), image);
            }
        }
    }
}

void ReportEngine::collectAggregateValues(const QDomElement& band)
{
    for (QDomElement field = band.firstChildElement(FIELD); !field.isNull(); field = field.nextSiblingElement(FIELD)) {
        // The same conditions under which paintBandFields draws text, so a field that is not
        // printed adds nothing to an aggregate.
        if (isFieldPrinted(field)
            && field.attribute(QStringLiteral("type"), QStringLiteral("label")) == QLatin1String("label")) {
            // The returned text is dropped; the call is made for what it collects, which the last
            // argument switches on.
            expandFieldText(field.attribute(QStringLiteral("value")), false, true);
        }
    }
}

QString ReportEngine::requestFieldValue(const QString& token)
{
    QString name = token;
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    // Built-in names win: for "[name]" the signal is sent only if no built-in variable is called
    // "name".
    const QVariant builtin = builtinVariable(name);
    if (builtin.isValid()) {
        return builtin.toString();
    }
    QVariant value;
    // The value is read right after the emit, so the slot must be connected directly and fill the
    // reference before returning. If no slot does, the field prints as empty text.
    emit setValue(recNo, name, value, reportPage);
    return value.isValid() ? value.toString() : QString();
}

QImage ReportEngine::requestFieldImage(const QString& token)
{
    QString name = token;
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    // The slot gets a transparent canvas to paint on or replace. Left alone, it is still a valid
    // image and draws nothing visible.
    QImage image(500, 500, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    emit setValueImage(recNo, name, image, reportPage);
    return image;
}
