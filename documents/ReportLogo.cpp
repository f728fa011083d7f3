/*
 * Scales a logo to the width that the size setting asks for and derives the height from the
 * image's own proportions.
 */
#include "ReportLogo.h"

#include <QImage>
#include <QtGlobal>

QImage reportLogo(const QImage& companyLogo, int logoSizeLarge)
{
    if (companyLogo.isNull() || companyLogo.width() <= 0 || logoSizeLarge <= 0) {
        return QImage();
    }
    const int width = int(60.0f / (10.0f / float(logoSizeLarge)));
    // Multiplying in 64 bits before dividing avoids overflow and early rounding: 400 by 100 at
    // width 120 gives 30.
    const int height = int(qint64(companyLogo.height()) * width / companyLogo.width());
    if (width <= 0 || height <= 0) {
        return QImage();
    }
    return companyLogo.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
