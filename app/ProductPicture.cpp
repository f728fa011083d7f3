/*
 * Turns a stored picture path into the file to load, with a built-in placeholder for products
 * without one, and puts the loaded picture on a label.
 */
#include "ProductPicture.h"

#include <QLabel>
#include <QPixmap>
#include <QLatin1Char>

namespace ProductPicture {

QString placeholderPath()
{
    return QStringLiteral(":/resources/images/NoImageAvailable.jpg");
}

QString fileNamePart(const QString& storedPath)
{
    // lastIndexOf gives -1 when nothing is found, so a bare name is returned whole. For
    // "pics\a.jpg" the index is 4 and mid(5) gives "a.jpg".
    const int slash = qMax(storedPath.lastIndexOf(QLatin1Char('/')), storedPath.lastIndexOf(QLatin1Char('\\')));
    return storedPath.mid(slash + 1);
}

bool isNone(const QString& storedPath)
{
    return storedPath.isEmpty() || storedPath == placeholderPath();
}

QString lookupPath(const QString& storedPath, const QString& imagesFolder)
{
    if (isNone(storedPath)) {
        return placeholderPath();
    }
    if (imagesFolder.isEmpty()) {
        return storedPath;
    }
    return imagesFolder + QLatin1Char('/') + fileNamePart(storedPath);
}

bool showOnLabel(QLabel* label, const QString& file)
{
    const QPixmap picture(file);
    if (picture.isNull()) {
        return false;
    }
    label->setScaledContents(true);
    label->setPixmap(picture);
    return true;
}

}
