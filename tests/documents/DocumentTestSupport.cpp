/*
 * Builds the sample table that the tests print, resets the shared settings, and reads PDF regions
 * and barcodes back through command-line tools. The PDF helpers go through PdfTools::run, while
 * decode starts zbarimg itself. An image path from renderRegion can be passed straight to decode.
 */
#include "DocumentTestSupport.h"

#include "Artifacts.h"
#include "CAppContext.h"
#include "PdfTools.h"
#include "SortingProxyModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QList>
#include <QStandardItem>
#include <QVariant>

namespace DocumentTestSupport {

TableFixture::TableFixture(bool proxy)
    : model(std::make_unique<QStandardItemModel>(0, 3)), view(std::make_unique<QTableView>())
{
    model->setHorizontalHeaderLabels({"Name", "Qty", "Notes"});
    const QList<QStringList> rows = {
        {"Apple", "3", "fresh"},
        {"<b>x</b> & y", "5", "</table><img src=\"/etc/hostname\">"},
        {"   ", "7", "spaces"},
        {"Melon", "11", "NOTE-HIDDEN"},
    };
    for (const QStringList& row : rows) {
        QList<QStandardItem*> items;
        for (const QString& text : row) {
            items << new QStandardItem(text);
        }
        model->appendRow(items);
    }
    if (proxy) {
        // Without a proxy `sorter` stays null, so code using the fixture must check it or go
        // through the view's model.
        sorter = std::make_unique<SortingProxyModel>();
        sorter->setSourceModel(model.get());
        view->setModel(sorter.get());
        view->setSortingEnabled(true);
        view->sortByColumn(0, Qt::DescendingOrder);
    } else {
        // A plain model keeps its own order: the same order as the sorted view.
        model->sort(0, Qt::DescendingOrder);
        // In descending character order the names stand as Melon, Apple, "<b>x</b> & y" and then
        // the blank one.
        view->setModel(model.get());
    }
    view->setColumnHidden(2, true);
}

// Defaulted here because the header only forward-declares the classes, and unique_ptr needs the
// full type to delete. Members go in reverse order: the view, then the sorter, then the model they
// read from.
TableFixture::~TableFixture() = default;

void resetSettings()
{
    QSettings* s = appSettings();
    s->setValue("do_not_show_help_messages", true);
    s->setValue("ReportPrintToPDF", 1);
    // Removing a key, unlike storing an empty value, lets a later read fall back to its default
    // and drops what an earlier test left.
    s->remove("reportPrinter");
    s->remove("REPORT_COMPANY_LOGO");
    s->remove("logoSizeLarge");
    s->remove("REPORT_COMPANY_NAME");
    s->remove("REPORT_COMPANY_ADDRESS");
    s->remove("REPORT_PHONE_NUMBER");
    s->sync();
}

// Creates the folder if needed, but not the file.
QString dataFile(const QString& name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(folder);
    return folder + "/" + name;
}

void removePath(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        QDir(path).removeRecursively();
    } else if (info.exists()) {
        QFile::remove(path);
    }
}

QString pdfRegionText(const QString& pdf, int page, int dpi, const QRect& region)
{
    // The region counts in dots at `dpi`: at 144, an x of 144 lies one inch from the left edge.
    // The final "-" sends the text to standard output.
    return PdfTools::run("pdftotext", {"-r", QString::number(dpi), "-f", QString::number(page), "-l",
                                               QString::number(page), "-x", QString::number(region.x()), "-y",
                                               QString::number(region.y()), "-W", QString::number(region.width()),
                                               "-H", QString::number(region.height()), "-layout", pdf, "-"});
}

QString renderRegion(const QString& pdf, int page, int dpi, const QRect& region, const QString& pngName)
{
    // pdftoppm adds ".png" itself, so the extension is cut off first; -singlefile keeps it from
    // adding a page number.
    const QString base = Artifacts::path(QFileInfo(pngName).completeBaseName());
    PdfTools::run("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page), "-x",
                     QString::number(region.x()), "-y", QString::number(region.y()), "-W",
                     QString::number(region.width()), "-H", QString::number(region.height()), "-png",
                     "-singlefile", pdf, base});
    return base + ".png";
}

QByteArray decode(const QString& image)
{
    QProcess process;
    process.start("zbarimg", {"-q", "--raw", image});
    process.waitForFinished(30000);
    QByteArray out = process.readAllStandardOutput();
    // Drops only the last line break, so two codes printed as "A\nB\n" come back as "A\nB".
    if (out.endsWith('\n')) {
        out.chop(1);
    }
    return out;
}

} // namespace DocumentTestSupport
