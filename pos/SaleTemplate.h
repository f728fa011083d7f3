#pragma once

#include <QString>

class CPOS;
class QImage;
class QVariant;

// The sale printed through one of the eight sales report templates: the
// choice of template and the screen's answers to the engine's questions.
class SaleTemplate
{
public:
    // The template for the mode, the tax switch and the adjustment's value.
    static QString templatePath(bool invoiceMode, bool taxEnabled, double adjustment);

    // Prints the sale: into `fileName` in the data folder when it is given,
    // else a preview PDF (opened), else the secondary or the receipt printer.
    // Returns whether the output was written.
    static bool print(CPOS& screen, bool preview, const QString& fileName, bool secondary);

    // The text for `name` (of cart row `recNo` for record fields); names the
    // screen does not answer leave `value` untouched.
    static void answer(CPOS& screen, int recNo, const QString& name, QVariant& value);
    // The company logo for "image", `logoSizeLarge` x 6 pixels wide; a null
    // image (nothing drawn) when there is no logo or its size is 0.
    static QImage logo(const QImage& companyLogo, int logoSizeLarge);
};
