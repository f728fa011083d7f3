/*
 * Lets the user type or browse for a folder and keeps it in the application settings. The chosen
 * path goes into the line edit first and reaches the store only through saveSettings, which does
 * nothing unless loadSettings has run. The folder last browsed to is kept under a key of its own.
 */
#include "ProductImagesPage.h"
#include "ui_ProductImagesPage.h"

#include "CAppContext.h"
#include "ErrorDialog.h"
#include "MainWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace {

const QString imagesFolderKey = QStringLiteral("IMAGES_FOLDER");
const QString recentLocationKey = QStringLiteral("RECENT_LOCATION");

}

ProductImagesPage::ProductImagesPage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::ProductImagesPage)
{
    ui->setupUi(this);
    grabTouchScrolling();
    ui->lineImagesFolder->setPlaceholderText(tr("Set path to product images folder"));
}

ProductImagesPage::~ProductImagesPage()
{
    delete ui;
}

void ProductImagesPage::loadSettings()
{
    // Loading again would discard a path that has been edited but not yet saved.
    if (loaded) {
        return;
    }
    ui->lineImagesFolder->setText(CAppContext::instance()->settings->value(imagesFolderKey).toString());
    loaded = true;
}

bool ProductImagesPage::saveSettings()
{
    if (!loaded) {
        return true;
    }
    CAppContext::instance()->settings->setValue(imagesFolderKey, ui->lineImagesFolder->text());
    return true;
}

void ProductImagesPage::on_pushSelectImagesFolder_clicked()
{
    CAppContext* context = CAppContext::instance();
    // The hint is modal, so it has to be closed before the folder dialog appears.
    ErrorDialog tip(QStringLiteral("err_msg_10"), tr("Product Images"),
                    tr("Please place all of the product images in this folder. Copy this folder to each computer or "
                       "device running Corvalo in Network mode, and set this field pointing to this folder on each "
                       "computer or device."),
                    context->mainWindow, false, false);
    tip.exec();

    QFileDialog chooser(this, QString(), context->settings->value(recentLocationKey).toString(), QString());
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly, true);
    // Cancelling leaves both the field and the remembered location as they were.
    if (chooser.exec() != QDialog::Accepted) {
        return;
    }
    const QString folder = chooser.directory().absolutePath();
    ui->lineImagesFolder->setText(folder);
    // This is written at once, so the next browse starts here even if the page itself is never
    // saved.
    context->settings->setValue(recentLocationKey, folder);
}
