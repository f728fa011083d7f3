#pragma once

#include "CorvaloDialog.h"

#include <QLocale>
#include <QString>
#include <QWidget>

namespace Ui {
class PriceCheckDialog;
}

// "Stock and Price Details": everything about one stock row (prices, tax,
// discount, quantities, batch, expiry, picture) without selling it. Only
// reads the inventory database. Set stockCode before running the dialog;
// the form is filled once its event loop has started.
class PriceCheckDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit PriceCheckDialog(QWidget* parent);
    ~PriceCheckDialog() override;

    // The BAR_CODE of the tbl_10 row to show.
    QString stockCode;

public slots:
    void LoadPriceInformation();
    void on_pushClose_clicked();

public:
    // The product's stored picture on the image label.
    void showProductImage(QString imageFile);

private:
    // A price with the tax suffix the settings ask for.
    QString priceText(double price, double taxRate) const;

    Ui::PriceCheckDialog* ui;
    QLocale locale;
    int decimalPlaces = 2;
    int taxDecimalPlaces = 3;
    QString imagesFolder;
    bool subItemsMode = true;
    bool taxEnabled = true;
    QString taxName;
    bool customPriceTaxExclusive = true;
};
