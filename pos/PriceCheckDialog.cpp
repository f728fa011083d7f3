/*
 * Looks up one stock row by its bar code and spreads it over the labels of a dialog. The
 * constructor reads the settings and hides what they switch off, then leaves the query to a timer,
 * because the caller sets the code only after construction. The load step fills the labels from a
 * single joined row, formats prices through one helper and hands the picture over last. Labels
 * without a value to show are hidden along with their captions where the form has them.
 */
#include "PriceCheckDialog.h"
#include "ui_PriceCheckDialog.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "ConfigSettings.h"
#include "ProductPicture.h"

#include <QDate>
#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScroller>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

namespace {
// The joins are all inner, so a stock row comes back only if its product, category, sub-category
// and three attribute rows exist; otherwise the dialog reports the code as not found. The aliases
// are needed because NAME occurs in several tables and the load step reads columns by name.
const char* const PRICE_CHECK_QUERY =
    "SELECT c.NAME AS CNAME, p.NAME AS PNAME, p.DESCRIPTION, i.EXPIRY_DATE, i.SALE_PRICE, i.PURCHASE_PRICE, "
    "i.QUANTITY, i.SUB_ITEMS, p.IMAGE_FILE, p.TAX_RATE, i.DISCOUNT, p.SERVICE_ITEM, i.BATCH_NUMBER, "
    "i.STORAGE_LOCATION, i.WHOLE_SALE_PRICE, sc.NAME AS SUB_CAT_NAME, a1.NAME AS ATTRIB_1, "
    "a2.NAME AS ATTRIB_2, a3.NAME AS ATTRIB_3 "
    "FROM tbl_10 i "
    "INNER JOIN tbl_3 p ON p.ID = i.PRODUCT_ID "
    "INNER JOIN tbl_2 c ON c.ID = p.CATEGORY_ID "
    "INNER JOIN tbl_2_1 a1 ON a1.ID = p.ATTRIB_1_ID "
    "INNER JOIN tbl_2_2 a2 ON a2.ID = p.ATTRIB_2_ID "
    "INNER JOIN tbl_2_3 a3 ON a3.ID = p.ATTRIB_3_ID "
    "INNER JOIN tbl_2_4 sc ON sc.ID = p.SUB_CAT_ID "
    "WHERE i.BAR_CODE = :bar_code";
}

PriceCheckDialog::PriceCheckDialog(QWidget* parent)
    : CorvaloDialog(parent)
    , ui(new Ui::PriceCheckDialog)
{
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);

    CAppContext* context = CAppContext::instance();
    QSettings* settings = context->settings;
    locale = *context->locale;
    decimalPlaces = settings->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();
    taxDecimalPlaces = settings->value(QStringLiteral("tax_decimal_places"), 3).toInt();
    imagesFolder = settings->value(QStringLiteral("IMAGES_FOLDER"), QString()).toString();
    // Anything but "n" counts as on, a missing key included.
    subItemsMode = settings->value(QStringLiteral("SUB_ITEMS_MODE"), QStringLiteral("y")).toString()
                   != QLatin1String("n");
    taxEnabled = settings->value(QStringLiteral("enable_tax"), 1).toBool();
    taxName = settings->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Sales Tax")).toString();
    customPriceTaxExclusive = settings->value(QStringLiteral("pos_custom_price_tax_exclusive"), 1).toBool();

    if (!settings->value(QStringLiteral("whole_sale_pricing_enabled"), false).toBool()) {
        ui->label_wsp->hide();
        ui->label_whole_sale_price->hide();
    }

    ConfigSettings* captions = ConfigSettings::instance();
    ui->label_sub_cat->setText(captions->subCategoryCaption());
    ui->label_attrib_1->setText(captions->attribute1Caption());
    ui->label_attrib_2->setText(captions->attribute2Caption());
    ui->label_attrib_3->setText(captions->attribute3Caption());
    const struct
    {
        bool shown;
        QLabel* caption;
        QLabel* value;
    } attributes[] = {
        {captions->isAttribute1Shown(), ui->label_attrib_1, ui->label_attrib_1_value},
        {captions->isAttribute2Shown(), ui->label_attrib_2, ui->label_attrib_2_value},
        {captions->isAttribute3Shown(), ui->label_attrib_3, ui->label_attrib_3_value},
    };
    // Only visibility is settled here. The load step still writes the values of hidden attributes,
    // which does not bring them back.
    for (const auto& attribute : attributes) {
        if (!attribute.shown) {
            attribute.caption->hide();
            attribute.value->hide();
        }
    }

    // Runs from the event loop, after the caller has had the chance to set stockCode; a direct
    // call here would search for an empty code. With this as the receiver, the call is dropped if
    // the dialog is destroyed first.
    QTimer::singleShot(1, this, &PriceCheckDialog::LoadPriceInformation);
}

PriceCheckDialog::~PriceCheckDialog()
{
    delete ui;
}

void PriceCheckDialog::on_pushClose_clicked()
{
    close();
}

// The stored price is taken as being without tax, and tax is added only in the last case. For a
// price of 20 at 15 percent with two decimals, the number is 20.00 with tax disabled, 20.00 with
// the "Without" suffix when prices are shown tax-exclusive, and 20 * 1.15 = 23.00 with the "With"
// suffix otherwise.
QString PriceCheckDialog::priceText(double price, double taxRate) const
{
    if (!taxEnabled) {
        return locale.toString(price, 'f', decimalPlaces);
    }
    if (customPriceTaxExclusive) {
        return locale.toString(price, 'f', decimalPlaces) + tr(" (Without %1)").arg(taxName);
    }
    return locale.toString(price * (1.0 + taxRate / 100.0), 'f', decimalPlaces) + tr(" (With %1)").arg(taxName);
}

void PriceCheckDialog::LoadPriceInformation()
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    query.prepare(QLatin1String(PRICE_CHECK_QUERY));
    query.bindValue(QStringLiteral(":bar_code"), stockCode);
    // The result is kept because a failed query and an empty result end in the same red message,
    // while only the failure is logged.
    const bool ran = query.exec();
    if (!ran) {
        qWarning() << "Price check:" << query.lastError().text();
    }
    // next() also moves onto the first row, which every read below depends on; further rows with
    // the same code are not looked at.
    if (!ran || !query.next()) {
        ui->label_product_name->setStyleSheet(QStringLiteral("color:white; background-color:red;"));
        ui->label_product_name->setText(tr("No stock found with code [%1]").arg(stockCode));
        return;
    }
    // Holds the query by reference, so it reads whichever row the query stands on and must not
    // outlive it.
    auto value = [&query](const char* column) { return query.value(QLatin1String(column)); };

    ui->label_category->setText(value("CNAME").toString());
    ui->label_sub_cat_value->setText(value("SUB_CAT_NAME").toString());
    ui->label_attrib_1_value->setText(value("ATTRIB_1").toString());
    ui->label_attrib_2_value->setText(value("ATTRIB_2").toString());
    ui->label_attrib_3_value->setText(value("ATTRIB_3").toString());
    const QString description = value("DESCRIPTION").toString();
    if (description.isEmpty()) {
        ui->label_description->hide();
    } else {
        ui->label_description->setText(description);
    }
    ui->label_stock_code->setText(stockCode);
    ui->label_product_name->setText(value("PNAME").toString());

    ui->label_purchase_price->setText(locale.toString(value("PURCHASE_PRICE").toDouble(), 'f', decimalPlaces));
    const double taxRate = value("TAX_RATE").toDouble();
    ui->label_sale_price->setText(priceText(value("SALE_PRICE").toDouble(), taxRate));
    if (taxEnabled) {
        ui->label_tax_rate->setText(locale.toString(taxRate, 'f', taxDecimalPlaces));
    } else {
        ui->label_tax_rate->hide();
        ui->label_tax_rate_label->hide();
    }
    // Filled even when the constructor has hidden this label; the text then stays out of sight.
    ui->label_whole_sale_price->setText(priceText(value("WHOLE_SALE_PRICE").toDouble(), taxRate));

    // A service item has no stock, so the quantity label carries a sentence and the sub-quantity
    // and location are hidden. The location text set further down does not show them again.
    if (value("SERVICE_ITEM").toInt() != 0) {
        ui->label_qty->setText(tr("Service Item and has no quantity."));
        ui->label_sub_qty_label->hide();
        ui->label_sub_quantity->hide();
        ui->label_location_label->hide();
        ui->label_location->hide();
    } else {
        ui->label_qty->setText(locale.toString(value("QUANTITY").toLongLong()));
        if (subItemsMode) {
            ui->label_sub_quantity->setText(locale.toString(value("SUB_ITEMS").toLongLong()));
        } else {
            ui->label_sub_qty_label->hide();
            ui->label_sub_quantity->hide();
        }
    }
    // Two decimals are fixed here, whatever decimal_places says.
    ui->label_discount->setText(locale.toString(value("DISCOUNT").toDouble(), 'f', 2));
    ui->label_location->setText(value("STORAGE_LOCATION").toString());

    const QVariant expiry = value("EXPIRY_DATE");
    // A NULL date converts to empty text, so it is hidden just like an empty one.
    if (expiry.toString().isEmpty()) {
        ui->label_expiry_label->hide();
        ui->label_expiry->hide();
    } else {
        // The text must match this pattern exactly; anything else gives an invalid date, which
        // prints as empty text.
        const QDate date = QDate::fromString(expiry.toString(), QStringLiteral("yyyy-MM-dd"));
        ui->label_expiry->setText(date.toString(CAppContext::instance()->dateFormat()));
    }
    const QString batch = value("BATCH_NUMBER").toString();
    if (batch.isEmpty()) {
        ui->label_batch_number_label->hide();
        ui->label_batch_number->hide();
    } else {
        ui->label_batch_number->setText(batch);
    }

    showProductImage(value("IMAGE_FILE").toString());
}

void PriceCheckDialog::showProductImage(QString imageFile)
{
    ui->labelImage->clear();
    const QString file = ProductPicture::lookupPath(imageFile, imagesFolder);
    // "NOT FOUND" needs both a picture name and an images folder, with no file at the resulting
    // path. If either is empty the check is skipped and showOnLabel gets the path as it is.
    if (!imageFile.isEmpty() && !imagesFolder.isEmpty() && !QFileInfo::exists(file)) {
        ui->labelImage->setText(tr("NOT FOUND"));
        return;
    }
    ProductPicture::showOnLabel(ui->labelImage, file);
}
