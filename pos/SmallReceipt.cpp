/*
 * Prints the open sale as a narrow receipt, to a printer or a PDF file, and prints the short page
 * used for the cash drawer. setupPrinter picks the destination and sizes the paper; only then is
 * the printable area measured and painting begun, as the layout depends on both. The receipt is
 * drawn from top to bottom with one running position, y, which every block moves on. Line amounts
 * come from the cart records, while most totals are copied from the boxes on screen, so paper and
 * screen show the same figures.
 */
#include "SmallReceipt.h"

#include "ui_CPOS.h"

#include "CAppContext.h"
#include "CPOS.h"
#include "ErrorDialog.h"
#include "PrintOutput.h"
#include "ReceiptLayout.h"
#include "SaleLineText.h"
#include "SalesModel.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlRecord>
#include <QLatin1Char>
#include <QLineEdit>
#include <QMarginsF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QVariant>

namespace {

// Splits at each CR and LF and drops empty parts, so "a\r\n\r\nb" gives two lines: neither a
// Windows line end nor a blank line takes up paper.
QStringList nonEmptyLines(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
}

// Text that is not a number in this locale, an empty box included, counts as 0.
double receiptValueOf(const QLocale& locale, const QString& text)
{
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok ? value : 0.0;
}

void setPaper(QPrinter* printer, int widthMm, int lengthMm)
{
    // ExactMatch keeps the custom size as given; a fuzzy match could replace it with a standard
    // size of nearly the same measures.
    printer->setPageSize(QPageSize(QSizeF(widthMm, lengthMm), QPageSize::Millimeter, QString(),
                                   QPageSize::ExactMatch));
}

// The area inside the margins, in pixels at the printer's resolution. It is a snapshot, so it must
// be taken again after each change of paper size.
QRect printableArea(QPrinter* printer)
{
    return printer->pageLayout().paintRectPixels(printer->resolution());
}

}

QString SmallReceipt::preparePdfOutput(PrintOutput& output, bool secondary)
{
    // The secondary print has a file of its own, so two prints of one sale do not overwrite each
    // other.
    const QString path =
        PrintOutput::dataFilePath(secondary ? QStringLiteral("pdf_print_secondary.pdf") : QStringLiteral("pdf_print.pdf"));
    output.preparePdfFile(path, true,
                          CPOS::tr("File %1 is already opened, or locked. Please close this PDF file and print again."));
    return path;
}

// Apart from directing the output and setting the page, this stores the print direction in the
// screen, where print() reads it. It must run before the painter begins. Each path returns true; a
// failure to open the output shows up later, in output.begin.
bool SmallReceipt::setupPrinter(CPOS& s, QPrinter* printer, PrintOutput& output, bool preview, bool secondary,
                                bool drawerJob)
{
    // Shown when the settings, and not a preview, send a receipt to PDF. The dialog is modal, so
    // printing waits until it is closed.
    if (s.receiptPrintToPdf && !preview && !secondary && !drawerJob) {
        ErrorDialog tip(
            QStringLiteral("err_msg_1"), CPOS::tr("Print to PDF"),
            CPOS::tr("Please change Point of Sale printer settings from Settings dialog. You can change to desktop "
                     "printer or receipt printer. Currently it is configured to print to PDF file. Please make sure "
                     "Adobe Reader is installed, which is required to view the PDF receipt. You can open Settings "
                     "dialog by clicking on More button or F1 then on Settings button."),
            &s, false, false);
        tip.exec();
    }
    if (s.secondaryPrintToPdf && !preview && secondary) {
        ErrorDialog tip(
            QStringLiteral("err_msg_47"), CPOS::tr("Secondary Print to PDF"),
            CPOS::tr("Secondary printer is used for printing simultaneously to another printer. Whenever you print a "
                     "receipt, depending upon the printer settings, a second print will be sent to secondary printer. "
                     "This feature is useful in restaurants when you need to print simultaneously to kitchen printer. "
                     "Please change Secondary POS printer settings from Settings dialog. You can change to desktop "
                     "printer or receipt printer. Currently it is configured to print to PDF file. Please make sure "
                     "Adobe Reader is installed, which is required to view the PDF receipt. You can open Settings "
                     "dialog by clicking on More button or F1 then on Settings button."),
            &s, false, false);
        tip.exec();
    }

    // A preview goes to PDF whatever the printer settings say. The drawer page has no exception
    // here: with receipts set to PDF it lands in the file too.
    const bool toPdf = secondary ? (s.secondaryPrintToPdf || preview) : (s.receiptPrintToPdf || preview);
    if (toPdf) {
        output.usePdfFile(preparePdfOutput(output, secondary));
    } else {
        // Without that printer installed the output lands in the PDF file.
        const QString path = PrintOutput::dataFilePath(secondary ? QStringLiteral("pdf_print_secondary.pdf")
                                                                 : QStringLiteral("pdf_print.pdf"));
        output.usePrinter(secondary ? s.secondaryPrinterName : s.receiptPrinterName, path, true,
                          CPOS::tr("File %1 is already opened, or locked. Please close this PDF file and print again."));
    }

    QSettings* settings = CAppContext::instance()->settings;
    // One line needs no length calculation: 20 mm of paper less 5 mm margins at top and bottom
    // leaves 10 mm. Returning here also keeps the cart, the notes and the tip below out of a
    // drawer job.
    if (drawerJob) {
        setPaper(printer, s.receiptPaperWidth, 20);
        printer->setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        s.printUpsideDown = settings->value(QStringLiteral("printDirection"), 0).toBool();
        return true;
    }

    const Ui::CPOS& ui = *s.ui;
    const QString notes = s.invoiceMode ? ui.textNotes->toPlainText() : ui.textReceiptNotes->toPlainText();
    // The receipt is laid out as one long sheet, so its length is worked out beforehand from the
    // number of cart, note and promotion lines, the font size and the margins. Anything new that
    // print() draws must be allowed for in this length, or the end moves to a second page.
    const int length = ReceiptLayout::paperLength(s.cartModel()->rowCount(), nonEmptyLines(notes).size(),
                                                  s.promoLineCount, s.receiptFontSize, s.receiptMarginTop,
                                                  s.receiptMarginBottom);
    setPaper(printer, s.receiptPaperWidth, length);
    printer->setPageMargins(ReceiptLayout::pageMargins(s.receiptMarginLeft, s.receiptMarginTop, s.receiptMarginRight,
                                                       s.receiptMarginBottom),
                            QPageLayout::Millimeter);
    s.printUpsideDown = settings->value(QStringLiteral("printDirection"), 0).toBool();

    ErrorDialog tip(
        QStringLiteral("err_msg_43"), CPOS::tr("Print Direction"),
        CPOS::tr("<p><b>Receipt Settings:</b> You can change the receipt settings from Settings dialog. Default "
                 "settings are for 3 inch or 76.2 mm size paper. You might have to change your thermal printing "
                 "settings as well. Please make sure you select document printing mode on your thermal printer, and "
                 "not as page by page printing. Corvalo prints receipt as a document. Settings dialog can be opened by "
                 "clicking on More button and then on Settings option. </p><p><b>Logo Printing on Receipt:</b> You can "
                 "also set whether to print logo on small receipt from the settings dialog. You can also set the size "
                 "of this logo on receipt.</p><p><b>Receipt Printing Direction:</b> You can change the direction of "
                 "printing from Settings dialog under Small Receipt settings from Settings dialog. You can choose "
                 "<b>Upside Down</b> or <b>Upside Up</b>. Your selection will effect the printing via receipt printer "
                 "and the way it comes out of the printer.</p>"),
        &s, false, true);
    tip.exec();
    return true;
}

bool SmallReceipt::print(CPOS& s, bool preview, bool secondary)
{
    // Screen resolution sets the unit for the whole layout: the fixed gaps of 5, 10 or 15 below
    // are pixels at that resolution.
    QPrinter printer(QPrinter::ScreenResolution);
    PrintOutput output(&printer);
    if (!setupPrinter(s, &printer, output, preview, secondary, false)) {
        return false;
    }
    const Ui::CPOS& ui = *s.ui;
    const QLocale& locale = *s.locale;
    SalesModel* cart = s.cartModel();

    // The logo; without one the receipt is laid out as with logos off.
    QRect area = printableArea(&printer);
    const QSize logoSize = ReceiptLayout::logoSize(s.companyLogo.size(), area.width(), s.logoSize);
    const bool withLogo = s.printLogo && logoSize.isValid();
    QPixmap logo;
    if (withLogo) {
        logo = QPixmap::fromImage(s.companyLogo)
                   .scaled(logoSize.width(), logoSize.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A centred logo stands above the text and takes height of its own, so the paper is
        // lengthened by it and the area measured again. A logo on the right shares the height of
        // the company block and needs no extra paper.
        if (!s.logoPosRight) {
            const int paperHeight = printer.pageLayout().fullRectPixels(printer.resolution()).height();
            setPaper(&printer, s.receiptPaperWidth,
                     ReceiptLayout::lengthenedPaper(logoSize.height(), paperHeight, printer.resolution()));
            area = printableArea(&printer);
        }
    }
    // Taken after the last change of paper, as the positions and the page break test below rely on
    // these two values.
    const int W = area.width();
    const int H = area.height();

    QPainter painter;
    if (!output.begin(painter)) {
        return false;
    }
    QFont bodyFont(QStringLiteral("Arial"), s.receiptFontSize);
    bodyFont.setBold(s.receiptFontBold);
    QFont headerFont(QStringLiteral("Arial Black"), s.receiptFontSize + 1);
    headerFont.setBold(true);
    QFont totalFont(bodyFont);
    totalFont.setFixedPitch(true);
    painter.setFont(bodyFont);
    const int lh = painter.fontMetrics().height();
    // Measured against the printer, so the height is in the same pixels as the layout.
    const int hlh = QFontMetrics(headerFont, &printer).height();
    if (s.printUpsideDown) {
        // The origin moves to the far corner before the half turn, so a point (x, y) lands at (W -
        // x, H - y): with W 280 and H 900, (10, 20) goes to (270, 880). The drawing code below
        // stays the same for both directions.
        painter.translate(W, H);
        painter.rotate(180);
    }

    int y = 0;
    // Called after y has moved on, it starts a new page when another body line would not fit. With
    // H 600 and lh 15, y 585 still fits and 586 breaks. The company block and the sale details are
    // drawn without this test, so they have to fit on the first page.
    auto pageTest = [&] {
        if (y + lh > H) {
            printer.newPage();
            y = 0;
        }
    };

    // Company block, beside or below the logo.
    int blockWidth = W;
    if (withLogo) {
        if (s.logoPosRight) {
            // With W 280 and a logo 80 wide, the logo starts at 199 and the company text is
            // centred in the 200 pixels to its left. y stays at 0, so both begin at the top.
            painter.drawPixmap(W - logoSize.width() - 1, 0, logo);
            blockWidth = W - logoSize.width();
        } else {
            painter.drawPixmap((W - logoSize.width()) / 2, 0, logo);
            y = logoSize.height() + 5;
        }
    }
    painter.setFont(headerFont);
    // The added newline makes two lines of a one-line name in a box two lines high, so centring
    // leaves the name in the upper half; y then moves on by one header line only.
    painter.drawText(QRect(0, y, blockWidth, 2 * hlh), Qt::AlignCenter, s.companyName + QLatin1Char('\n'));
    y += hlh + 5;
    painter.setFont(bodyFont);
    // The box is as high as addressLineCount says, so that count must agree with the line breaks
    // in companyAddress.
    painter.drawText(QRect(0, y, blockWidth, s.addressLineCount * lh), Qt::AlignCenter, s.companyAddress);
    y += s.addressLineCount * lh + 2;
    painter.drawText(QRect(0, y, blockWidth, lh), Qt::AlignCenter, s.companyPhone);
    y += lh + 5;
    // Tells whether y still has to move past a drawn extra line. The first line leaves y where it
    // is, the second steps down only if the first was drawn, and with neither of them no gap
    // appears.
    bool extraLine = false;
    if (!s.additionalLine1.isEmpty()) {
        painter.drawText(QRect(0, y, blockWidth, lh), Qt::AlignCenter, s.additionalLine1);
        extraLine = true;
    }
    if (!s.additionalLine2.isEmpty()) {
        if (extraLine) {
            y += lh + 2;
        }
        painter.drawText(QRect(0, y, blockWidth, lh), Qt::AlignCenter, s.additionalLine2);
        extraLine = true;
    }
    if (extraLine) {
        y += lh + 10;
    }
    painter.drawLine(0, y, W, y);
    y += 10;

    // Sale details.
    const QStringList details{
        CPOS::tr("Date : %1").arg(s.invoiceMode ? ui.dateTimeInvoiceTimeStamp->text()
                                                : ui.dateTimeReceiptTimeStamp->text()),
        (s.invoiceMode ? CPOS::tr("Invoice Nr. : %1") : CPOS::tr("Receipt Nr. : %1")).arg(s.transactionId),
        CPOS::tr("Customer : %1").arg(s.customerName),
        CPOS::tr("Served By : %1").arg(CAppContext::instance()->userName())};
    for (const QString& line : details) {
        painter.drawText(QRect(0, y, W, lh), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lh + 5;
    }
    painter.drawLine(0, y, W, y);
    y += 5;

    // Column heads and lines.
    const int px = ReceiptLayout::columnPosition(s.productTextMargin);
    const int ux = ReceiptLayout::columnPosition(s.unitPriceTextMargin);
    painter.setFont(headerFont);
    // The four heads share one row; y moves on only after the last. Total is aligned to the right
    // edge, so it needs no start position.
    painter.drawText(QRect(0, y, W, hlh), Qt::AlignLeft | Qt::AlignVCenter, CPOS::tr("Qty"));
    painter.drawText(QRect(px, y, W - px, hlh), Qt::AlignLeft | Qt::AlignVCenter, CPOS::tr("Product"));
    painter.drawText(QRect(ux, y, W - ux, hlh), Qt::AlignLeft | Qt::AlignVCenter, CPOS::tr("Price"));
    painter.drawText(QRect(0, y, W, hlh), Qt::AlignRight | Qt::AlignVCenter, CPOS::tr("Total"));
    y += hlh + 5;

    double subTotal = 0;
    // Each row changes fonts: body for quantity, product and price, then the total font for the
    // amount. The body font is set again at the top of each turn, because the product name is
    // measured with the painter's current font.
    for (int row = 0; row < cart->rowCount(); ++row) {
        const QSqlRecord line = cart->record(row);
        subTotal += line.value(QStringLiteral("SUB_TOTAL")).toDouble();
        const SaleLineText::Quantity q = SaleLineText::quantity(line, locale);
        painter.setFont(bodyFont);
        painter.drawText(QRect(0, y, W, lh), Qt::AlignLeft | Qt::AlignVCenter,
                         q.number + (q.unitName.isEmpty() ? QStringLiteral(" ") : q.unitName));
        const QString product = ReceiptLayout::productName(
            painter.fontMetrics(), line.value(QStringLiteral("PRODUCT_NAME")).toString(), ux - px);
        // The product column ends where the price column starts. If the settings place the price
        // to the left of the product, the width is held at 0 and does not go negative.
        painter.drawText(QRect(px, y, qMax(0, ux - px), lh), Qt::AlignLeft | Qt::AlignVCenter, product);
        painter.drawText(QRect(ux, y, W - ux, lh), Qt::AlignLeft | Qt::AlignVCenter,
                         SaleLineText::unitPrice(line, locale, s.unitPriceTaxExclusive, s.decimalPlaces, q));
        painter.setFont(totalFont);
        painter.drawText(QRect(0, y, W, lh), Qt::AlignRight | Qt::AlignVCenter,
                         locale.toString(SaleLineText::lineTotal(line, s.unitPriceTaxExclusive), 'f', s.decimalPlaces));
        y += lh + 5;
        pageTest();
    }
    // The loop leaves the total font set, so the body font is restored for everything that
    // follows.
    painter.setFont(bodyFont);
    painter.drawLine(0, y, W, y);
    y += 5;
    pageTest();

    // Totals.
    auto money = [&](double value, int decimals) {
        return s.currencySymbol + QLatin1Char(' ') + locale.toString(value, 'f', decimals);
    };
    // Repeats the box text as it stands, with its rounding and format; money() is for amounts
    // calculated here.
    auto shown = [&](const QLineEdit* edit) { return s.currencySymbol + QLatin1Char(' ') + edit->text(); };
    const double adjustment = receiptValueOf(locale, ui.lineEditAdjustment->text());
    QStringList totals;
    if (s.taxEnabled) {
        totals << CPOS::tr("Sub Total : %1").arg(money(subTotal, s.decimalPlaces))
               << CPOS::tr("Total %1 : %2").arg(s.salesTaxName, shown(ui.lineEditTax));
    }
    totals << CPOS::tr("Grand Total : %1").arg(shown(ui.lineEditTotal));
    // A total of 50.00 with an adjustment of 5.00 adds a row with 45.00; without an adjustment the
    // row would only repeat the grand total.
    if (adjustment != 0.0) {
        totals << CPOS::tr("Discounted Total : %1")
                      .arg(money(receiptValueOf(locale, ui.lineEditTotal->text()) - adjustment, s.finalAmountPrecision));
    }
    totals << CPOS::tr("Paid : %1").arg(shown(ui.lineEditPaid));
    const double change = receiptValueOf(locale, ui.lineEditChange->text());
    // The box holds the amount still due, so zero or less means change: -3.50 prints as Change
    // 3.50 and 0 as Change 0.00, while 4.00 prints as Amount Due.
    totals << (change <= 0 ? CPOS::tr("Change : %1").arg(money(qAbs(change), s.decimalPlaces))
                           : CPOS::tr("Amount Due : %1").arg(shown(ui.lineEditChange)));
    // The adjustment on the whole sale plus the discounts of its lines: 5.00 and 2.00 print as
    // 7.00. The row is left out when the sum is 0.
    const double discount = adjustment + s.totalDiscount;
    if (discount != 0.0) {
        totals << CPOS::tr("Total Discount : %1").arg(money(discount, s.decimalPlaces));
    }
    for (const QString& line : qAsConst(totals)) {
        painter.drawText(QRect(0, y, W, lh), Qt::AlignRight | Qt::AlignVCenter, line);
        y += lh + 5;
        pageTest();
    }
    painter.drawText(QRect(0, y, W, lh), Qt::AlignRight | Qt::AlignVCenter,
                     CPOS::tr("Payment Method : %1").arg(ui.comboPaymentType->currentText()));
    y += lh + 15;
    pageTest();

    // Notes and promotion.
    const QString notes = s.invoiceMode ? ui.textNotes->toPlainText() : ui.textReceiptNotes->toPlainText();
    // Split the same way as in setupPrinter, so the lines drawn here are the ones counted for the
    // paper length.
    for (const QString& line : nonEmptyLines(notes)) {
        painter.drawText(QRect(0, y, W, lh), Qt::AlignCenter, line);
        y += lh + 5;
        pageTest();
    }
    y += lh + 15;
    pageTest();
    // The paper length counted these through promoLineCount, so that number has to match the
    // non-empty lines of promoText.
    for (const QString& line : nonEmptyLines(s.promoText)) {
        painter.drawText(QRect(0, y, W, lh), Qt::AlignCenter, line);
        y += lh + 5;
        pageTest();
    }

    // The painter has to be ended before the PDF is opened, because the file is complete only
    // then. If ending fails, nothing is opened and the caller gets false.
    if (!output.end(painter)) {
        return false;
    }
    output.openPdf();
    return true;
}

bool SmallReceipt::printDrawerPage(CPOS& s)
{
    QPrinter printer(QPrinter::ScreenResolution);
    PrintOutput output(&printer);
    // Passing true for the drawer job selects the short page and keeps the setup free of dialogs.
    // The result is not needed, since setupPrinter returns true on each path.
    setupPrinter(s, &printer, output, false, false, true);
    QPainter painter;
    // The caller says whether the drawer opened; no box of its own.
    if (!output.begin(painter, false)) {
        return false;
    }
    const QFont font(QStringLiteral("Arial"), s.receiptFontSize);
    painter.setFont(font);
    // Measured after the setup, so the text is centred within the margins of the short page. The
    // line is drawn the same way up whatever the print direction.
    const QRect area = printableArea(&printer);
    painter.drawText(QRect(0, 0, area.width(), painter.fontMetrics().height()), Qt::AlignCenter,
                     CPOS::tr("Open Cash Drawer Command"));
    return output.end(painter);
}
