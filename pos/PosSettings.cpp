/*
 * Copies the stored settings into the sales screen's members and hides the buttons, labels and
 * boxes that are switched off. Each value is looked up with its own fallback, so the screen gets a
 * complete set even from an empty store. Widgets are only hidden or made read-only here and
 * nothing turns them back, so the form has to come fresh from its setup. ProductButtons works from
 * the grid, stock and image members filled here, so this has to run before its load.
 */
#include "PosSettings.h"

#include "CAppContext.h"
#include "CPOS.h"

#include "ui_CPOS.h"

#include <QSettings>
#include <QImage>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVariant>

void PosSettings::read(CPOS& screen, Ui::CPOS& form)
{
    CAppContext* context = CAppContext::instance();
    QSettings* settings = context->settings;
    // The fallback applies only when the key is absent; a key stored with empty text returns that
    // empty text. Keys are matched as spelled, odd spellings included, so renaming one here leaves
    // the stored value unread and puts the fallback in its place.
    auto value = [settings](const char* key, const QVariant& fallback) {
        return settings->value(QLatin1String(key), fallback);
    };

    screen.receiptFontBold = value("receipt_font_bold", false).toBool();
    screen.maxDiscount = value("pos_max_discount", QStringLiteral("100")).toDouble();
    screen.taxDecimalPlaces = value("tax_decimal_places", 3).toInt();
    screen.totalAdjustmentEnabled = value("enable_total_adjustment", 0).toBool();
    // The price box is locked only when both conditions hold: the setting is off and the role is
    // not ADMINISTRATOR. For an administrator the box stays as the form made it.
    if (!value("pos_allow_change_custom_price", 0).toBool() && context->userRole() != QLatin1String("ADMINISTRATOR")) {
        form.lineSelectedSalePrice->setReadOnly(true);
    }
    // A button and its labels are separate widgets, so they have to be hidden together; a label
    // left out would stay on the screen alone.
    if (!value("pos_pdf_printing_enabeld", 1).toBool()) {
        form.pushPrintPreview->hide();
        form.label_pdf->hide();
        form.label_f4->hide();
    }
    if (!value("pos_more_button_enabeld", 1).toBool()) {
        form.pushMore->hide();
        form.labelF1->hide();
        form.label_more->hide();
    }
    // With nothing stored this group is hidden, because its fallback is 0 where the groups just
    // before and after it use 1.
    if (!value("pos_search_button_enabeld", 0).toBool()) {
        form.pushButtonLookUp->hide();
        form.label_f9->hide();
        form.label_search->hide();
    }
    if (!value("pos_customers_button_enabeld", 1).toBool()) {
        form.pushCustomers->hide();
        form.label_13->hide();
        form.label_customers->hide();
    }
    if (!value("pos_pos_mode_button_enabeld", 1).toBool()) {
        form.pushInvoiceMode->hide();
        form.label_pos_mode->hide();
        screen.collapseSpacerAfter(form.label_pos_mode);
    }
    if (!value("pos_stock_check_button_enabeld", 1).toBool()) {
        form.pushPriceCheck->hide();
        form.label_f11->hide();
        form.label_check->hide();
    }
    if (!value("pos_set_custom_rate_enabeld", 1).toBool()) {
        form.push_tax_rate->hide();
        form.label_tax_rate->hide();
    }
    if (!value("pos_show_electronic_scale_button", 0).toBool()) {
        form.push_EnableScaleReading->hide();
        form.label_e_scale->hide();
    }
    if (!value("pos_show_print_button", 1).toBool()) {
        form.pushPrint->hide();
        form.label_print->hide();
        form.label_f3->hide();
    }
    if (!value("pos_show_return_button", 1).toBool()) {
        form.checkReturnMode->hide();
        form.label_return->hide();
        form.label_f7->hide();
    }
    screen.embeddedCodeEnabled = value("enable_embedded_code", 0).toBool();
    screen.priceEmbedded = value("price_embedded", 1).toBool();
    screen.embeddedCodePrefix = value("embedded_code_prefix", QStringLiteral("20")).toString();
    // The fallbacks in this block cover missing keys only: toInt gives 0 for a stored text that is
    // not a number.
    screen.embeddedCodePos = value("embedded_code_pos", 3).toInt();
    screen.embeddedCodeLength = value("embedded_code_length", 5).toInt();
    screen.subCodePos = value("sub_code_pos", 9).toInt();
    screen.subCodeLength = value("sub_code_length", 4).toInt();
    screen.subDivisor = value("sub_divisor", 100).toInt();

    // Company data, printing and tax.
    const QString rounding = value("tax_rounding_off", QStringLiteral("nearest")).toString();
    // Only the two exact names select 1 or 2; "nearest" and any unknown text end as 0.
    screen.taxRounding = rounding == QLatin1String("round_down") ? 1 : rounding == QLatin1String("round_up") ? 2 : 0;
    screen.autoPrintSecondary = value("auto_print_to_secondary_printer", false).toBool();
    screen.receiptMarginLeft = value("marginLeft", 5).toInt();
    screen.receiptMarginBottom = value("marginBottom", 15).toInt();
    screen.receiptMarginRight = value("marginRight", 5).toInt();
    screen.receiptMarginTop = value("marginTop", 5).toInt();
    screen.receiptPaperWidth = value("paperWidth", 76).toInt();
    screen.receiptPrinterName = value("receiptPrinter", QString()).toString();
    screen.secondaryPrinterName = value("secondaryPrinter", QString()).toString();
    screen.productTextMargin = value("product_text_margin", 12).toInt();
    screen.unitPriceTextMargin = value("unit_price_text_margin", 40).toInt();
    screen.logoPosRight = value("logo_pos_right", 1).toBool();
    screen.receiptFontSize = value("receipt_font_size", 7).toInt();
    if (!value("enable_product_selection", 1).toBool()) {
        form.labelProducts->hide();
        form.pushSelect->hide();
    }
    screen.scannerInputEnabled = value("enable_scanner_input", 1).toBool();
    if (!screen.scannerInputEnabled) {
        form.lineBarcodeScannerInput->hide();
        form.pushReadyForScanner->hide();
    }
    screen.forceOutOfStockSale = value("force_out_of_stock_item_sale", 1).toBool();
    screen.warnOutOfStock = value("show_warning_for_out_of_stock_item", 1).toBool();
    // When this is off, ProductButtons::load leaves out rows whose quantities add up to zero or
    // less, except service items.
    screen.showOutOfStockItems = value("show_out_of_stock_items", 1).toBool();
    screen.resetQuantity = value("reset_qty", 1).toBool();
    // When this is off, ProductButtons::load returns before it queries the database and builds no
    // buttons.
    screen.showPosButtons = value("show_pos_buttons", 1).toBool();
    // PriceCheckDialog reads the same key with the same fallback on its own, so a change to either
    // has to be made in both places.
    screen.decimalPlaces = value("decimal_places", QStringLiteral("2")).toInt();
    screen.finalAmountPrecision = value("final_amount_precision", QStringLiteral("2")).toInt();
    // The default titles are looked up in the translation context of CPOS; a stored title is used
    // as it stands.
    screen.invoiceTitle = value("invoice_title", CPOS::tr("SALES INVOICE")).toString();
    screen.receiptTitle = value("receipt_title", CPOS::tr("SALES RECEIPT")).toString();
    screen.posMode = value("POS_MODE", 1).toInt();
    // The stored value is a step, not the size itself: the default 5 gives 5 * 14 + 20 = 90, and
    // each further step adds 14.
    screen.buttonSize = value("POS_BUTTON_SIZE", 5).toInt() * 14 + 20;
    // The grid is square; a size below one row counts as the default.
    const int rows = value("POS_ROWS", 4).toInt();
    // This also keeps both factors at 1 or more, which ProductButtons needs because it divides by
    // buttonColumns and buttonsPerPage. A stored 5 gives 25 buttons a page; a stored 0 gives 4 * 4
    // = 16.
    screen.buttonColumns = screen.buttonRows = rows < 1 ? 4 : rows;
    screen.buttonsPerPage = screen.buttonColumns * screen.buttonRows;
    screen.showNamesUnderButtons = value("show_product_names_under_buttons", 0).toBool();
    screen.imagesFolder = value("IMAGES_FOLDER", QString()).toString();
    screen.promoText = value("promo", QString()).toString();
    screen.companyName = value("REPORT_COMPANY_NAME", QStringLiteral("My Company")).toString();
    screen.companyAddress = value("REPORT_COMPANY_ADDRESS", QStringLiteral("Street Line \nPost Code\nCity Name")).toString();
    screen.companyPhone = value("REPORT_PHONE_NUMBER", QStringLiteral("Ph: 111-222-333")).toString();
    screen.additionalLine1 = value("additional_line_1", QString()).toString();
    screen.additionalLine2 = value("additional_line_2", QString()).toString();
    screen.storeId = value("store_id", QString()).toString();
    screen.terminalId = value("terminal_id", QString()).toString();
    screen.companyLogoPath = value("REPORT_COMPANY_LOGO", QStringLiteral(":/resources/images/logos/sample_logo.png")).toString();
    // The fallback above covers a missing key only; a logo path saved as empty text arrives here
    // and gets the sample logo too.
    if (screen.companyLogoPath.isEmpty()) {
        screen.companyLogoPath = QStringLiteral(":/resources/images/logos/sample_logo.png");
    }
    screen.companyLogo = QImage(screen.companyLogoPath);
    // Only a lower-case "y" turns these two on; any other stored text, "Y" or "1" included, turns
    // them off.
    screen.showImageOnPos = value("SHOW_IMAGE_ON_POS", QStringLiteral("y")).toString() == QLatin1String("y");
    screen.subItemsMode = value("SUB_ITEMS_MODE", QStringLiteral("y")).toString() == QLatin1String("y");
    screen.receiptPrintToPdf = value("ReceiptPrintToPDF", 1).toBool();
    screen.secondaryPrintToPdf = value("SecondaryPrintToPDF", 1).toBool();
    screen.currencySymbol = value("CURRENCY_SYMBOL", QStringLiteral("$")).toString();
    screen.taxEnabled = value("enable_tax", 1).toBool();
    screen.salesTaxName = value("SALES_TAX_NAME", QStringLiteral("Sales Tax")).toString();
    screen.unitPriceTaxExclusive = value("pos_unit_price_tax_exclusive", 1).toBool();
    screen.customPriceTaxExclusive = value("pos_custom_price_tax_exclusive", 1).toBool();
    screen.printCompanyInfoLarge = value("printCompanyInfoLarge", 1).toBool();
    screen.printCompanyLogoLarge = value("printCompanyLogoLarge", 1).toBool();
    screen.printLogo = value("printLogo", 1).toBool();
    screen.logoSize = value("logoSize", 10).toInt();
    screen.logoSizeLarge = value("logoSizeLarge", 20).toInt();

    // Quick-pay amounts.
    screen.quickPayAmounts = QStringList{QStringLiteral("NO AMOUNT")};
    // Position i here pairs with position i in quickDefaults, so both arrays and the loop's 9 have
    // to keep the same length and order.
    const char* quickKeys[] = {"ctrl_plus_one", "ctrl_plus_two", "ctrl_plus_three", "ctrl_plus_four",
                               "ctrl_plus_five", "ctrl_plus_six", "ctrl_plus_seven", "ctrl_plus_eight",
                               "ctrl_plus_nine"};
    const char* quickDefaults[] = {"1", "2", "5", "10", "20", "50", "100", "500", "1000"};
    for (int i = 0; i < 9; ++i) {
        // "NO AMOUNT" already holds index 0, so key i lands at index i + 1: ctrl_plus_three, at i
        // = 2, becomes entry 3 and falls back to 5.
        screen.quickPayAmounts << settings->value(QLatin1String(quickKeys[i]), QLatin1String(quickDefaults[i])).toString();
    }

    // Kept as a number rather than a yes or no, so values above 1 survive.
    screen.largeSizeReceiptConfig = settings->value(QStringLiteral("large_size_receipt_print_config"), 1).toInt();
}
