#pragma once

#include <QString>

class QLabel;

// Where a product's stored picture (`IMAGE_FILE`) is looked for, and how a
// picture is put on a label: always as a pixmap, never through a style sheet.
namespace ProductPicture {

// The picture shown for a product without one.
QString placeholderPath();

// The file-name part of a stored path: the text after its last "/" or "\"
// (paths written on Windows terminals use "\").
QString fileNamePart(const QString& storedPath);

// Whether a stored value means "no picture": empty, or the placeholder path.
bool isNone(const QString& storedPath);

// The file to try for a stored picture: the placeholder when there is none;
// with an images folder, that folder and the stored file-name part; without
// one, the stored path as it is. Whether the file exists is the caller's test.
QString lookupPath(const QString& storedPath, const QString& imagesFolder);

// Shows the picture stretched over the label; false (label left as it was)
// when the file cannot be read as a picture.
bool showOnLabel(QLabel* label, const QString& file);

}
