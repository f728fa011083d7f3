#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class PrintOutput;
class QLabel;
class QLocale;
class QPainter;
class QPrinter;
class QRectF;

namespace Zint {
class QZint;
}

// Lays barcode labels out: whole sheets into "barcode.pdf" in the data folder,
// and single labels into a preview label. A label is an optional name line,
// an optional details line, the symbol and an optional price line.
class BarcodePrinter : public QObject
{
    Q_OBJECT

public:
    BarcodePrinter();
    ~BarcodePrinter() override;

    // Prepares the PDF printer for a new "barcode.pdf"; false when an old file
    // is locked and could not be replaced.
    bool initPdfPrinter();
    // Draws the sheet; false when nothing could be written.
    bool printLabels(int symbology, int spacing, int width, int height, int quantity, int rowsPerPage,
                     int columnsPerPage, QStringList codes, QStringList names, QStringList prices, bool printName,
                     bool printPrice, int fontSize, int hSpacing, int vSpacing, int topMargin, int leftMargin,
                     bool printDetails, QStringList details, int maxTextLength);
    // The first code of `codes` that the symbology refuses, with zint's reason;
    // false when every non-empty code encodes.
    bool findRefusedCode(int symbology, const QStringList& codes, QString* code, QString* reason);
    // The factor (at most 1) that brings every label of a sheet of `labelCount`
    // labels whole onto the page; only the rows and columns they fill count.
    static double fitScale(int width, int height, int labelCount, int rowsPerPage, int columnsPerPage, int hSpacing,
                           int vSpacing, int topMargin, int leftMargin);
    // The first code whose modules, drawn `width` dots wide and shrunk by
    // `scale` (below 1), would be thinner than a dot of the sheet; false when
    // the sheet is not shrunk or every code stays readable.
    bool findUnreadableCode(int symbology, int spacing, int width, double scale, const QStringList& codes,
                            QString* code);
    void renderPreview(QLabel* target, int symbology, int spacing, int width, int height, QString value, QString name,
                       QString price, bool printName, bool printPrice, int fontSize, QString details);

    // Height of a name, details or price line for a font size (each line takes 5 more).
    static int lineHeight(int fontSize);
    // The text cut to `maxLength` characters, ending in "..".
    static QString truncated(const QString& text, int maxLength);
    // The currency symbol, a blank and the price with the configured decimals.
    QString priceLine(const QString& price) const;

    // The sheet: A4 in dots of this resolution, drawn to the paper's edges.
    static constexpr int SHEET_RESOLUTION = 110;

    QString pdfFilePath() const;
    // Hands the last sheet to the desktop when it was written; false otherwise.
    bool openPdf() const;

    // When false the preview hides the symbol's human-readable text (login cards).
    bool showCodeText = true;

private:
    void prepareSymbol(int symbology, int spacing);

    std::unique_ptr<QPrinter> pdfPrinter;
    std::unique_ptr<PrintOutput> output;
    Zint::QZint* zint = nullptr;
    QString currencySymbol;
    QLocale* appLocale = nullptr;
    int decimalPlaces = 2;
};
