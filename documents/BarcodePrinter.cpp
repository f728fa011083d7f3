/*
 * Draws barcode labels as a grid on the A4 pages of a PDF file, and a single label into a QLabel
 * as a preview. printLabels() sets up the PDF printer, repeats each code by the wanted quantity,
 * gets a shrink factor from fitScale() and fills the pages row by row. Printing, preview and the
 * two code checks share one zint object whose settings persist, so each calls prepareSymbol()
 * before setting a text. The checks draw nothing and report the first code that fails.
 */
#include "BarcodePrinter.h"

#include "CAppContext.h"
#include "LogCategories.h"
#include "MainWindow.h"
#include "PrintOutput.h"
#include "Progress.h"
#include "ZintRenderer.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QSettings>
#include <QtMath>
#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QLatin1Char>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QVariant>

namespace {

// One cell of the sheet. A quantity of 3 makes three equal entries, so the drawing loop needs just
// one running index.
struct Label
{
    QString code;
    QString name;
    QString price;
    QString details;
};

QFont labelFont(int fontSize)
{
    QFont font(QStringLiteral("PT Sans"));
    // QFont does not accept a point size of zero or less, hence the lower bound.
    font.setPointSize(qMax(1, fontSize));
    return font;
}

} // namespace

BarcodePrinter::BarcodePrinter()
    : pdfPrinter(std::make_unique<QPrinter>(QPrinter::ScreenResolution)), zint(new Zint::QZint())
{
    QSettings* settings = appSettings();
    // Currency sign and decimals are read once here, so a later change of these settings reaches
    // only objects made afterwards.
    currencySymbol = settings->value("CURRENCY_SYMBOL", "$").toString();
    decimalPlaces = settings->value("decimal_places", 2).toInt();
    appLocale = CAppContext::instance()->locale;
}

BarcodePrinter::~BarcodePrinter()
{
    delete zint;
}

int BarcodePrinter::lineHeight(int fontSize)
{
    // Height of a text row in sheet units: 10 up to font size 5, then 1.5 more per point, rounded
    // down. Size 8 gives 14, size 12 gives 20.
    return fontSize <= 5 ? 10 : 10 + int(std::floor(1.5 * (fontSize - 5)));
}

QString BarcodePrinter::truncated(const QString& text, int maxLength)
{
    if (text.length() <= maxLength) {
        return text;
    }
    // The two dots count towards the limit: with a limit of 10, a longer text keeps 8 characters.
    // The lower bound matters because left() returns the whole text for a negative length.
    return text.left(qMax(0, maxLength - 2)) + QStringLiteral("..");
}

QString BarcodePrinter::priceLine(const QString& price) const
{
    QString line = currencySymbol + QLatin1Char(' ');
    if (!price.isEmpty()) {
        const QLocale locale = appLocale ? *appLocale : QLocale();
        // The text is parsed and written by the same locale. With two decimals "3.5" becomes
        // "3.50" in an English locale; a text that is no number counts as 0. An empty price leaves
        // just the currency sign.
        line += locale.toString(locale.toDouble(price), 'f', decimalPlaces);
    }
    return line;
}

QString BarcodePrinter::pdfFilePath() const
{
    return PrintOutput::dataFilePath(QStringLiteral("barcode.pdf"));
}

bool BarcodePrinter::openPdf() const
{
    // Without an earlier print run there is no output object, and the answer is false.
    return output && output->openPdf();
}

bool BarcodePrinter::initPdfPrinter()
{
    const QString path = pdfFilePath();
    output = std::make_unique<PrintOutput>(pdfPrinter.get());
    const bool replaced = output->preparePdfFile(
        path, true, tr("File [%1] is already opened, or locked. Please close this PDF file and print again."));
    output->usePdfFile(path);
    pdfPrinter->setOutputFileName(path);
    pdfPrinter->setOutputFormat(QPrinter::PdfFormat);
    // fitScale() measures the page at this same resolution; the two must stay equal or the shrink
    // factor is wrong.
    pdfPrinter->setResolution(SHEET_RESOLUTION);
    pdfPrinter->setPageSize(QPageSize(QPageSize::A4));
    pdfPrinter->setPageMargins(QMarginsF(5, 0, 5, 0), QPageLayout::Millimeter);
    // Puts the painter's origin at the corner of the paper instead of the margins, so the caller's
    // top and left margins count from the paper's edge.
    pdfPrinter->setFullPage(true);
    pdfPrinter->setPageOrientation(QPageLayout::Portrait);
    qCDebug(corvaloDocuments) << "Printer initialized to generate pdf";
    return replaced;
}

void BarcodePrinter::prepareSymbol(int symbology, int spacing)
{
    zint->setSymbol(symbology);
    zint->setSecurityLevel(0);
    // Alpha 0 makes the background transparent, so the symbol covers nothing around its bars.
    zint->setBgColor(QColor(0, 0, 0, 0));
    zint->setWhitespace(spacing);
    // The label width is applied through the drawing rectangle only: zint's
    // width option means columns, a version or a check-digit mode.
    zint->setWidth(0);
}

bool BarcodePrinter::printLabels(int symbology, int spacing, int width, int height, int quantity, int rowsPerPage,
                                 int columnsPerPage, QStringList codes, QStringList names, QStringList prices,
                                 bool printName, bool printPrice, int fontSize, int hSpacing, int vSpacing,
                                 int topMargin, int leftMargin, bool printDetails, QStringList details,
                                 int maxTextLength)
{
    // Creates the output object used from here on, so it has to run first.
    initPdfPrinter();
    QPainter painter;
    if (!output->begin(painter)) {
        return false;
    }
    Progress progress(CAppContext::instance()->mainWindow, QString(), false);
    progress.show();
    // Lets the progress window paint itself before the loop below keeps the event loop waiting.
    QCoreApplication::processEvents();

    QList<Label> labels;
    for (int i = 0; i < codes.size(); ++i) {
        for (int copy = 0; copy < quantity; ++copy) {
            // value() yields an empty text past the end of a list, so names, prices and details
            // may be shorter than the codes.
            labels.append({codes.at(i), names.value(i), prices.value(i), details.value(i)});
        }
    }
    // Both are divisors below, so they must not be zero.
    rowsPerPage = qMax(1, rowsPerPage);
    columnsPerPage = qMax(1, columnsPerPage);
    const int total = labels.size();
    // Both divisions round up: 25 labels in 3 columns need 9 rows, and at 4 rows a page that makes
    // 3 pages.
    const int gridRows = (total + columnsPerPage - 1) / columnsPerPage;
    const int pages = (gridRows + rowsPerPage - 1) / rowsPerPage;

    // A layout wider or taller than the page is drawn shrunk to fit it.
    const double scale = fitScale(width, height, total, rowsPerPage, columnsPerPage, hSpacing, vSpacing, topMargin,
                                  leftMargin);
    prepareSymbol(symbology, spacing);
    const int line = lineHeight(fontSize);
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    int drawn = 0;
    for (int page = 0; page < pages && drawn < total; ++page) {
        // This replaces the transform instead of adding to it, so the scale does not build up from
        // page to page. Everything below is laid out in unscaled units.
        painter.setTransform(QTransform::fromScale(scale, scale));
        painter.setFont(labelFont(fontSize));
        int y = topMargin;
        for (int row = 0; row < rowsPerPage && drawn < total; ++row) {
            int x = leftMargin;
            for (int column = 0; column < columnsPerPage && drawn < total; ++column) {
                const Label& label = labels.at(drawn++);
                int t = 0;
                if (printName) {
                    painter.drawText(QRectF(x, y, width, line), centred, truncated(label.name, maxTextLength));
                    t = line + 5;
                }
                if (printDetails) {
                    painter.drawText(QRectF(x, y + t, width, line), centred, truncated(label.details, maxTextLength));
                    t += line + 5;
                }
                // The price keeps a strip at the bottom and the symbol gets what is left. At
                // height 100 and font size 8, a name and a price take 19 each, leaving 62 for the
                // symbol.
                const int reserve = printPrice ? line + 5 : 0;
                zint->setText(label.code);
                zint->render(painter, QRectF(x, y + t, width, height - reserve - t));
                if (printPrice) {
                    painter.drawText(QRectF(x, y + height - reserve, width, line), centred, priceLine(label.price));
                }
                x += width + hSpacing;
            }
            y += height + vSpacing;
        }
        // A new page starts only while labels remain, so the file does not end with a blank one.
        if (drawn < total) {
            pdfPrinter->newPage();
        }
    }
    const bool written = output->end(painter);
    progress.hide();
    return written;
}

double BarcodePrinter::fitScale(int width, int height, int labelCount, int rowsPerPage, int columnsPerPage,
                                int hSpacing, int vSpacing, int topMargin, int leftMargin)
{
    if (labelCount <= 0) {
        return 1;
    }
    columnsPerPage = qMax(1, columnsPerPage);
    // Only columns and rows that really get a label count: 2 labels in a 5-column layout are
    // measured as 2 columns wide.
    const int columns = qMin(columnsPerPage, labelCount);
    const int rows = qMin(qMax(1, rowsPerPage), (labelCount + columnsPerPage - 1) / columnsPerPage);
    const double across = leftMargin + columns * double(width) + (columns - 1) * double(hSpacing);
    const double down = topMargin + rows * double(height) + (rows - 1) * double(vSpacing);
    const QSizeF page = QPageSize(QPageSize::A4).sizePixels(SHEET_RESOLUTION);
    double scale = 1;
    if (across > page.width()) {
        scale = page.width() / across;
    }
    // The tighter direction decides, and one factor serves both, so labels keep their proportions.
    // A layout twice as wide as the page gives 0.5; one that fits stays at 1 and is never
    // enlarged.
    if (down > page.height()) {
        scale = qMin(scale, page.height() / down);
    }
    return scale;
}

bool BarcodePrinter::findUnreadableCode(int symbology, int spacing, int width, double scale, const QStringList& codes,
                                        QString* code)
{
    // Only shrinking is examined here; at full size the answer is false for every code.
    if (scale >= 1) {
        return false;
    }
    prepareSymbol(symbology, spacing);
    for (const QString& candidate : codes) {
        if (candidate.isEmpty()) {
            continue;
        }
        zint->setText(candidate);
        const double modules = zint->modules();
        // Reports a code whose modules would be narrower than one sheet pixel. Width 200 at scale
        // 0.5 leaves 100 pixels, too few for 120 modules. A count of zero is passed over.
        if (modules > 0 && width * scale / modules < 1.0) {
            *code = candidate;
            return true;
        }
    }
    return false;
}

// Offers each non-empty code to zint and stops at the first refusal. Both output values are
// written only when the result is true.
bool BarcodePrinter::findRefusedCode(int symbology, const QStringList& codes, QString* code, QString* reason)
{
    prepareSymbol(symbology, 0);
    for (const QString& candidate : codes) {
        if (candidate.isEmpty()) {
            continue;
        }
        zint->setText(candidate);
        const QString refused = zint->refusal();
        if (!refused.isEmpty()) {
            *code = candidate;
            *reason = refused;
            return true;
        }
    }
    return false;
}

void BarcodePrinter::renderPreview(QLabel* target, int symbology, int spacing, int width, int height, QString value,
                                   QString name, QString price, bool printName, bool printPrice, int fontSize,
                                   QString details)
{
    QPixmap pixmap(target->size());
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    prepareSymbol(symbology, spacing);
    painter.setFont(labelFont(fontSize));
    const int line = lineHeight(fontSize);
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;

    // Centres the label; one wider than the target gets a negative start and is cut equally on
    // both sides.
    const int x = (pixmap.width() - width) / 2;
    int t = 0;
    // A missing name takes no room here, so the symbol moves up and grows. Details depend on their
    // text alone.
    if (printName && !name.isEmpty()) {
        painter.drawText(QRectF(x, 10, width, line), centred, name);
        t = line + 5;
    }
    if (!details.isEmpty()) {
        painter.drawText(QRectF(x, t + 10, width, line), centred, details);
        t += line + 5;
    }
    const bool showPrice = printPrice && !price.isEmpty();
    const int reserve = showPrice ? line + 5 : 0;
    zint->setText(value);
    zint->setHideText(!showCodeText);
    // The 10 units of top space shift every part equally, so they are not taken off the symbol's
    // height.
    zint->render(painter, QRectF(x, t + 10, width, height - reserve - t));
    if (showPrice) {
        painter.drawText(QRectF(x, height - reserve + 10, width, line), centred, priceLine(price));
    }
    // Painting has to end before the pixmap is handed to the label.
    painter.end();
    target->setPixmap(pixmap);
}
