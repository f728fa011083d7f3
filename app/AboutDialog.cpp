/*
 * Fills the dialog with the product name, version and logo, passes clicked links to the desktop,
 * and runs a version check behind a busy window. The busy window is made at the first check and
 * reused later, while each check gets a new client, which is given the window before its request
 * starts.
 */
#include "AboutDialog.h"
#include "ui_AboutDialog.h"

#include "CAppContext.h"
#include "Constants.h"
#include "MainWindow.h"
#include "Progress.h"
#include "VersionWebServiceClient.h"

#include <QDesktopServices>
#include <QPixmap>
#include <QScroller>
#include <QUrl>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLatin1Char>

AboutDialog::AboutDialog(QWidget* parent) : CorvaloDialog(parent), ui(new Ui::AboutDialog)
{
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);

    ui->labelHeading->setText(PRODUCT_NAME + QLatin1Char(' ') + APP_VERSION);
    const QPixmap logo(QStringLiteral(":/resources/images/logos/corvalo_desk_300.png"));
    ui->labelImage->setPixmap(logo.scaled(125, 125, Qt::KeepAspectRatio, Qt::FastTransformation));

    connect(ui->labelWebsite, &QLabel::linkActivated, this, &AboutDialog::on_HyperLink_clicked);
    connect(ui->labelFacebook, &QLabel::linkActivated, this, &AboutDialog::on_HyperLink_clicked);
    connect(ui->labelEmail, &QLabel::linkActivated, this, &AboutDialog::on_HyperLink_clicked);

    resize(640, 480);
}

AboutDialog::~AboutDialog()
{
    // The guarded pointers turn null if their objects were destroyed elsewhere first, so these
    // deletes cannot free anything twice.
    delete ui;
    delete progress;
    delete client;
}

void AboutDialog::on_buttonOK_clicked()
{
    close();
}

void AboutDialog::on_pushCheckVersion_clicked()
{
    if (!progress) {
        progress = new Progress(CAppContext::instance()->mainWindow, QString(), false);
    }
    progress->show();
    // Lets the busy window paint before the check starts, while clicks and keys stay queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    client = new VersionWebServiceClient(this);
    client->setBusyWindow(progress);
    client->checkVersion();
}

void AboutDialog::on_HyperLink_clicked(const QString& link)
{
    QDesktopServices::openUrl(QUrl(link));
}
