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
// fixture, the data folder's PDF files and reading PDFs and barcodes back.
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

// Output of a program run (stdout), empty on failure.
QByteArray run(const QString& program, const QStringList& arguments, int* exitCode = nullptr);
// pdftotext of a whole file (-layout), or of a region in points/dots of `dpi`.
QString pdfText(const QString& pdf, bool layout = true);
QString pdfRegionText(const QString& pdf, int page, int dpi, const QRect& region);
int pdfPages(const QString& pdf);
// Renders a region of a page at `dpi` to a PNG kept under `pngName` in the
// artifacts and returns its path.
QString renderRegion(const QString& pdf, int page, int dpi, const QRect& region, const QString& pngName);
// Barcode data zbarimg reads from an image (empty when none).
QByteArray decode(const QString& image);

} // namespace DocumentTestSupport
