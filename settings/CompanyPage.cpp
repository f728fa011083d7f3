/*
 * Edits the company details, logo and store and terminal names. loadSettings fills the widgets
 * once and notes for each shipping field whether it still follows its company field. saveSettings
 * checks the length limits, copies the company values into the following shipping fields and only
 * then writes everything. The logo preview is drawn by the slider's slot, which the other methods
 * also call directly whenever the path or size changes without a slider signal.
 */
#include "CompanyPage.h"
#include "ui_CompanyPage.h"

#include "CAppContext.h"
#include "ColumnLengths.h"
#include "TextLengthLimit.h"

#include <QFileDialog>
#include <QImage>
#include <QPixmap>
#include <QScroller>
#include <QSettings>
#include <QSignalBlocker>
#include <QString>
#include <QVariant>

namespace {

// Shown in the preview when no logo is chosen. The path is never put into the edit field, so it is
// not saved as the company's logo.
const char sampleCompanyLogo[] = ":/resources/images/logos/sample_logo.png";

// The stored shipping value, or the company value it starts from. `follows`
// tells whether it is still the company's (a copy of it, empty or never set),
// so that it is saved as the company details the page holds, on a fresh
// store's first save as on later ones.
QString shippingValue(QSettings* store, const char* shipKey, const char* companyKey, bool* follows)
{
    const QString company = store->value(QLatin1String(companyKey), QString()).toString();
    // The company value is used only when the shipping key is missing; a key stored empty is
    // returned empty. With the company stored as A, a shipping value of A follows it and one of B
    // does not.
    const QString value = store->value(QLatin1String(shipKey), company).toString();
    *follows = value.isEmpty() || value == company;
    return value;
}

}

CompanyPage::CompanyPage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::CompanyPage)
{
    ui->setupUi(this);
    // Both go into every sale and login record.
    ColumnLengths::bind(ui->lineStoreName, "tbl_21", "STORE_ID");
    ColumnLengths::bind(ui->lineTerminalID, "tbl_21", "TERMINAL_ID");
    grabTouchScrolling();
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
}

CompanyPage::~CompanyPage()
{
    delete ui;
}

void CompanyPage::loadSettings()
{
    // Loading again would discard edits and recompute the follow flags, so only the first call
    // does the work.
    if (loaded) {
        return;
    }
    // Hidden, yet its fields are still filled below and written on saving.
    ui->groupShipDetails->hide();
    QSettings* store = appSettings();
    ui->editCompanyName->setText(
        store->value(QStringLiteral("REPORT_COMPANY_NAME"), QStringLiteral("My Company")).toString());
    ui->textCompanyAddress->setPlainText(store->value(QStringLiteral("REPORT_COMPANY_ADDRESS"),
                                                      QStringLiteral("Street Line \nPost Code\nCity Name"))
                                             .toString());
    ui->editPhoneNumber->setText(
        store->value(QStringLiteral("REPORT_PHONE_NUMBER"), QStringLiteral("Ph: 111-222-333")).toString());
    // Set before the preview is drawn below, because the slider's slot reads the path from this
    // field.
    ui->editCompanyLogo->setText(store->value(QStringLiteral("REPORT_COMPANY_LOGO"), QString()).toString());
    ui->line_additional_1->setText(store->value(QStringLiteral("additional_line_1"), QString()).toString());
    ui->line_additional_2->setText(store->value(QStringLiteral("additional_line_2"), QString()).toString());
    TextLengthLimit::setText(ui->lineStoreName, store->value(QStringLiteral("store_id"), QString()).toString());
    TextLengthLimit::setText(ui->lineTerminalID, store->value(QStringLiteral("terminal_id"), QString()).toString());

    // The slider clamps a stored size to its range; the preview follows it.
    const QSignalBlocker blocker(ui->horizontalSlider);
    ui->horizontalSlider->setValue(store->value(QStringLiteral("logoSizeLarge"), 20).toInt());
    // Called by hand because the blocker holds back the slider's signal. It passes the slider's
    // own value, not the stored one, so a clamped size is previewed as it will be saved.
    on_horizontalSlider_valueChanged(ui->horizontalSlider->value());

    ui->checkPrintCompanyInfo->setChecked(store->value(QStringLiteral("printCompanyInfoLarge"), 1).toBool());
    ui->checkPrintCompanyLogo->setChecked(store->value(QStringLiteral("printCompanyLogoLarge"), 1).toBool());

    ui->textShippingAddress->setPlainText(
        shippingValue(store, "SHIPPING_ADDRESS", "REPORT_COMPANY_ADDRESS", &shipAddressFollows));
    // On a fresh store both keys are missing, so this field is empty although the company name
    // shows its default. The follow flag is then true, and the first save fills it in.
    ui->lineShipName->setText(shippingValue(store, "SHIPPING_NAME", "REPORT_COMPANY_NAME", &shipNameFollows));
    ui->lineShipContact->setText(
        shippingValue(store, "SHIPPING_CONTACT", "REPORT_PHONE_NUMBER", &shipContactFollows));
    loaded = true;
}

bool CompanyPage::saveSettings()
{
    if (!loaded) {
        return true;
    }
    // Checked before any field is copied or written, so a text that is too long leaves both page
    // and store untouched.
    if (!TextLengthLimit::fits(this,
                               {{ui->lineStoreName, tr("Store Name or ID")}, {ui->lineTerminalID, tr("Terminal ID")}})) {
        return false;
    }
    // The copies must precede the writes, which read the widgets. If the company is renamed from A
    // to B, a shipping name that was A at loading becomes B as well, while one that was C stays.
    if (shipNameFollows) {
        ui->lineShipName->setText(ui->editCompanyName->text());
    }
    if (shipAddressFollows) {
        ui->textShippingAddress->setPlainText(ui->textCompanyAddress->toPlainText());
    }
    if (shipContactFollows) {
        ui->lineShipContact->setText(ui->editPhoneNumber->text());
    }
    QSettings* store = appSettings();
    store->setValue(QStringLiteral("REPORT_COMPANY_NAME"), ui->editCompanyName->text());
    store->setValue(QStringLiteral("REPORT_COMPANY_ADDRESS"), ui->textCompanyAddress->toPlainText());
    store->setValue(QStringLiteral("SHIPPING_ADDRESS"), ui->textShippingAddress->toPlainText());
    store->setValue(QStringLiteral("SHIPPING_NAME"), ui->lineShipName->text());
    store->setValue(QStringLiteral("SHIPPING_CONTACT"), ui->lineShipContact->text());
    store->setValue(QStringLiteral("REPORT_PHONE_NUMBER"), ui->editPhoneNumber->text());
    store->setValue(QStringLiteral("REPORT_COMPANY_LOGO"), ui->editCompanyLogo->text());
    store->setValue(QStringLiteral("store_id"), ui->lineStoreName->text());
    store->setValue(QStringLiteral("terminal_id"), ui->lineTerminalID->text());
    store->setValue(QStringLiteral("logoSizeLarge"), ui->horizontalSlider->value());
    store->setValue(QStringLiteral("printCompanyInfoLarge"), ui->checkPrintCompanyInfo->isChecked());
    store->setValue(QStringLiteral("printCompanyLogoLarge"), ui->checkPrintCompanyLogo->isChecked());
    store->setValue(QStringLiteral("additional_line_1"), ui->line_additional_1->text());
    store->setValue(QStringLiteral("additional_line_2"), ui->line_additional_2->text());
    return true;
}

void CompanyPage::on_selectImage_clicked()
{
    QSettings* store = appSettings();
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Select Product Image"), store->value(QStringLiteral("RECENT_LOCATION"), QString()).toString(),
        tr("Image Files (*.png *.jpg *.bmp)"));
    // A cancelled dialog gives an empty name, and the current logo is kept.
    if (file.isEmpty()) {
        return;
    }
    ui->editCompanyLogo->setText(file);
    // Remembered at once, whereas the logo path itself reaches the store only through
    // saveSettings. The full file path serves as the next start location, and the dialog opens in
    // its folder.
    store->setValue(QStringLiteral("RECENT_LOCATION"), file);
    // The slider has not moved, so no signal would redraw the preview with the new image.
    on_horizontalSlider_valueChanged(ui->horizontalSlider->value());
}

void CompanyPage::on_horizontalSlider_valueChanged(int value)
{
    QString path = ui->editCompanyLogo->text();
    if (path.isEmpty()) {
        path = QLatin1String(sampleCompanyLogo);
    }
    const QImage image(path);
    ui->labelSize->setText(QString::number(value));
    // Covers an unreadable file and a size of 0, both of which would lead to a division by zero
    // below. The size label has already been updated, so only the picture is cleared.
    if (image.isNull() || value <= 0) {
        ui->labelLogo->clear();
        return;
    }
    // Comes to 6 pixels for each slider step: 20 gives 10 / 20 = 0.5, and 60 / 0.5 = 120 pixels.
    const int width = static_cast<int>(60.0f / (10.0f / static_cast<float>(value)));
    // Keeps the image's proportions: one of 400 by 200 at a width of 120 gets a height of 200 *
    // 120 / 400 = 60. That is why the scaling below can ignore the aspect ratio.
    const int height =
        static_cast<int>(static_cast<float>(image.height()) * static_cast<float>(width) / static_cast<float>(image.width()));
    const QPixmap scaled = QPixmap::fromImage(image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The label takes the exact size of the picture, so it grows and shrinks with the slider.
    ui->labelLogo->setFixedSize(scaled.size());
    ui->labelLogo->setPixmap(scaled);
}
