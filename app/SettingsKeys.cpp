/*
 * Holds the fixed list of setting names that count as known and answers whether a given name is
 * one of them. The table and the numbered tip switches are joined once into a string list, and a
 * hash set is built from that list for membership tests. Both containers are created on first use
 * and then stay unchanged, so a new key has to be added to the table, or to the numbered range, to
 * be recognised through these functions.
 */
#include "SettingsKeys.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace {

// Each name has to match the stored key character for character, since the lookup is
// case-sensitive: "DATE_FORMAT" is known while "date_format" is not. Spellings such as
// "pos_more_button_enabeld" are therefore part of the key, and changing one here would make the
// stored key unknown. The grouping and the order have no effect on the lookup. Names must stay
// within Latin-1 because of how buildKnownKeys() converts them.
const char* const settingsKeyNames[] = {
    // Start-up, modes and databases
    "CORVALO_MODE", "FIRST_TIME_START", "config_applied", "SHOW_WELCOME", "welcome_msg", "language",
    "scaling_mode", "scaling_factor", "detected_scaling_factor", "allow_multi_window",
    "ACTIVE_INVENTORY_LITE_DB", "ACTIVE_SALES_LITE_DB", "ACTIVE_INVENTORY_MYSQL_DB", "ACTIVE_SALES_MYSQL_DB",
    "INVENTORY_DATA_FOLDER_PATH", "SALES_DATA_FOLDER_PATH", "DB_SERVER", "DB_PORT", "DB_USER", "DB_PASSWORD",
    "path_to_mysqldump", "path_to_backup_folder", "auto_backup_enabled", "backup_schedule_time",
    "last_backup_day", "last_backup_date", "version_service_url", "last_version_check",
    // General
    "DATE_FORMAT", "time_format", "SUB_ITEMS_MODE", "theme", "do_not_show_help_messages", "delimiter",
    "start_with_search_term", "text_font_size", "whole_sale_pricing_enabled", "RECENT_LOCATION",
    // Business type and products
    "BUSINESS_TYPE", "product_attrib_1", "product_attrib_2", "product_attrib_3", "product_sub_category",
    "product_attrib_1_show", "product_attrib_2_show", "product_attrib_3_show", "product_attrib_1_print",
    "product_attrib_2_print", "product_attrib_3_print", "default_has_expiry_date", "aepd_default_auto_generate",
    "anib_default_auto_generate", "anib_default_sale_price_with_tax", "aeptd_add_to_existing_stock", "IMAGES_FOLDER",
    // Currency and tax
    "CURRENCY_SYMBOL", "decimal_places", "final_amount_precision", "locale_lang_index", "enable_tax",
    "SALES_TAX_NAME", "SALES_TAX_RATE_A", "SALES_TAX_RATE_B", "SALES_TAX_RATE_C", "tax_decimal_places",
    "tax_rounding_off",
    // Company, printing and receipts
    "REPORT_COMPANY_NAME", "REPORT_COMPANY_ADDRESS", "REPORT_PHONE_NUMBER", "REPORT_COMPANY_LOGO",
    "SHIPPING_NAME", "SHIPPING_ADDRESS", "SHIPPING_CONTACT", "store_id", "terminal_id", "prefix",
    "receiptPrinter", "reportPrinter", "secondaryPrinter", "ReceiptPrintToPDF", "ReportPrintToPDF",
    "SecondaryPrintToPDF", "auto_print_to_secondary_printer", "SMALL_RECEIPT", "printLogo", "logoSize",
    "logoSizeLarge", "logo_pos_right", "printCompanyInfoLarge", "printCompanyLogoLarge", "printDirection",
    "paperWidth", "marginTop", "marginBottom", "marginLeft", "marginRight", "product_text_margin",
    "unit_price_text_margin", "receipt_font_size", "receipt_font_bold", "additional_line_1", "additional_line_2",
    // Point of sale
    "launch_pos_full_screen", "promo", "large_size_receipt_print_config", "pos_show_purchase_cost",
    "enable_total_adjustment", "pos_custom_price_tax_exclusive", "pos_unit_price_tax_exclusive",
    "pos_allow_change_custom_price", "force_out_of_stock_item_sale", "show_warning_for_out_of_stock_item",
    "show_out_of_stock_items", "auto_porder", "enable_product_selection", "enable_scanner_input", "reset_qty",
    "show_pos_buttons", "show_pos_buttons_temp", "pos_more_button_enabeld", "pos_show_print_button",
    "pos_pdf_printing_enabeld", "pos_show_return_button", "pos_search_button_enabeld",
    "pos_customers_button_enabeld", "pos_stock_check_button_enabeld", "pos_pos_mode_button_enabeld",
    "pos_set_custom_rate_enabeld", "pos_show_electronic_scale_button", "POS_ROWS", "POS_BUTTON_SIZE",
    "show_product_names_under_buttons", "POS_MODE", "receipt_title", "invoice_title",
    "auto_refresh_pending_payments", "payments_refresh_rate", "pos_max_discount", "default_payment_method",
    "ctrl_plus_one", "ctrl_plus_two", "ctrl_plus_three", "ctrl_plus_four", "ctrl_plus_five", "ctrl_plus_six",
    "ctrl_plus_seven", "ctrl_plus_eight", "ctrl_plus_nine", "shift_started", "shift_initial_balance",
    "shift_current_balance",
    // Devices and payments
    "pos_epayment_enabled", "pos_payment_processor", "pos_base_url_cip", "pos_test_base_url_cip",
    "pos_device_id_cip", "pos_location_id_cip", "enable_customer_display", "enable_pole_display", "customer_screen_mode",
    "display_welcome_msg", "display_thankyou_msg", "CUST_SCREEN_X", "CUST_SCREEN_Y", "cd_port", "cd_port_speed",
    "cd_data_bits", "cd_parity", "cd_stop_bits", "cd_flow_control", "cd_open_code",
    "cd_connected_to_receipt_printer", "es_enabled", "es_port", "es_port_speed", "es_data_bits", "es_parity",
    "es_stop_bits", "es_flow_control", "es_time_out", "es_start_pos", "es_weight_digits", "es_weight_divisor",
    "enable_embedded_code", "embedded_code_prefix", "embedded_code_pos", "embedded_code_length", "price_embedded",
    "sub_code_pos", "sub_code_length", "sub_divisor", "pole_port", "pole_port_speed", "pole_data_bits",
    "pole_parity", "pole_stop_bits", "pole_flow_control", "pole_char_count", "pole_line_count", "pole_command_set",
    // Barcode labels
    "bc_type", "bc_height", "bc_width", "bc_spacing", "bc_font_size", "bc_quantity", "bc_max_text_length",
    "bc_rows_per_page", "bc_cols_per_page", "bc_top_margin", "bc_left_margin",
    // Main window
    "tool_bars_hidden", "show_mode_switch_tip_express", "show_mode_switch_tip_network",
};

QStringList buildKnownKeys()
{
    QStringList keys;
    for (const char* name : settingsKeyNames) {
        keys << QString::fromLatin1(name);
    }
    // The switches of the tips.
    for (int i = 1; i <= 57; ++i) {
        // The bounds are inclusive, so this adds "err_msg_1" to "err_msg_57"; "err_msg_0",
        // "err_msg_58" and a padded "err_msg_01" stay unknown. A tip numbered above 57 needs the
        // limit raised.
        keys << QStringLiteral("err_msg_%1").arg(i);
    }
    // A name entered twice in the table appears once in the result, at its first position, so a
    // caller walking the list meets it a single time.
    keys.removeDuplicates();
    return keys;
}

}

const QStringList& knownSettingsKeys()
{
    // Built by the first call; a static local is initialised exactly once even when several
    // threads arrive together. The returned reference stays valid until static objects are
    // destroyed at exit.
    static const QStringList keys = buildKnownKeys();
    return keys;
}

bool isKnownSettingsKey(const QString& key)
{
    // The two calls supply a matching pair of iterators only because knownSettingsKeys() returns a
    // reference to one list; returned by value, begin and end would belong to different copies.
    // The set gives a hash lookup per query instead of a scan of the list.
    static const QSet<QString> keys(knownSettingsKeys().cbegin(), knownSettingsKeys().cend());
    return keys.contains(key);
}
