#pragma once

#include "BarcodePrinter.h"
#include "CorvaloDialog.h"

#include <QMap>
#include <QString>
#include <QResizeEvent>
#include <QWidget>

class QSqlQueryModel;
class QTableView;

namespace Ui {
class BarcodeSettings;
}

// The barcode label designer ("Barcode Generator"): designs a label with a
// live preview, prints sheets of labels for the rows handed to it, copies one
// label to the clipboard, and makes customer and login cards.
class BarcodeSettings : public CorvaloDialog
{
    Q_OBJECT

public:
    // `view` shows `model` (usually through the sort proxy); both may be null.
    BarcodeSettings(QWidget* parent, QTableView* view, QSqlQueryModel* model, bool productMode);
    ~BarcodeSettings() override;

    void setupLoginCard();
    void setupCustomerCard(QString customerId, QString customerName);

public slots:
    void on_pushOk_clicked();
    void on_pushCancel_clicked();
    void on_pushCopyLabel_clicked();
    void on_radioDesignMode_toggled(bool checked);
    void on_radioPrintingMode_toggled(bool checked);
    void on_comboTypes_currentTextChanged(const QString& text);
    void on_lineCodeValue_textChanged(const QString& text);
    void on_lineProductName_textChanged(const QString& text);
    void on_linePrice_textChanged(const QString& text);
    void on_line_product_details_textChanged(const QString& text);
    void on_spinHeight_valueChanged(int value);
    void on_spinWidth_valueChanged(int value);
    void on_spinSpacing_valueChanged(int value);
    void on_spinFontSize_valueChanged(int value);

    void ShowMessage();
    void UpdateBarCodeArea();
    void onGenerateCustomerCode();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillFromTable(QTableView* view, QSqlQueryModel* model, bool productMode);
    void loadSettings();
    void saveSettings();
    void switchToDesignMode();
    void switchToPrintingMode();
    void renderPreview();
    // False, after telling the user which code and why, when the chosen
    // symbology refuses one of the codes.
    bool symbologyTakes(const QStringList& codes);
    // False, after telling the user, when the layout must shrink to fit the
    // page so far that one of the codes could not be scanned.
    bool layoutFits(const QStringList& codes);
    void refreshPreview();
    // Preview of a layout change: only in design mode.
    void refreshDesignPreview();
    void showCardWidgets();

    Ui::BarcodeSettings* ui;
    QMap<QString, int> symbologyIds;
    BarcodePrinter labelPrinter;
    bool previewEnabled = false;
    bool loginCardMode = false;
};
