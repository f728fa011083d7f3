/*
 * Keeps barcode settings and builds a fresh zint symbol from them for each check, measurement and
 * drawing. modules, refusal and render each take a symbol from newSymbol, encode the text as UTF-8
 * and free the symbol on leaving; modules and render go on to zint's vector output. Only render
 * records the last error, so the other two can be called at any time without disturbing it.
 */
#include "ZintRenderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QtMath>

#include <zint.h>

#include <memory>
#include <QByteArray>
#include <QPen>
#include <QPointF>

namespace {

// Symbols come from zint's C interface and must go back through it. Deleting one also frees its
// vector, so the shapes render walks are valid only while the symbol lives.
struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// Colours of zint's coloured rectangles (Ultracode); -1 and 0 are the foreground.
QColor rectangleColour(int colour)
{
    switch (colour) {
    case 1: return Qt::cyan;
    case 2: return Qt::blue;
    case 3: return Qt::magenta;
    case 4: return Qt::red;
    case 5: return Qt::yellow;
    case 6: return Qt::green;
    case 8: return Qt::white;
    default: return Qt::black;
    }
}

QPolygonF hexagon(const zint_vector_hexagon* hex)
{
    // Pointed at top and bottom for rotation 0 and 180, at the sides for 90 and 270.
    const double radius = hex->diameter / 2.0;
    // The angle is that of the first corner, counted counter-clockwise from the right; y is
    // subtracted because the painter's y grows downwards. With diameter 10 at (20, 20) the first
    // corner is (20, 15) for a start of 90 and (25, 20) for 0.
    const double start = (hex->rotation == 90 || hex->rotation == 270) ? 0.0 : 90.0;
    QPolygonF polygon;
    for (int i = 0; i < 6; ++i) {
        const double angle = qDegreesToRadians(start + 60.0 * i);
        polygon << QPointF(hex->x + radius * qCos(angle), hex->y - radius * qSin(angle));
    }
    return polygon;
}

// Draws one human-readable string; (x, y) is the baseline point of its alignment.
void drawString(QPainter& painter, const zint_vector_string* string)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(string->text), string->length);
    // A large font scaled down keeps fractional sizes exact.
    constexpr double base = 100.0;
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(int(base));
    // Brings measurements at 100 pixels down to the wanted size: with fsize 14 the factor is 0.14,
    // and a text 500 wide at the base size takes 70 units.
    const double factor = string->fsize / base;
    const double textWidth = QFontMetricsF(font, painter.device()).horizontalAdvance(text) * factor;

    painter.save();
    painter.translate(string->x, string->y);
    if (string->rotation != 0) {
        painter.rotate(string->rotation);
    }
    // Centred unless halign says 1 (starts at the point) or 2 (ends at it). The shift is in symbol
    // units and runs along the text, so it has to come after the rotation and before the scaling.
    double left = -textWidth / 2.0;
    if (string->halign == 1) {
        left = 0.0;
    } else if (string->halign == 2) {
        left = -textWidth;
    }
    painter.translate(left, 0.0);
    painter.scale(factor, factor);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0.0, 0.0), text);
    painter.restore();
}

} // namespace

namespace Zint {

QZint::QZint()
{
    // A throwaway symbol supplies the defaults, so they follow the linked library. The fallbacks
    // apply only when it cannot be created.
    std::unique_ptr<zint_symbol, SymbolDeleter> defaults(ZBarcode_Create());
    m_symbology = defaults ? defaults->symbology : BARCODE_CODE128;
    m_securityLevel = defaults ? defaults->option_1 : -1;
    m_whitespace = defaults ? defaults->whitespace_width : 0;
    m_width = defaults ? defaults->option_2 : 0;
    m_hideText = defaults ? defaults->show_hrt == 0 : false;
}

QZint::~QZint() = default;

void QZint::setSymbol(int symbology) { m_symbology = symbology; }
void QZint::setSecurityLevel(int level) { m_securityLevel = level; }
void QZint::setBgColor(const QColor& colour) { m_bgColor = colour; }
void QZint::setWhitespace(int width) { m_whitespace = width; }
void QZint::setWidth(int width) { m_width = width; }
void QZint::setText(const QString& text) { m_text = text; }
void QZint::setHideText(bool hide) { m_hideText = hide; }

zint_symbol* QZint::newSymbol() const
{
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol) {
        symbol->symbology = m_symbology;
        symbol->option_1 = m_securityLevel;
        symbol->option_2 = m_width;
        symbol->whitespace_width = m_whitespace;
        // Tells zint that the input is UTF-8, matching the toUtf8() of the methods that encode.
        symbol->input_mode = UNICODE_MODE;
        symbol->show_hrt = m_hideText ? 0 : 1;
    }
    return symbol;
}

double QZint::modules() const
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(newSymbol());
    if (!symbol) {
        return 0;
    }
    const QByteArray data = m_text.toUtf8();
    // The order matters: the vector is built only after a successful encoding, and its pointer is
    // read only after that. Results below ZINT_ERROR are warnings and still count as success. A
    // width of 202 at scale 1 gives 101 modules.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), data.size()) >= ZINT_ERROR
        || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector || symbol->scale <= 0) {
        return 0;
    }
    // The vector output draws a module two units wide at scale 1.
    return symbol->vector->width / (2.0 * symbol->scale);
}

QString QZint::refusal() const
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(newSymbol());
    if (!symbol) {
        return QStringLiteral("Out of memory");
    }
    const QByteArray data = m_text.toUtf8();
    const int result =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), data.size());
    // A mere warning is no refusal and gives an empty string. The error text lives in the symbol,
    // so it is copied out before the symbol is freed.
    return result >= ZINT_ERROR ? QString::fromUtf8(symbol->errtxt) : QString();
}

void QZint::render(QPainter& painter, const QRectF& area, Qt::AspectRatioMode mode)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(newSymbol());
    if (!symbol) {
        m_lastError = QStringLiteral("Out of memory");
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_lastError);
        return;
    }

    const QByteArray data = m_text.toUtf8();
    int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), data.size());
    if (result < ZINT_ERROR) {
        const int encodeResult = result;
        result = ZBarcode_Buffer_Vector(symbol.get(), 0);
        // Keeps the more severe of the two results, so that a warning from encoding is not lost
        // when the vector step succeeds.
        if (result < ZINT_ERROR && encodeResult > result) {
            result = encodeResult;
        }
    }
    m_lastError = result != 0 ? QString::fromUtf8(symbol->errtxt) : QString();

    painter.save();
    // Fills the whole area before the symbol is scaled, so it also lies behind an error text and
    // the margins left by a kept aspect ratio.
    if (m_bgColor.alpha() > 0) {
        painter.fillRect(area, m_bgColor);
    }
    const zint_vector* vector = symbol->vector;
    if (result >= ZINT_ERROR || !vector || vector->width <= 0 || vector->height <= 0) {
        painter.setPen(Qt::black);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_lastError);
        painter.restore();
        return;
    }

    // A vector of 200 x 100 in an area of 400 x 300 gives scales 2 and 3. Keeping the ratio uses 2
    // and moves the symbol down by 50; expanding uses 3, starts 100 left of the area and needs the
    // clip.
    double scaleX = area.width() / vector->width;
    double scaleY = area.height() / vector->height;
    QPointF origin = area.topLeft();
    if (mode != Qt::IgnoreAspectRatio) {
        const double scale = mode == Qt::KeepAspectRatio ? qMin(scaleX, scaleY) : qMax(scaleX, scaleY);
        scaleX = scaleY = scale;
        origin += QPointF((area.width() - vector->width * scale) / 2.0, (area.height() - vector->height * scale) / 2.0);
        if (mode == Qt::KeepAspectRatioByExpanding) {
            // Set before the translation below, while the area is still in the painter's
            // coordinates; intersecting respects a clip the caller has set.
            painter.setClipRect(area, Qt::IntersectClip);
        }
    }
    painter.translate(origin);
    painter.scale(scaleX, scaleY);
    painter.setPen(Qt::NoPen);
    // Smoothed edges keep the bar widths' ratios when a module is not a whole
    // number of pixels.
    painter.setRenderHint(QPainter::Antialiasing, true);

    for (const zint_vector_rect* rect = vector->rectangles; rect; rect = rect->next) {
        painter.fillRect(QRectF(rect->x, rect->y, rect->width, rect->height), rectangleColour(rect->colour));
    }

    painter.setBrush(Qt::black);
    for (const zint_vector_hexagon* hex = vector->hexagons; hex; hex = hex->next) {
        painter.drawPolygon(hexagon(hex));
    }

    // Circles with a colour value are gaps drawn over earlier shapes, so they need an opaque
    // colour: white stands in when the background is fully transparent.
    const QColor background = m_bgColor.alpha() > 0 ? m_bgColor : QColor(Qt::white);
    for (const zint_vector_circle* circle = vector->circles; circle; circle = circle->next) {
        const QColor colour = circle->colour ? background : QColor(Qt::black);
        const double radius = circle->diameter / 2.0;
        const QPointF centre(circle->x, circle->y);
        // A circle with a width is a ring, its stroke centred on the radius: diameter 10 and width
        // 2 cover the radii 4 to 6. Without a width it is a filled disc.
        if (circle->width > 0) {
            QPen pen(colour);
            pen.setWidthF(circle->width);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
        }
        painter.drawEllipse(centre, radius, radius);
    }

    for (const zint_vector_string* string = vector->strings; string; string = string->next) {
        drawString(painter, string);
    }
    painter.restore();
}

} // namespace Zint

Zint::QZint* createWidget()
{
    return new Zint::QZint();
}
