/*
 * Turns receipt settings into sizes, positions and lengths by plain arithmetic, keeping no state
 * between calls.
 */
#include "ReceiptLayout.h"

#include <QFontMetrics>

namespace ReceiptLayout {

QSize logoSize(const QSize& image, int printableWidth, int logoSize)
{
    if (image.width() <= 0 || image.height() <= 0 || logoSize <= 0) {
        return QSize();
    }
    // For a printable width of 576 and logoSize 10 this is 576 / 3 = 192; a 400 x 200 image then
    // gets height 96. The 64-bit product below keeps large images from overflowing.
    const int width = int(printableWidth / ((10.0 / logoSize) * 3.0));
    const int height = int(qint64(image.height()) * width / image.width());
    if (width <= 0 || height <= 0) {
        return QSize();
    }
    return QSize(width, height);
}

int paperLength(int rows, int noteLines, int promoLines, int fontSize, int marginTop, int marginBottom)
{
    // Three rows at font size 7 without notes, promotions or margins give 5 * 4 * 7 / 7 + 105 =
    // 125.
    return (5 * (promoLines + noteLines + rows + 1) * fontSize) / 7 + marginTop + marginBottom + 105;
}

QMarginsF pageMargins(int marginLeft, int marginTop, int marginRight, int marginBottom)
{
    return QMarginsF(marginLeft, marginBottom, marginRight, marginTop);
}

int columnPosition(int margin)
{
    return int(margin / 0.241);
}

int lengthenedPaper(int logoHeight, int paperHeight, int resolution)
{
    if (resolution <= 0) {
        return 0;
    }
    // At 203 dpi, (195 + 5 + 600) * 25.4 / 203 gives 100 after truncation.
    return int((logoHeight + 5 + paperHeight) * 25.4 / resolution);
}

QString productName(const QFontMetrics& metrics, const QString& name, int width)
{
    const int room = width - metrics.horizontalAdvance(QLatin1Char(' '));
    return metrics.elidedText(name, Qt::ElideRight, qMax(0, room));
}

}
