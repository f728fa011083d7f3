/*
 * Shows product name, version and business type in a fixed-style window, and on closing stores
 * whether it should appear again. Nothing is stored unless the box is ticked when the close button
 * is used.
 */
#include "WelcomeDialog.h"
#include "ui_WelcomeDialog.h"

#include "CAppContext.h"
#include "ConfigSettings.h"
#include "Constants.h"

#include <QDesktopServices>
#include <QSettings>
#include <QUrl>
#include <QLabel>
#include <QVariant>

WelcomeDialog::WelcomeDialog(QWidget* parent) : CorvaloDialog(parent), ui(new Ui::WelcomeDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QDialog { background-color: %1; "
                                 "border-image:url(:/resources/images/welcome_background.png);} "
                                 "QCheckBox {background:transparent;  color:black;}")
                      .arg(QStringLiteral("#323232")));

    // setupUi connects on_pushClose_clicked by its name; on_HyperLink_clicked is not declared as a
    // slot and needs this explicit connection.
    connect(ui->labelYouTube, &QLabel::linkActivated, this, &WelcomeDialog::on_HyperLink_clicked);

    ui->labelVersion->setText(tr("Version: ") + APP_VERSION);
    ui->labelProductTitle->setText(PRODUCT_NAME);
    ui->label_btype->setText(ConfigSettings::instance()->businessSuffix().replace(QStringLiteral(" for "),
                                                                                  QStringLiteral(" For ")));
    resize(640, 480);
}

WelcomeDialog::~WelcomeDialog()
{
    // The widgets belong to the dialog as their parent; this frees just the structure that points
    // to them.
    delete ui;
}

void WelcomeDialog::on_pushClose_clicked()
{
    if (ui->checkBox->isChecked()) {
        QSettings* settings = CAppContext::instance()->settings;
        settings->setValue(QStringLiteral("SHOW_WELCOME"), 0);
        // Writes the choice out now instead of at some later event-loop pass.
        settings->sync();
    }
    close();
}

void WelcomeDialog::on_HyperLink_clicked(const QString& link)
{
    QDesktopServices::openUrl(QUrl(link));
}
