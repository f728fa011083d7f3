/*
 * Shows a tip or help text and stores the user's wish not to see tips again. Two switches govern a
 * tip: one for all tips in the application settings, and one for each id in MessageSettings;
 * exec() asks them in that order. The check boxes save their switch as soon as they are toggled,
 * so closing the window by its title bar keeps what was ticked. With forceShow neither switch is
 * consulted, and the button stores nothing.
 */
#include "ErrorDialog.h"
#include "ui_ErrorDialog.h"

#include "CAppContext.h"
#include "MessageSettings.h"

#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTimer>
#include <QLatin1String>
#include <QWidget>
#include <QVariant>

namespace {
const QString TIPS_OFF_KEY = QStringLiteral("do_not_show_help_messages");

// One blink state for every tips dialog of the process.
bool blinkState = false;
}

ErrorDialog::ErrorDialog(QString messageId, QString title, QString text, QWidget* parent, bool forceShow, bool isHtml)
    : CorvaloDialog(parent), ui(new Ui::ErrorDialog), messageId(messageId), forceShow(forceShow)
{
    // The generated setup code connects slots named on_<object>_<signal> by name, so renaming a
    // widget or such a slot breaks the link without a compile error.
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->txtMessage->viewport(), QScroller::LeftMouseButtonGesture);
    ui->txtMessage->setReadOnly(true);

    if (isHtml) {
        ui->txtMessage->setHtml(text);
    } else {
        ui->txtMessage->setText(text);
    }
    setWindowTitle(title);

    if (forceShow) {
        ui->frameCheckBox->hide();
        ui->frame_tips->hide();
    }

    // Read once here; a theme changed while the dialog is open does not alter its blinking
    // colours.
    themeName = CAppContext::instance()->theme();
    // The dialog owns the timer, so the blinking ends when the dialog is destroyed.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ErrorDialog::OnBlinkingTimeout);

    ui->label_tips->setStyleSheet(QStringLiteral("border-image :url(:/resources/images/tips.png);"));
    // Black text on the yellow box also under the dark theme, whose light text
    // colour would be unreadable there.
    ui->txtMessage->setStyleSheet(QStringLiteral("QTextEdit { background-color : rgb(255, 255, 127); padding-left:15; "
                                                 "padding-top:20; padding-bottom:10; padding-right:15; color: black;}"));
    QTextCursor cursor = ui->txtMessage->textCursor();
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    cursor.mergeBlockFormat(justified);
    ui->txtMessage->setTextCursor(cursor);

    resize(640, 480);
    timer->start(800);
}

ErrorDialog::~ErrorDialog()
{
    delete ui;
}

int ErrorDialog::exec()
{
    if (forceShow) {
        return CorvaloDialog::exec();
    }
    if (CAppContext::instance()->settings->value(TIPS_OFF_KEY, false).toBool()) {
        close();
        return 1;
    }
    // Reached only while tips as a whole are on. An id without an entry is treated like a tip
    // switched off: nothing is shown.
    const auto& flags = MessageSettings::instance()->messageFlags;
    const auto entry = flags.find(messageId);
    if (entry != flags.end() && entry->second.show) {
        CorvaloDialog::exec();
    } else {
        close();
    }
    // The result of the modal run is dropped, so a caller cannot tell a tip that was shown from
    // one that was suppressed.
    return 1;
}

void ErrorDialog::storeShown(bool show)
{
    MessageSettings* messages = MessageSettings::instance();
    // find() rather than operator[], which would add an entry for an unknown id.
    const auto entry = messages->messageFlags.find(messageId);
    if (entry == messages->messageFlags.end()) {
        return;
    }
    entry->second = MessageFlags{show, true};
    messages->saveSettings();
}

void ErrorDialog::on_pushButton_clicked()
{
    if (!forceShow) {
        // Saves the state of the box even if it was never toggled, so confirming an untouched tip
        // records it as still to be shown.
        storeShown(!ui->checkNotShow->isChecked());
        // The button only ever turns tips off; turning them on again here is left to the toggle
        // slot, which also stores false.
        if (ui->check_disable_tips->isChecked()) {
            QSettings* settings = CAppContext::instance()->settings;
            settings->setValue(TIPS_OFF_KEY, true);
            settings->sync();
        }
    }
    close();
}

void ErrorDialog::on_checkNotShow_toggled(bool checked)
{
    storeShown(!checked);
}

void ErrorDialog::on_check_disable_tips_toggled(bool checked)
{
    QSettings* settings = CAppContext::instance()->settings;
    if (checked) {
        // The box is modal, so the setting is written only after the user has dismissed it.
        QMessageBox::information(this, tr("Tips"),
                                 tr("We will not show you these tips again!\n If you want to enable this feature "
                                    "again, you can do it from settings dialog under general settings page."),
                                 QMessageBox::Ok);
    }
    settings->setValue(TIPS_OFF_KEY, checked);
    settings->sync();
}

void ErrorDialog::OnBlinkingTimeout()
{
    // The flag outlives the dialog, so the first tick of the next one carries on the alternation.
    // Until that tick, 800 ms after construction, the check box keeps its initial style.
    blinkState = !blinkState;
    const bool dark = themeName == QLatin1String("dark");
    if (blinkState) {
        ui->checkNotShow->setStyleSheet(dark ? QStringLiteral("color : yellow") : QStringLiteral("color : green"));
    } else {
        ui->checkNotShow->setStyleSheet(dark ? QStringLiteral("color : white") : QStringLiteral("color : red"));
    }
}
