/*
 * Offers extra actions of the sales screen and passes each choice to the CPOS object in pos, then
 * closes. The opener has to set pos after construction; while it is null, a choice only closes the
 * menu.
 */
#include "MorePOSOptions.h"

#include "ui_MorePOSOptions.h"

#include "CPOS.h"

#include <QScroller>
#include <QStyle>
#include <QWidget>

MorePOSOptions::MorePOSOptions(QWidget* parent) : CorvaloDialog(parent), ui(new Ui::MorePOSOptions)
{
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    ui->pushShortcutKeys->setFocus();

    // Wide enough for the option texts in the font in use.
    int left = 0;
    int right = 0;
    ui->verticalLayout->getContentsMargins(&left, nullptr, &right, nullptr);
    // The contents, both frame edges, the margins and a vertical scroll bar side by side: 300 + 2
    // * 1 + 9 + 9 + 16 = 336. The resize only widens, so a 400 wide dialog stays at 400.
    const int needed = ui->scrollAreaWidgetContents->sizeHint().width() + 2 * ui->scrollArea->frameWidth() + left
                       + right + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    resize(qMax(width(), needed), height());
}

MorePOSOptions::~MorePOSOptions()
{
    delete ui;
}

void MorePOSOptions::setSettingsButtonVisible(bool visible)
{
    ui->pushSettings->setVisible(visible);
}

void MorePOSOptions::on_pushClose_clicked()
{
    close();
}

void MorePOSOptions::on_pushCalculator_clicked()
{
    if (pos) {
        pos->on_push_calculator_clicked();
    }
    close();
}

void MorePOSOptions::on_pushShortcutKeys_clicked()
{
    if (pos) {
        pos->on_pushHelpShortCutKeys_clicked();
    }
    close();
}

void MorePOSOptions::on_pushNumbPad_clicked()
{
    if (pos) {
        pos->showNumberPad(nullptr);
    }
    close();
}

void MorePOSOptions::on_pushSettings_clicked()
{
    if (pos) {
        pos->openSettings();
    }
    close();
}
