/*
 * Asks for the kind of shop, its name and the currency symbol, then stores them with the defaults
 * of that kind. Each business button goes through choose(), which remembers the type in
 * businessType and turns to the second page; Back returns to the first. Nothing reaches the
 * settings until Next, which runs validateDetails(), saveConfiguration() and accept() in that
 * order.
 */
#include "ConfigDialog.h"

#include "CAppContext.h"
#include "ConfigSettings.h"
#include "Constants.h"
#include "ui_ConfigDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QVariant>

namespace {

struct TypeDefaults
{
    // A reference, not a copy: the string it is bound to must live as long as the static table.
    const QString& type;
    bool hasExpiryDate;
    bool showPosButtons;
    const char* subItemsMode;
};

const TypeDefaults& defaultsOf(const QString& type)
{
    // Local to the function, so the rows are built at the first call and not during static
    // initialisation, when constants of another source file might not exist yet.
    static const TypeDefaults table[] = {
        {PHARMACY, true, false, "y"},   {GROCERY, true, true, "y"}, {CAFE, true, true, "n"},
        {ELECTRONICS, true, true, "n"}, {GARMENTS, false, true, "n"}, {OTHER, true, true, "y"},
        {BAKERY, true, true, "y"},      {SHOES, false, true, "n"},
    };
    for (const auto& row : table) {
        if (row.type == type) {
            return row;
        }
    }
    // Row 5, counted from 0, is OTHER, the fallback for an unlisted type; keep this index in step
    // when rows are added or moved.
    return table[5];
}

}

ConfigDialog::ConfigDialog(QWidget* parent) : CorvaloDialog(parent), ui(new Ui::ConfigDialog), businessType(OTHER)
{
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    // CustomizeWindowHint with the title alone leaves out the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui->frame->hide();
}

ConfigDialog::~ConfigDialog()
{
    delete ui;
}

void ConfigDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject the dialog on Escape, so the key is swallowed before it gets there.
    if (event->key() == Qt::Key_Escape) {
        return;
    }
    CorvaloDialog::keyPressEvent(event);
}

void ConfigDialog::closeEvent(QCloseEvent* event)
{
    // Only Next ends the dialog; a close from the window system is refused.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    CorvaloDialog::closeEvent(event);
}

void ConfigDialog::choose(const QString& type, const QString& message)
{
    businessType = type;
    ui->label_selection->setText(message);
    ui->frame->show();
    ui->stackedWidget->setCurrentIndex(1);
}

void ConfigDialog::on_push_pharmacy_clicked()
{
    choose(PHARMACY, tr("Your Selection is Pharmacy Business"));
}

void ConfigDialog::on_push_grocery_clicked()
{
    choose(GROCERY, tr("Your Selection is Grocery Business"));
}

// The food button stores the type CAFE, so the CAFE row supplies its defaults, with sub-items mode
// "n".
void ConfigDialog::on_push_food_clicked()
{
    choose(CAFE, tr("Your Selection is Food & Restaurant Business"));
}

void ConfigDialog::on_push_electronics_clicked()
{
    choose(ELECTRONICS, tr("Your Selection is Electronics & Mobile Business"));
}

void ConfigDialog::on_push_garments_clicked()
{
    choose(GARMENTS, tr("Your Selection is Garments Business"));
}

void ConfigDialog::on_push_other_clicked()
{
    choose(OTHER, tr("Your Selection is Other Business"));
}

void ConfigDialog::on_push_bakery_clicked()
{
    choose(BAKERY, tr("Your Selection is Bakery Business"));
}

void ConfigDialog::on_push_shoes_clicked()
{
    choose(SHOES, tr("Your Selection is Shoes Business"));
}

void ConfigDialog::on_push_back_clicked()
{
    ui->frame->hide();
    // businessType keeps the earlier pick until another button replaces it.
    ui->stackedWidget->setCurrentIndex(0);
}

void ConfigDialog::on_push_next_clicked()
{
    if (!validateDetails()) {
        return;
    }
    saveConfiguration();
    accept();
}

bool ConfigDialog::validateDetails()
{
    if (ui->line_currency->text().isEmpty()) {
        QMessageBox::warning(this, tr("Error"), tr("Please type the currency symbol that you want to use."),
                             QMessageBox::Ok);
        ui->line_currency->setFocus();
        return false;
    }
    return true;
}

void ConfigDialog::saveConfiguration()
{
    QSettings* settings = CAppContext::instance()->settings;
    settings->setValue(CURRENCY_SYMBOL, ui->line_currency->text());
    const QString company = ui->line_company->text();
    settings->setValue(REPORT_COMPANY_NAME, company.isEmpty() ? QStringLiteral("My Company Name") : company);
    settings->setValue(QStringLiteral("BUSINESS_TYPE"), businessType);

    ConfigSettings* captions = ConfigSettings::instance();
    captions->reload();
    // Set after reload(), so the type just chosen stands whatever reload() did to this field.
    captions->businessType = businessType;

    const TypeDefaults& defaults = defaultsOf(businessType);
    settings->setValue(QStringLiteral("default_has_expiry_date"), defaults.hasExpiryDate);
    settings->setValue(QStringLiteral("show_pos_buttons_temp"), defaults.showPosButtons);
    settings->setValue(SUB_ITEMS_MODE, QString::fromLatin1(defaults.subItemsMode));
}
