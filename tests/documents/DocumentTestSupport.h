#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class QStandardItemModel;
class QTableView;
class SortingProxyModel;

// Shared pieces of the table-printing and barcode tests: the printed table's
// fixture, the data folder's PDF files, regions of PDF pages and barcodes read
// back with zbarimg.
namespace DocumentTestSupport {

// The view the table tests print: "Name", "Qty" and "Notes" ("Notes"
// hidden), sorted by "Name" descending; one name is "<b>x</b> & y" and one
// only spaces. With `proxy` false the view shows the plain model.
struct TableFixture
{
    explicit TableFixture(bool proxy = true);
    ~TableFixture();

    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<SortingProxyModel> sorter;
    std::unique_ptr<QTableView> view;
};

// Settings every document test starts from: tips off, PDF output, the sample
// company block and the default logo.
void resetSettings();
// A file in the data folder (the generic data location).
QString dataFile(const QString& name);
// Removes a file or a directory standing at `path`.
void removePath(const QString& path);

// pdftotext -layout of a region of a page, in dots of `dpi` (PdfTools reads whole pages).
QString pdfRegionText(const QString& pdf, int page, int dpi, const QRect& region);
// Renders a region of a page at `dpi` to a PNG kept under `pngName` in the
// artifacts and returns its path.
QString renderRegion(const QString& pdf, int page, int dpi, const QRect& region, const QString& pngName);
// Barcode data zbarimg reads from an image (empty when none).
QByteArray decode(const QString& image);

} // namespace DocumentTestSupport
