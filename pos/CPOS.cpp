#include "CPOS.h"

#include "ui_CPOS.h"
#include "ui_CustomerScreen.h"

#include "CAppContext.h"
#include "Calculator.h"
#include "CustomerScreen.h"
#include "DialogRegistry.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "MorePOSOptions.h"
#include "NumberPad.h"
#include "Progress.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {
const int SETTINGS_MODULE = 13;
const int SETTINGS_POS_PAGE = 6;
}

CPOS::CPOS(QWidget* parent) : QScrollArea(parent), ui(new Ui::CPOS)
{
    ui->setupUi(this);

    QSettings* settings = CAppContext::instance()->settings;

    // Customer display: the customer screen, or (other mode) a pole display.
    if (settings->value(QStringLiteral("enable_customer_display"), false).toBool()) {
        customerScreenEnabled = settings->value(QStringLiteral("customer_screen_mode"), true).toBool();
    }
    if (customerScreenEnabled) {
        customerScreen = new CustomerScreen(this);
        QTimer::singleShot(1000, this, &CPOS::OnInitializeCustomerScreen);
    }

    hostedFullScreen = settings->value(QStringLiteral("launch_pos_full_screen"), true).toBool();
    if (!hostedFullScreen) {
        ui->pushButtonClose->hide();
        ui->label_close->hide();
    }
}

CPOS::~CPOS()
{
    delete ui;
}

void CPOS::showNumberPad(QWidget* parent)
{
    QPoint lastPosition;
    const bool recreated = !numberPad.isNull();
    if (recreated) {
        lastPosition = numberPad->pos();
        delete numberPad.data();
    } else {
        parent = nullptr;
    }

    numberPad = new NumberPad(parent ? parent : this);
    connect(numberPad.data(), &NumberPad::numPadClosed, this, &CPOS::onNumPadClsoe);
    numberPad->setAttribute(Qt::WA_ShowWithoutActivating);
    numberPad->setWindowFlags(numberPad->windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint
                              | Qt::WindowDoesNotAcceptFocus);
    numberPad->setFocusPolicy(Qt::NoFocus);
    numberPad->setModal(false);
    numberPad->show();
    if (recreated) {
        numberPad->move(lastPosition);
    }
    numberPadShown = true;
}

void CPOS::onNumPadClsoe()
{
    numberPadShown = false;
}

void CPOS::on_pushHelpShortCutKeys_clicked()
{
    ErrorDialog tip(QStringLiteral("err_msg_3"), tr("Quick Star Guide"),
                    tr("<p><b>Shortcut Keys & Quick Start Guide: </b> Corvalo POS will now open Quick Start Guide and "
                       "POS Shortcut Keys in default  PDF viewer. You can print it for your reference. There is also "
                       "a quick way to open the same document by pressing <b>Ctrl+K</b> keys combination. Pressing "
                       "Ctrl and K keys on your keyboard will open the quick start guide.</p>"),
                    this, false, true);
    tip.exec();

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/pos_shortcut_keys.pdf");
    if (QFile::exists(target) && !QFile::remove(target)) {
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ReadOther | QFileDevice::WriteOther
                                          | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(target);
    }
    // A viewer holding the old file keeps the copy from working; the old file is opened then.
    if (QFile::copy(QStringLiteral(":/resources/help/pos_shortcut_keys.pdf"), target)) {
        // The copy takes the resource's read-only mode; the next copy must be able to replace it.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(target));
}

void CPOS::on_pushMore_clicked()
{
    MorePOSOptions menu(CAppContext::instance()->mainWindow);
    menu.pos = this;
    // Settings are offered only in full screen, and only once a settings dialog is registered.
    if (!hostedFullScreen || !DialogRegistry::instance().isRegistered(QStringLiteral("settings"))) {
        menu.setSettingsButtonVisible(false);
    }
    menu.exec();

    if (restartRequested) {
        QTimer::singleShot(200, this, &CPOS::on_pushButtonClose_clicked);
    }
}

void CPOS::on_push_calculator_clicked()
{
    if (!calculator) {
        calculator = new Calculator(this);
    }
    calculator->show();
    calculator->raise();
}

void CPOS::openSettings()
{
    CAppContext* context = CAppContext::instance();
    if (!context->hasPermission(SETTINGS_MODULE)) {
        QMessageBox::information(this, tr("Module Permission"),
                                 tr("You are not allowed to access this function. Please contact ADMINISTRATOR user "
                                    "of Corvalo and request desired permissions."),
                                 QMessageBox::Ok);
        return;
    }

    const DialogRegistry::Runner settingsDialog = DialogRegistry::instance().runner(QStringLiteral("settings"));
    if (!settingsDialog) {
        restartRequested = false;
        return;
    }

    {
        Progress progress(parentWidget(), tr("Please wait..."), false);
        progress.show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        progress.hide();
    }
    const bool saved = settingsDialog(context->mainWindow, SETTINGS_POS_PAGE) != 0;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    if (!saved) {
        restartRequested = false;
    } else if (hostedFullScreen) {
        QMessageBox::information(this, tr("Settings"), tr("In order for settings to take effect, POS will restart now."),
                                 QMessageBox::Ok);
        restartRequested = true;
    } else {
        QMessageBox::information(this, tr("Settings"),
                                 tr("In order for settings to take effect, please reload POS by pressing POS button."),
                                 QMessageBox::Ok);
        restartRequested = false;
    }
}

void CPOS::on_pushButtonClose_clicked()
{
    if (hostedFullScreen
        && QMessageBox::question(parentWidget(), tr("Close POS?"), tr("Do you really want to close POS?"),
                                 QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes) {
        return;
    }

    close();

    // The hook may delete the host dialog and with it this screen: it is the
    // last thing done here, and nothing of the screen is used after it.
    MainWindow* mainWindow = CAppContext::instance()->mainWindow;
    if (!mainWindow) {
        return;
    }
    if (restartRequested) {
        mainWindow->onRestartPOS();
    } else {
        mainWindow->onPOSClosed();
    }
}

void CPOS::OnInitializeCustomerScreen()
{
    if (!customerScreen) {
        return;
    }
    customerScreen->show();
    customerScreen->ui->stackedWidget->setCurrentIndex(0);
    customerScreen->ui->label_welcome->setText(customerScreen->welcomeMessage);
}
