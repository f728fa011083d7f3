#pragma once

#include <QMarginsF>
#include <QSize>
#include <QString>

class QFontMetrics;

// The rules of the small receipt's layout, shared by the sales screen's
// receipt and the settings page's test receipt. Positions are printer
// device units, lengths on paper millimetres.
namespace ReceiptLayout {

// The logo's size on a receipt `printableWidth` wide: a width of
// printableWidth x logoSize / 30 (a third for logoSize 10) at the image's
// aspect. Empty when there is no logo to draw (no image, logoSize 0 or less,
// or a size that rounds to nothing); the receipt is then laid out without one.
QSize logoSize(const QSize& image, int printableWidth, int logoSize);

// The paper length for `rows` cart lines, `noteLines` note lines and
// `promoLines` promotion lines at `fontSize` points.
int paperLength(int rows, int noteLines, int promoLines, int fontSize, int marginTop, int marginBottom);

// The printer's page margins from the settings: the top margin takes
// "marginBottom" and the bottom margin "marginTop".
QMarginsF pageMargins(int marginLeft, int marginTop, int marginRight, int marginBottom);

// The x position of a column from its margin setting.
int columnPosition(int margin);

// The product name as drawn in its column, `width` wide up to the price:
// cut with an ellipsis so that at least a blank's width stays before the price.
QString productName(const QFontMetrics& metrics, const QString& name, int width);

// The paper length (millimetres) that leaves room for a centred logo
// `logoHeight` device units high above a receipt whose paper is
// `paperHeight` device units long, at `resolution` dots per inch.
int lengthenedPaper(int logoHeight, int paperHeight, int resolution);

}
