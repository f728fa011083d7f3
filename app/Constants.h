#pragma once

#include <QString>

// Values shared by the whole program. They never change while it runs.

// Application identity.
inline const QString ORGANIZATION_NAME = QStringLiteral("Tessaran");
inline const QString APPLICATION_NAME = QStringLiteral("CorvaloDesk");
inline const QString PRODUCT_NAME = QStringLiteral("Corvalo Desk");
inline const QString PRODUCT_CODE = QStringLiteral("PC00012");
inline const QString APP_VERSION = QStringLiteral("11.0.0");
// Salt of the old MD5 password digests; only verifying such digests uses it.
// It must never change while databases with old digests may exist.
inline const QString PASSWORD_SALT = QStringLiteral("Tq7#vLm2!pZx9@Rk4$Wd8&Hs");

// Help pages opened from the Help menu.
inline const QString SUPPORT_URL = QStringLiteral("https://corvalodesk.example/support");
inline const QString USER_MANUAL_URL = QStringLiteral("https://corvalodesk.example/manual");
inline const QString TUTORIALS_URL = QStringLiteral("https://corvalodesk.example/tutorials");
inline const QString CHARGEITPRO_HELP_URL = QStringLiteral("https://corvalodesk.example/help/chargeitpro");

// Schema versions, compared as exact text with the stored version.
inline const QString INVENTORY_DB_VERSION = QStringLiteral("26");
inline const QString SALES_DB_VERSION = QStringLiteral("25");
inline const QString MYSQL_INVENTORY_DB_VERSION = QStringLiteral("26");
inline const QString MYSQL_SALES_DB_VERSION = QStringLiteral("25");

// Settings keys shared by several parts of the program.
inline const QString REPORT_COMPANY_NAME = QStringLiteral("REPORT_COMPANY_NAME");
inline const QString REPORT_COMPANY_ADDRESS = QStringLiteral("REPORT_COMPANY_ADDRESS");
inline const QString REPORT_PHONE_NUMBER = QStringLiteral("REPORT_PHONE_NUMBER");
inline const QString REPORT_COMPANY_LOGO = QStringLiteral("REPORT_COMPANY_LOGO");
inline const QString SHOW_IMAGE_ON_POS = QStringLiteral("SHOW_IMAGE_ON_POS");
inline const QString SUB_ITEMS_MODE = QStringLiteral("SUB_ITEMS_MODE");
inline const QString CURRENCY_SYMBOL = QStringLiteral("CURRENCY_SYMBOL");
inline const QString INVENTORY_DATA_FOLDER_PATH = QStringLiteral("INVENTORY_DATA_FOLDER_PATH");
inline const QString SALES_DATA_FOLDER_PATH = QStringLiteral("SALES_DATA_FOLDER_PATH");
inline const QString SALES_TAX_RATE_A = QStringLiteral("SALES_TAX_RATE_A");
inline const QString SALES_TAX_RATE_B = QStringLiteral("SALES_TAX_RATE_B");
inline const QString SALES_TAX_RATE_C = QStringLiteral("SALES_TAX_RATE_C");
inline const QString SALES_TAX_NAME = QStringLiteral("SALES_TAX_NAME");
inline const QString SMALL_RECEIPT = QStringLiteral("SMALL_RECEIPT");

// Business types, the values of "BUSINESS_TYPE" (compared exactly).
inline const QString PHARMACY = QStringLiteral("PHARMACY");
inline const QString GROCERY = QStringLiteral("GROCERY");
inline const QString CAFE = QStringLiteral("CAFE");
inline const QString ELECTRONICS = QStringLiteral("ELECTRONICS");
inline const QString GARMENTS = QStringLiteral("GARMENTS");
inline const QString OTHER = QStringLiteral("OTHER");
inline const QString BAKERY = QStringLiteral("BAKERY");
inline const QString SHOES = QStringLiteral("SHOES");

// Copies of the identity for code that takes it through a call.
QString productCode();
QString productName();
QString appVersion();
