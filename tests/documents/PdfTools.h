#pragma once

#include <QString>
#include <QStringList>

// Reading PDFs back with the poppler tools.
namespace PdfTools {
// Output of a poppler tool run on `file` (empty on failure).
QString run(const QString& tool, const QStringList& arguments);
// `pdftotext -layout`, of pages first..last (0: from the start / to the end),
// with ligature glyphs read as their letters.
QString text(const QString& file, int firstPage = 0, int lastPage = 0);
// The "Pages:" line of `pdfinfo` (-1 when unreadable).
int pageCount(const QString& file);
// The "Page size:" line of `pdfinfo`.
QString pageSize(const QString& file);
// One entry per embedded image of `pdfimages -list`: "<width>x<height>".
QStringList imageSizes(const QString& file);
}
