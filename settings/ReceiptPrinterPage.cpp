/*
 * Edits the roll receipt's layout and paints a sample receipt with the values now on the form,
 * saved or not. printTestReceipt first has setupTestPrinter choose the output and size the paper,
 * then fixes the printable area, and only then begins painting. From there a vertical position
 * runs down the page, and each block is drawn at it and moves it on. Company data, tax, currency
 * and printer names come from the settings store, while sizes, margins, columns and fonts come
 * from the form.
 */
#include "ReceiptPrinterPage.h"
#include "ui_ReceiptPrinterPage.h"

#include "CAppContext.h"
#include "PrintOutput.h"
#include "ReceiptLayout.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRect>
#include <QRegularExpression>
#include <QSettings>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QVariant>

namespace {

// One fixed line of the test receipt, as the sales database holds it.
struct TestReceiptLine
{
    const char* quantity;
    const char* subItems;
    // Both its value and its text length count: the length sets the decimals of a mixed quantity,
    // so "1000" allows four, which is then capped at three.
    const char* itemsPerUnit;
    const char* unitName;
    const char* subUnitName;
    bool printUnitName;
    const char* salePrice;
    const char* taxRate;
    const char* amount1;
    const char* amount2;
    const char* name;
};

// The rows cover whole units, units with subunits, and subunits alone. With a point as decimal
// sign their quantities print as "3", "3.250Kg", "10Tab", "3" and "500g". The names are marked for
// translation in this page's context, where tr() looks them up when painting.
const TestReceiptLine testReceiptLines[] = {
    {"3", "0", "1", "", "", false, "99.99", "10.00", "9.99", "99.99", QT_TRANSLATE_NOOP("ReceiptPrinterPage", "product")},
    {"3", "250", "1000", "Kg", "g", true, "99.99", "10.00", "9.99", "9.99",
     QT_TRANSLATE_NOOP("ReceiptPrinterPage", "product name")},
    {"0", "10", "20", "", "Tab", true, "99.99", "10.00", "9.99", "9.99",
     QT_TRANSLATE_NOOP("ReceiptPrinterPage", "long product name")},
    {"3", "0", "1", "", "", false, "99.99", "10.00", "9.99", "9.99",
     QT_TRANSLATE_NOOP("ReceiptPrinterPage", "very long product name")},
    {"0", "500", "1", "Kg", "g", true, "99.99", "10.00", "9.99", "9.99",
     QT_TRANSLATE_NOOP("ReceiptPrinterPage", "very very long product name")},
};

const int testReceiptLineCount = int(sizeof(testReceiptLines) / sizeof(testReceiptLines[0]));

QStringList testReceiptLinesOf(const QString& text)
{
    // Dropping empty parts makes a "\r\n" pair count as one break and leaves blank lines out of
    // the count.
    return text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
}

double testReceiptNumber(const char* text)
{
    return QString::fromLatin1(text).toDouble();
}

void setTestPaper(QPrinter& printer, int widthMm, int lengthMm)
{
    // ExactMatch keeps the roll's own measurements; a fuzzy match could snap them to a similar
    // standard size.
    printer.setPageSize(
        QPageSize(QSizeF(widthMm, lengthMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
}

QRect testPrintArea(const QPrinter& printer)
{
    // The page less its margins, in pixels at the printer's resolution. It has to be asked for
    // again whenever the paper size changes.
    return printer.pageLayout().paintRectPixels(printer.resolution());
}

QString testTimeFormat(int choice)
{
    // A quarter past three in the afternoon prints as 15:15:00 for 0, 3:15:00 PM for 1 and 3:15:00
    // pm for any other value.
    switch (choice) {
    case 0:
        return QStringLiteral("hh:mm:ss");
    case 1:
        return QStringLiteral("h:mm:ss AP");
    default:
        return QStringLiteral("h:mm:ss ap");
    }
}

}

ReceiptPrinterPage::ReceiptPrinterPage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::ReceiptPrinterPage)
{
    ui->setupUi(this);
    grabTouchScrolling();
    ui->groupBox_secondary_printer_test->hide();
}

ReceiptPrinterPage::~ReceiptPrinterPage()
{
    delete ui;
}

void ReceiptPrinterPage::loadSettings()
{
    // Running twice would add the two direction items again and overwrite unsaved edits.
    if (loaded) {
        return;
    }
    QSettings* store = appSettings();
    ui->checkPrintLogo->setChecked(store->value(QStringLiteral("printLogo"), 1).toBool());
    ui->spinBoxLogoSize->setValue(store->value(QStringLiteral("logoSize"), 10).toInt());
    if (store->value(QStringLiteral("logo_pos_right"), 1).toBool()) {
        ui->radio_right_side_pos->setChecked(true);
    } else {
        ui->radio_top_middle_pos->setChecked(true);
    }
    ui->spinWidth->setValue(store->value(QStringLiteral("paperWidth"), 76).toInt());
    ui->spinMarginLeft->setValue(store->value(QStringLiteral("marginLeft"), 5).toInt());
    ui->spinMarginTop->setValue(store->value(QStringLiteral("marginTop"), 5).toInt());
    ui->spinMarginRight->setValue(store->value(QStringLiteral("marginRight"), 5).toInt());
    ui->spinMarginBottom->setValue(store->value(QStringLiteral("marginBottom"), 15).toInt());
    // The order of these two items carries meaning: index 0 is the direction that printTestReceipt
    // rotates by 180 degrees. They must exist before the current index is set below.
    ui->comboPrintDirection->addItem(tr("Upside Down Direction"));
    ui->comboPrintDirection->addItem(tr("Upside Up Direction"));
    ui->spin_product_text_pos->setValue(store->value(QStringLiteral("product_text_margin"), 12).toInt());
    ui->spin_unit_price_position->setValue(store->value(QStringLiteral("unit_price_text_margin"), 40).toInt());
    ui->spin_font_size->setValue(store->value(QStringLiteral("receipt_font_size"), 7).toInt());
    ui->check_bold_font->setChecked(store->value(QStringLiteral("receipt_font_bold"), false).toBool());
    // The stored value runs opposite to the index: 1 selects item 0 and 0 selects item 1.
    // saveSettings applies the same inversion, so a saved choice comes back unchanged.
    ui->comboPrintDirection->setCurrentIndex(store->value(QStringLiteral("printDirection"), 0).toBool() ? 0 : 1);
    loaded = true;
}

bool ReceiptPrinterPage::saveSettings()
{
    // Without a load the widgets do not hold the stored layout, and saving would replace it.
    if (!loaded) {
        return true;
    }
    QSettings* store = appSettings();
    store->setValue(QStringLiteral("printLogo"), ui->checkPrintLogo->isChecked());
    store->setValue(QStringLiteral("logoSize"), ui->spinBoxLogoSize->value());
    store->setValue(QStringLiteral("paperWidth"), ui->spinWidth->value());
    store->setValue(QStringLiteral("marginLeft"), ui->spinMarginLeft->value());
    store->setValue(QStringLiteral("marginTop"), ui->spinMarginTop->value());
    store->setValue(QStringLiteral("marginRight"), ui->spinMarginRight->value());
    store->setValue(QStringLiteral("marginBottom"), ui->spinMarginBottom->value());
    store->setValue(QStringLiteral("product_text_margin"), ui->spin_product_text_pos->value());
    store->setValue(QStringLiteral("unit_price_text_margin"), ui->spin_unit_price_position->value());
    store->setValue(QStringLiteral("logo_pos_right"), ui->radio_right_side_pos->isChecked());
    store->setValue(QStringLiteral("receipt_font_size"), ui->spin_font_size->value());
    store->setValue(QStringLiteral("receipt_font_bold"), ui->check_bold_font->isChecked());
    store->setValue(QStringLiteral("printDirection"), ui->comboPrintDirection->currentIndex() == 0 ? 1 : 0);
    return true;
}

void ReceiptPrinterPage::on_push_print_test_on_main_pos_printer_clicked()
{
    printTestReceipt(false, false);
}

void ReceiptPrinterPage::on_push_print_pdf_test_on_main_pos_printer_clicked()
{
    printTestReceipt(true, false);
}

void ReceiptPrinterPage::on_push_print_test_on_secondary_pos_printer_clicked()
{
    printTestReceipt(false, true);
}

QString ReceiptPrinterPage::pdfPath(bool secondary)
{
    // The two outputs have separate files, so a test of one does not overwrite the PDF of the
    // other.
    return PrintOutput::dataFilePath(secondary ? QStringLiteral("pdf_print_secondary.pdf")
                                               : QStringLiteral("pdf_print.pdf"));
}

bool ReceiptPrinterPage::preparePdfFile(PrintOutput& output, bool secondary)
{
    return output.preparePdfFile(
        pdfPath(secondary), true,
        QObject::tr("File %1 is already opened, or locked. Please close this PDF file and print again."));
}

bool ReceiptPrinterPage::setupTestPrinter(QPrinter& printer, PrintOutput& output, bool toPdf, bool secondary)
{
    QSettings* store = appSettings();
    // The name comes from the store, so a printer picked on the printing page counts only once
    // that page has been saved.
    const QString name =
        store->value(secondary ? QStringLiteral("secondaryPrinter") : QStringLiteral("receiptPrinter"), QString())
            .toString();
    // No printer to hand the test to: it goes to the PDF file instead.
    const bool pdf = toPdf || name.isEmpty() || name == QCoreApplication::translate("PrintingPage", "Print to PDF")
                     || !QPrinterInfo::availablePrinterNames().contains(name);
    if (pdf) {
        // The file name must be free before the output is pointed at it; otherwise the test stops
        // here with nothing painted.
        if (!preparePdfFile(output, secondary)) {
            return false;
        }
        output.usePdfFile(pdfPath(secondary));
    } else {
        output.usePrinter(name, pdfPath(secondary), true,
                          QObject::tr("File %1 is already opened, or locked. Please close this PDF file and print again."));
    }

    // Set before the paper is sized, because its line count goes into the length. printTestReceipt
    // later draws the same member, so the three lines measured here are the three lines printed.
    promoText = tr("Promo text line 1\nPromo text line2\nPromo text line3");
    const int promoLines = testReceiptLinesOf(promoText).size();
    // The roll is cut to its content: the length follows from the five sample rows, the promo
    // lines, the font size and the vertical margins.
    setTestPaper(printer, ui->spinWidth->value(),
                 ReceiptLayout::paperLength(testReceiptLineCount, 0, promoLines, ui->spin_font_size->value(),
                                            ui->spinMarginTop->value(), ui->spinMarginBottom->value()));
    // Margins follow the paper size because Qt checks them against the current page.
    printer.setPageMargins(ReceiptLayout::pageMargins(ui->spinMarginLeft->value(), ui->spinMarginTop->value(),
                                                      ui->spinMarginRight->value(), ui->spinMarginBottom->value()),
                           QPageLayout::Millimeter);
    return true;
}

bool ReceiptPrinterPage::printTestReceipt(bool toPdf, bool secondary)
{
    // The fixed gaps further down, such as 5 or 10, are pixels at this resolution.
    QPrinter printer(QPrinter::ScreenResolution);
    PrintOutput output(&printer);
    if (!setupTestPrinter(printer, output, toPdf, secondary)) {
        return false;
    }
    QSettings* store = appSettings();
    const QLocale& locale = *CAppContext::instance()->locale;

    // The logo, sized and placed by the sales screen's rules.
    const QString logoPath =
        store->value(QStringLiteral("REPORT_COMPANY_LOGO"), QStringLiteral(":/resources/images/logos/sample_logo.png"))
            .toString();
    // An empty path, or a file that cannot be read, gives a null image. The size computed from it
    // then decides through isValid() whether a logo is printed.
    const QImage image = logoPath.isEmpty() ? QImage() : QImage(logoPath);
    QRect area = testPrintArea(printer);
    const QSize logoSize = ReceiptLayout::logoSize(image.size(), area.width(), ui->spinBoxLogoSize->value());
    const bool withLogo = ui->checkPrintLogo->isChecked() && logoSize.isValid();
    const bool logoOnTop = ui->radio_top_middle_pos->isChecked();
    QPixmap logo;
    if (withLogo) {
        // logoSize is already the final size, so the image is stretched to exactly that instead of
        // being fitted a second time.
        logo = QPixmap::fromImage(image).scaled(logoSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (logoOnTop) {
            // The full height, margins included, is what the paper length means. A logo on top
            // takes a band of its own and needs longer paper; one at the right shares the company
            // block's rows.
            const int paperHeight = printer.pageLayout().fullRectPixels(printer.resolution()).height();
            setTestPaper(printer, ui->spinWidth->value(),
                         ReceiptLayout::lengthenedPaper(logo.height(), paperHeight, printer.resolution()));
            // Read again because the longer paper changes the printable height. With the old
            // value, page breaks would come too early and the rotated receipt would be shifted.
            area = testPrintArea(printer);
        }
    }
    const int W = area.width();
    const int H = area.height();

    const bool withTax = store->value(QStringLiteral("enable_tax"), 1).toBool();
    const QString currency = store->value(QStringLiteral("CURRENCY_SYMBOL"), QStringLiteral("$")).toString();
    // Two precisions are in use: this one for prices, line totals, sub total, grand total, paid
    // and due amounts, and decimal_places for the tax and discount lines.
    const int finalPrecision = store->value(QStringLiteral("final_amount_precision"), 2).toInt();
    const int decimals = store->value(QStringLiteral("decimal_places"), 2).toInt();
    const QString timeFormat = testTimeFormat(store->value(QStringLiteral("time_format"), 0).toInt());
    const QString taxName = store->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Sales Tax")).toString();
    const QString company = store->value(QStringLiteral("REPORT_COMPANY_NAME"), QStringLiteral("My Company")).toString();
    const QString address =
        store->value(QStringLiteral("REPORT_COMPANY_ADDRESS"), QStringLiteral("Street Line \nPost Code\nCity Name"))
            .toString();
    const QString phone = store->value(QStringLiteral("REPORT_PHONE_NUMBER"), QStringLiteral("Ph: 111-222-333")).toString();
    const QString line1 = store->value(QStringLiteral("additional_line_1"), QString()).toString();
    const QString line2 = store->value(QStringLiteral("additional_line_2"), QString()).toString();

    QPainter painter;
    // Paper size, margins and output are settled by now.
    if (!output.begin(painter)) {
        return false;
    }
    const int fontSize = ui->spin_font_size->value();
    QFont textFont(QStringLiteral("Arial"), fontSize);
    textFont.setWeight(ui->check_bold_font->isChecked() ? 75 : QFont::Normal);
    QFont headerFont(QStringLiteral("Arial Black"), fontSize + 1);
    headerFont.setWeight(75);
    // A fixed pitch is requested so that digits line up in the right-aligned total column.
    QFont amountFont(textFont);
    amountFont.setFixedPitch(true);
    painter.setFont(textFont);
    // Measured against the printer, since heights taken for the screen need not match the pixels
    // painted here. Lt is the height of a text line and Lh that of a header line.
    const int Lt = QFontMetrics(textFont, &printer).height();
    const int Lh = QFontMetrics(headerFont, &printer).height();

    // Moving the origin to the far corner and then turning by 180 degrees maps the printable area
    // onto itself: (0, 0) lands on (W, H) and the reverse. All later drawing can therefore use
    // ordinary top-down coordinates.
    if (ui->comboPrintDirection->currentIndex() == 0) {
        painter.translate(W, H);
        painter.rotate(180);
    }

    // y0 is where the company block starts and B the width it is centred in. A logo on top pushes
    // y0 down by its height plus 5; one at the right narrows B, so a width of 200 with a logo of
    // 40 leaves 160.
    int y0 = 0;
    int B = W;
    if (withLogo) {
        if (logoOnTop) {
            painter.drawPixmap((W - logo.width()) / 2, 0, logo);
            y0 = logo.height() + 5;
        } else {
            painter.drawPixmap(W - logo.width() - 1, 0, logo);
            B = W - logo.width();
        }
    }

    // Company block.
    painter.setFont(headerFont);
    painter.drawText(QRect(0, y0, B, 2 * Lh), Qt::AlignCenter, company + QLatin1Char('\n'));
    const int y1 = y0 + Lh + 5;
    painter.setFont(textFont);
    // The count sets both the height of the address rectangle and the start of the phone line, so
    // the default three-line address moves the phone down by 3 * Lt + 2 pixels.
    const int addressLines = testReceiptLinesOf(address).size();
    painter.drawText(QRect(0, y1, B, addressLines * Lt), Qt::AlignCenter, address);
    const int y2 = y1 + 2 + addressLines * Lt;
    painter.drawText(QRect(0, y2, B, Lt), Qt::AlignCenter, phone);
    int y3 = y2 + Lt + 5;
    if (!line1.isEmpty()) {
        painter.drawText(QRect(0, y3, B, Lt), Qt::AlignCenter, line1);
    }
    // The second line moves down only if the first one is present; alone, it takes the first one's
    // place.
    if (!line2.isEmpty()) {
        if (!line1.isEmpty()) {
            y3 += Lt + 2;
        }
        painter.drawText(QRect(0, y3, B, Lt), Qt::AlignCenter, line2);
    }
    // Space is added only for lines that exist. With Lt at 12, the rule drops by 22 for one line
    // and by 14 + 22 = 36 for two, and stays put when both are empty.
    if (!line1.isEmpty() || !line2.isEmpty()) {
        y3 += Lt + 10;
    }
    painter.drawLine(0, y3, W, y3);
    int y = y3 + 10;

    // Receipt information.
    const QString infoLines[] = {
        tr("Date: %1").arg(QDateTime::currentDateTime().toString(CAppContext::instance()->dateFormat()
                                                                 + QLatin1Char(' ') + timeFormat)),
        tr("Receipt Nr. : %1").arg(QStringLiteral("12321")),
        tr("Customer : %1").arg(tr("Customer Name")),
        tr("Served By : %1").arg(CAppContext::instance()->userName()),
    };
    for (const QString& info : infoLines) {
        painter.drawText(QRect(0, y, W, Lt), Qt::AlignLeft, info);
        y += Lt + 5;
    }
    painter.drawText(QRect(0, y, W, Lt), Qt::AlignCenter, tr("*** TEST PAGE - NO REAL VALUES ***"));
    y += Lt + 5;
    painter.drawLine(0, y, W, y);
    y += 5;

    // Column titles.
    const int productX = ReceiptLayout::columnPosition(ui->spin_product_text_pos->value());
    // The distance between the two columns is also the width handed to productName for each item,
    // so moving either column changes the room a name gets.
    const int priceX = ReceiptLayout::columnPosition(ui->spin_unit_price_position->value());
    painter.setFont(headerFont);
    painter.drawText(QRect(0, y, W, Lh), Qt::AlignLeft, tr("Qty"));
    painter.drawText(QRect(productX, y, W, Lh), Qt::AlignLeft, tr("Product"));
    painter.drawText(QRect(priceX, y, W, Lh), Qt::AlignLeft, tr("Price"));
    painter.drawText(QRect(0, y, W, Lh), Qt::AlignRight, tr("Total"));
    y += Lh + 5;
    painter.setFont(textFont);

    // Called after y has moved on, so that the next text line fits. With H at 500 and Lt at 12, y
    // = 488 stays on the page and 489 starts a new one. It changes y by reference and does not
    // repeat the column titles.
    auto pageBreak = [&] {
        if (y + Lt > H) {
            printer.newPage();
            y = 0;
        }
    };

    bool subQuantities = false;
    const QFontMetrics textMetrics(textFont, &printer);
    for (const TestReceiptLine& line : testReceiptLines) {
        const bool subUnitsOnly = QString::fromLatin1(line.quantity).toInt() == 0;
        // With whole units present, subunits become a fraction of a unit: 3 and 250 of 1000 give
        // 3.25. With none, the subunit count itself is shown, as in 10 tablets. The division needs
        // a nonzero itemsPerUnit in the mixed case.
        const double amount = subUnitsOnly ? testReceiptNumber(line.subItems)
                                           : testReceiptNumber(line.quantity)
                                                 + testReceiptNumber(line.subItems) / testReceiptNumber(line.itemsPerUnit);
        // The decimals follow the length of itemsPerUnit: "1000" has four characters, capped at 3,
        // giving 3.250. A count of subunits alone needs none.
        int places = subUnitsOnly ? 0 : qMin(int(qstrlen(line.itemsPerUnit)), 3);
        // Without subunits there is no fraction to show; the length rule alone would print 3.0 for
        // a row with "1" per unit.
        if (QString::fromLatin1(line.subItems).toInt() == 0) {
            places = 0;
        }
        QString quantity = locale.toString(amount, 'f', places);
        quantity += line.printUnitName ? QString::fromUtf8(subUnitsOnly ? line.subUnitName : line.unitName)
                                       : QStringLiteral(" ");
        // A count of subunits without a printed unit name would read like whole units, so it gets
        // a star, and the flag calls for the footnote below the rows.
        if (subUnitsOnly && (!line.printUnitName || qstrlen(line.subUnitName) == 0)) {
            quantity.prepend(QLatin1Char('*'));
            subQuantities = true;
        }
        // The sale price is net and the rate a percentage: 99.99 * 1.10 = 109.989, shown as 109.99
        // at two places.
        const double unitPrice = testReceiptNumber(line.salePrice) * (1 + testReceiptNumber(line.taxRate) / 100);
        // The two amounts simply add up, so the first row shows 9.99 + 99.99 = 109.98. It is not
        // derived from quantity and price.
        const double total = testReceiptNumber(line.amount1) + testReceiptNumber(line.amount2);
        painter.drawText(QRect(0, y, W, Lt), Qt::AlignLeft, quantity);
        painter.drawText(QRect(productX, y, W, Lt), Qt::AlignLeft,
                         ReceiptLayout::productName(textMetrics, tr(line.name), priceX - productX));
        painter.drawText(QRect(priceX, y, W - priceX, Lt), Qt::AlignLeft, locale.toString(unitPrice, 'f', finalPrecision));
        painter.setFont(amountFont);
        painter.drawText(QRect(0, y, W, Lt), Qt::AlignRight, locale.toString(total, 'f', finalPrecision));
        painter.setFont(textFont);
        y += Lt + 5;
        pageBreak();
    }
    painter.drawLine(0, y, W, y);
    y += 5;
    pageBreak();
    if (subQuantities) {
        // The pen keeps its colour until it is changed, so it goes back to black for the totals.
        painter.setPen(QColor(255, 0, 0));
        painter.drawText(QRect(0, y, W, Lt), Qt::AlignLeft, tr("(*) Sub quantity."));
        painter.setPen(QColor(0, 0, 0));
        y += Lt + 5;
        pageBreak();
    }

    // Totals.
    auto money = [&](double value, int places) {
        return currency + QLatin1Char(' ') + locale.toString(value, 'f', places);
    };
    QStringList totals;
    if (withTax) {
        // The tax name and the amount go in through one arg() call, which replaces both markers at
        // once. Chained calls could mistake a marker such as %2 inside the tax name for a place to
        // fill.
        totals << tr("Sub Total : %1").arg(money(99.99, finalPrecision))
               << tr("Total %1 : %2").arg(taxName, money(9.99, decimals));
    }
    totals << tr("Grand Total : %1").arg(money(99.99, finalPrecision))
           << tr("Paid : %1").arg(money(99.99, finalPrecision))
           << tr("Amount Due : %1").arg(money(99.99, finalPrecision))
           << tr("Total Discount : %1").arg(money(5.99, decimals))
           << tr("Payment Method : %1").arg(tr("CASH"));
    for (int i = 0; i < totals.size(); ++i) {
        painter.drawText(QRect(0, y, W, Lt), Qt::AlignRight, totals.at(i));
        // The last entry gets a wider gap to set off the notes. It is found by list size because
        // the list has seven entries with tax and five without.
        y += Lt + (i == totals.size() - 1 ? 15 : 5);
        pageBreak();
    }

    // Foot.
    painter.drawText(QRect(0, y, W, Lt), Qt::AlignCenter, tr("Special Receipt Notes"));
    y += Lt + 15;
    pageBreak();
    // Split by the same helper that counted the lines for the paper length, so both agree.
    for (const QString& promo : testReceiptLinesOf(promoText)) {
        painter.drawText(QRect(0, y, W, Lt), Qt::AlignCenter, promo);
        y += Lt + 5;
        pageBreak();
    }

    // A failure while finishing the job counts as a failed test, even though everything was drawn.
    if (!output.end(painter)) {
        return false;
    }
    // The output is asked, not toPdf, because setup may have fallen back to the PDF file. It is
    // opened only after painting has ended.
    if (output.isPdf()) {
        output.openPdf();
    }
    return true;
}
