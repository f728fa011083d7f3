/*
 * Loads the product captions and flags into a form when the dialog is built and writes them back
 * when the save slot runs. Reading goes through ConfigSettings, writing goes straight to
 * appSettings under literal keys, so a key changed here has to be followed where it is read.
 * Closing without saving drops the edits, as no other method here writes.
 */
#include "ProductConfigDialog.h"
#include "ui_ProductConfigDialog.h"

#include "CAppContext.h"
#include "ConfigSettings.h"

#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QVariant>

ProductConfigDialog::ProductConfigDialog(QWidget* parent)
    : CorvaloDialog(parent)
    , ui(new Ui::ProductConfigDialog)
{
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);

    ConfigSettings* config = ConfigSettings::instance();
    ui->line_attrib_1->setText(config->attribute1Caption());
    ui->line_attrib_2->setText(config->attribute2Caption());
    ui->line_attrib_3->setText(config->attribute3Caption());
    ui->line_sub_cat->setText(config->subCategoryCaption());
    ui->check_attrib_1->setChecked(config->isAttribute1Shown());
    ui->check_attrib_2->setChecked(config->isAttribute2Shown());
    ui->check_attrib_3->setChecked(config->isAttribute3Shown());
    ui->check_print_attrib_1->setChecked(config->isAttribute1Printed());
    ui->check_print_attrib_2->setChecked(config->isAttribute2Printed());
    ui->check_print_attrib_3->setChecked(config->isAttribute3Printed());
}

ProductConfigDialog::~ProductConfigDialog()
{
    // Frees the Ui struct alone; the widgets it points to are children of the dialog and go with
    // it.
    delete ui;
}

void ProductConfigDialog::on_push_save_clicked()
{
    // The texts are stored as typed, empty ones included. All ten values are written on every
    // save, changed or not, so a value stored elsewhere since this dialog opened is replaced by
    // the one shown here.
    QSettings* settings = appSettings();
    settings->setValue(QStringLiteral("product_attrib_1"), ui->line_attrib_1->text());
    settings->setValue(QStringLiteral("product_attrib_2"), ui->line_attrib_2->text());
    settings->setValue(QStringLiteral("product_attrib_3"), ui->line_attrib_3->text());
    settings->setValue(QStringLiteral("product_sub_category"), ui->line_sub_cat->text());
    settings->setValue(QStringLiteral("product_attrib_1_show"), ui->check_attrib_1->isChecked());
    settings->setValue(QStringLiteral("product_attrib_2_show"), ui->check_attrib_2->isChecked());
    settings->setValue(QStringLiteral("product_attrib_3_show"), ui->check_attrib_3->isChecked());
    settings->setValue(QStringLiteral("product_attrib_1_print"), ui->check_print_attrib_1->isChecked());
    settings->setValue(QStringLiteral("product_attrib_2_print"), ui->check_print_attrib_2->isChecked());
    settings->setValue(QStringLiteral("product_attrib_3_print"), ui->check_print_attrib_3->isChecked());
    QMessageBox::information(this, tr("Product Configuration"), tr("Configuration saved successfully."),
                             QMessageBox::Ok);
}

void ProductConfigDialog::on_push_close_clicked()
{
    close();
}
