/*
 * Switches electronic payments on or off, picks the processor and keeps the ChargeIt Pro device
 * and location identifiers. The processor is known by its position in the combo box, which is also
 * the stored value and decides which group of fields shows. The loaded flag separates filling the
 * form from the user's clicks: until it is set, toggling shows no message and saving writes
 * nothing.
 */
#include "EPaymentsPage.h"
#include "ui_EPaymentsPage.h"

#include "CAppContext.h"
#include "Constants.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>

EPaymentsPage::EPaymentsPage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::EPaymentsPage)
{
    ui->setupUi(this);
    grabTouchScrolling();
    // The order of these items is part of the stored format: 0 is none, 1 ChargeIt Pro and 2 PC
    // EFTPOS. Inserting one in between would change the meaning of saved settings and of the tests
    // in the index slot.
    ui->combo_payment_processors->addItem(tr("NO PAYMENT PROCESSOR"));
    ui->combo_payment_processors->addItem(tr("ChargeIt Pro (US & Canada)"));
    ui->combo_payment_processors->addItem(tr("PC EFTPOS (Australia)"));
    ui->group_chargeitpro->hide();
    ui->group_pceftpos->hide();
    ui->check_enable_payment_processing->setChecked(false);
}

EPaymentsPage::~EPaymentsPage()
{
    delete ui;
}

void EPaymentsPage::loadSettings()
{
    if (loaded) {
        return;
    }
    QSettings* store = CAppContext::instance()->settings;
    ui->check_enable_payment_processing->setChecked(store->value(QStringLiteral("pos_epayment_enabled"), 0).toBool());
    const int processor = store->value(QStringLiteral("pos_payment_processor"), 0).toInt();
    ui->combo_payment_processors->setCurrentIndex(processor);
    if (processor < 0 || processor >= ui->combo_payment_processors->count()) {
        // An unknown processor: no current item and no group.
        ui->combo_payment_processors->setCurrentIndex(-1);
        // The index slot returns early for -1 and so would leave a group as it was; both are
        // hidden here instead.
        ui->group_chargeitpro->hide();
        ui->group_pceftpos->hide();
    }
    ui->line_device_id_cip->setText(store->value(QStringLiteral("pos_device_id_cip")).toString());
    ui->line_location_id_cip->setText(store->value(QStringLiteral("pos_location_id_cip")).toString());
    // Set last, so that restoring the check box above doesn't bring up the message meant for a
    // click.
    loaded = true;
}

bool EPaymentsPage::saveSettings()
{
    if (!loaded) {
        return true;
    }
    QSettings* store = CAppContext::instance()->settings;
    store->setValue(QStringLiteral("pos_device_id_cip"), ui->line_device_id_cip->text().trimmed());
    store->setValue(QStringLiteral("pos_location_id_cip"), ui->line_location_id_cip->text().trimmed());
    store->setValue(QStringLiteral("pos_epayment_enabled"), ui->check_enable_payment_processing->isChecked());
    store->setValue(QStringLiteral("pos_payment_processor"), ui->combo_payment_processors->currentIndex());
    return true;
}

void EPaymentsPage::on_check_enable_payment_processing_toggled(bool checked)
{
    if (!checked) {
        // Going back to item 0 makes the index slot hide both groups. The identifiers stay in
        // their fields and are still saved.
        ui->combo_payment_processors->setCurrentIndex(0);
        if (loaded) {
            QMessageBox::information(this, tr("Payment Processor"), tr("Electronic payment processing is disabled."),
                                     QMessageBox::Ok);
        }
        return;
    }
    if (loaded) {
        QMessageBox::information(this, tr("Payment Processor"),
                                 tr("Electronic payment processing is enabled. Please choose from the list your "
                                    "payment processor and provide all the configuration details for the selected "
                                    "payment processor."),
                                 QMessageBox::Ok);
    }
}

void EPaymentsPage::on_combo_payment_processors_currentIndexChanged(int index)
{
    // The combo box reports -1 when it has no current item.
    if (index < 0 || index >= ui->combo_payment_processors->count()) {
        return;
    }
    ui->group_chargeitpro->setVisible(index == 1);
    ui->group_pceftpos->setVisible(index == 2);
}

void EPaymentsPage::on_push_help_cip_clicked()
{
    QDesktopServices::openUrl(QUrl(CHARGEITPRO_HELP_URL));
}
