/*
 * Carries the customer display options between the form and the application's QSettings, and
 * drives a display with the values on the form, saved or not. loadSettings fills the form once and
 * sets loaded; until then saveSettings writes nothing. The test buttons go through
 * openTestDisplay, which replaces the display of the test before. The two boxes for the kind of
 * display clear each other in their toggled slots, which also choose the page of the stacked
 * widget.
 */
#include "PoleDisplayPage.h"
#include "ui_PoleDisplayPage.h"

#include "CAppContext.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "PoleDisplay.h"
#include "SerialPortCombos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QString>
#include <QVariant>
#include <QWidget>

PoleDisplayPage::PoleDisplayPage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::PoleDisplayPage)
{
    // setupUi connects the on_..._... slots by object and signal name, so a renamed slot would
    // still compile but no longer be called.
    ui->setupUi(this);
    grabTouchScrolling();
    ui->line_welcome->setPlaceholderText(tr("45 characters long message."));
    ui->line_1->setPlaceholderText(tr("Enter here sample paid amount"));
    ui->line_2->setPlaceholderText(tr("Enter here sample due amount"));
}

PoleDisplayPage::~PoleDisplayPage()
{
    // Null when no test has run or no display could be created; deleting null does nothing.
    delete testDisplay;
    delete ui;
}

void PoleDisplayPage::loadSettings()
{
    // A second run would refill the combos and overwrite edits that are not saved yet.
    if (loaded) {
        return;
    }
    QSettings* store = CAppContext::instance()->settings;
    SerialPortCombos::fillPortNames(ui->comboPortName);
    ui->checkEnablePoleDisplay->setChecked(store->value(QStringLiteral("enable_customer_display"), 0).toBool());
    // The port settings are stored as the visible text of their combos, not as an index, so each
    // list is filled before its stored text is selected.
    SerialPortCombos::selectText(ui->comboPortName, store->value(QStringLiteral("pole_port"), "NONE").toString());
    SerialPortCombos::fillBitsPerSecond(ui->comboBitsPerSecond);
    SerialPortCombos::selectText(ui->comboBitsPerSecond,
                                 store->value(QStringLiteral("pole_port_speed"), "9600").toString());
    SerialPortCombos::fillDataBits(ui->comboDataBits);
    SerialPortCombos::selectText(ui->comboDataBits, store->value(QStringLiteral("pole_data_bits"), "8").toString());
    SerialPortCombos::fillParity(ui->comboParity);
    SerialPortCombos::selectText(ui->comboParity, store->value(QStringLiteral("pole_parity"), "NONE").toString());
    SerialPortCombos::fillStopBits(ui->comboStopBits);
    SerialPortCombos::selectText(ui->comboStopBits, store->value(QStringLiteral("pole_stop_bits"), "1").toString());
    SerialPortCombos::fillFlowControl(ui->comboFlowControl);
    SerialPortCombos::selectText(ui->comboFlowControl,
                                 store->value(QStringLiteral("pole_flow_control"), "NONE").toString());
    // One box stands for both keys; this one decides.
    ui->checkEnablePoleDisplay->setChecked(store->value(QStringLiteral("enable_pole_display"), "0").toBool());

    ui->comboCommandSet->clear();
    // The position in this list is what pole_command_set stores and what PoleDisplay::create
    // receives, so inserting or reordering entries would change the meaning of stored values.
    ui->comboCommandSet->addItems({tr("Logic Controls (LCI)"), tr("Epson"), tr("Emax"), tr("IEE"), tr("UTC Standard")});
    const int commandSet = store->value(QStringLiteral("pole_command_set"), 0).toInt();
    // With five entries, a stored 4 selects "UTC Standard", while 5 or -1 leaves the combo without
    // a selection. A missing key reads as 0, the first entry.
    ui->comboCommandSet->setCurrentIndex(commandSet >= 0 && commandSet < ui->comboCommandSet->count() ? commandSet
                                                                                                       : -1);
    ui->lineCount->setText(store->value(QStringLiteral("pole_line_count"), "2").toString());
    ui->lineCharCount->setText(store->value(QStringLiteral("pole_char_count"), "20").toString());
    ui->line_welcome->setText(store->value(QStringLiteral("welcome_msg"), "WELCOME").toString());

    // A change of state made here also runs the toggled slots, so the stacked widget follows the
    // stored mode. A missing key means dual screen.
    if (store->value(QStringLiteral("customer_screen_mode"), 1).toBool()) {
        ui->check_dual_screen->setChecked(true);
    } else {
        ui->check_dual_screen->setChecked(false);
        ui->check_pole_display->setChecked(true);
    }
    ui->line_customer_display_welcome->setText(
        store->value(QStringLiteral("display_welcome_msg"), QStringLiteral("Welcome to My Store!")).toString());
    ui->line_customer_display_thank->setText(
        store->value(QStringLiteral("display_thankyou_msg"), QStringLiteral("Thank You!")).toString());
    loaded = true;
}

bool PoleDisplayPage::saveSettings()
{
    // A page that was not loaded still holds the form's initial values; writing them would replace
    // the stored ones.
    if (!loaded) {
        return true;
    }
    QSettings* store = CAppContext::instance()->settings;
    // One box feeds two keys, enable_customer_display and enable_pole_display, so both hold the
    // same value after a save.
    const bool enabled = ui->checkEnablePoleDisplay->isChecked();
    store->setValue(QStringLiteral("enable_customer_display"), enabled);
    store->setValue(QStringLiteral("pole_port"), ui->comboPortName->currentText());
    store->setValue(QStringLiteral("pole_port_speed"), ui->comboBitsPerSecond->currentText());
    store->setValue(QStringLiteral("pole_data_bits"), ui->comboDataBits->currentText());
    store->setValue(QStringLiteral("pole_parity"), ui->comboParity->currentText());
    store->setValue(QStringLiteral("pole_stop_bits"), ui->comboStopBits->currentText());
    store->setValue(QStringLiteral("pole_flow_control"), ui->comboFlowControl->currentText());
    store->setValue(QStringLiteral("enable_pole_display"), enabled);
    // With nothing selected this stores -1, which loadSettings turns back into no selection.
    store->setValue(QStringLiteral("pole_command_set"), ui->comboCommandSet->currentIndex());
    store->setValue(QStringLiteral("pole_line_count"), ui->lineCount->text());
    store->setValue(QStringLiteral("pole_char_count"), ui->lineCharCount->text());
    store->setValue(QStringLiteral("welcome_msg"), ui->line_welcome->text());
    // Only the dual screen box is stored. If both boxes are clear this writes false, and the next
    // load checks the pole display box.
    store->setValue(QStringLiteral("customer_screen_mode"), ui->check_dual_screen->isChecked());
    store->setValue(QStringLiteral("display_welcome_msg"), ui->line_customer_display_welcome->text());
    store->setValue(QStringLiteral("display_thankyou_msg"), ui->line_customer_display_thank->text());
    return true;
}

void PoleDisplayPage::on_check_dual_screen_toggled(bool checked)
{
    // Ignoring the uncheck ends the exchange between the two slots: each clears the other's box,
    // and the slot called by that returns here. Clearing a box by hand therefore does not check
    // the other one.
    if (!checked) {
        return;
    }
    ui->stackedWidget->setCurrentIndex(1);
    ui->check_pole_display->setChecked(false);
    ui->stackedWidget->setMaximumWidth(600);
}

void PoleDisplayPage::on_check_pole_display_toggled(bool checked)
{
    if (!checked) {
        return;
    }
    ui->stackedWidget->setCurrentIndex(0);
    ui->check_dual_screen->setChecked(false);
    // Lifts the limit of 600 set by the dual screen slot; otherwise the pole display page would
    // stay that narrow after a switch.
    ui->stackedWidget->setMaximumWidth(1600);
}

PoleDisplay* PoleDisplayPage::openTestDisplay()
{
    // The display of the last test may still hold the port, so it has to go before a new one tries
    // to open it.
    delete testDisplay;
    // The result is stored even when it is null, which replaces the pointer just deleted; the next
    // test or the destructor would otherwise delete it again.
    testDisplay = PoleDisplay::create(ui->comboCommandSet->currentIndex(), this);
    if (!testDisplay) {
        return nullptr;
    }
    // toInt gives 0 for an empty or non-numeric text: "20" becomes 20 and "abc" becomes 0. Both
    // numbers go to openPort as they are.
    const int lines = ui->lineCount->text().toInt(nullptr, 10);
    const int width = ui->lineCharCount->text().toInt(nullptr, 10);
    if (!testDisplay->openPort(ui->comboPortName->currentText(), ui->comboBitsPerSecond->currentText(),
                               ui->comboDataBits->currentText(), ui->comboParity->currentText(),
                               ui->comboStopBits->currentText(), ui->comboFlowControl->currentText(), lines, width)) {
        // The display that failed to open stays in testDisplay, and the next test or the
        // destructor deletes it.
        return nullptr;
    }
    return testDisplay;
}

void PoleDisplayPage::on_pushTest_clicked()
{
    // Each test opens the port anew, so changes made on the form since the last one take effect at
    // once.
    if (PoleDisplay* display = openTestDisplay()) {
        display->showFirstLine(ui->line_1->text());
        display->showSecondLine(ui->line_2->text());
    }
}

void PoleDisplayPage::on_pushClearDisplay_clicked()
{
    if (PoleDisplay* display = openTestDisplay()) {
        display->clearDisplay();
    }
}

void PoleDisplayPage::on_pushTestWelcome_clicked()
{
    if (PoleDisplay* display = openTestDisplay()) {
        display->showWelcome(ui->line_welcome->text());
    }
}

void PoleDisplayPage::on_push_more_help_clicked()
{
    ErrorDialog help(
        QString(), tr("Sub Items Help"),
        tr("<p>The customer display is either a conventional pole display or a second screen. Choose one of them "
           "and configure it.</p>"
           "<p><b>Dual screen:</b> attach a second monitor and set the desktop to extend to it. When the sales "
           "screen starts, the customer screen opens in a window of its own: drag it onto the second monitor.</p>"
           "<p><b>Pole display:</b> attach a USB or serial pole display, configure its port and other settings on "
           "this page and test it here.</p>"),
        CAppContext::instance()->mainWindow, true, true);
    help.exec();
}
