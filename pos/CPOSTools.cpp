// The sales screen's layout pass and its product-button page toggle.
#include "CPOS.h"

#include "ui_CPOS.h"

#include "CAppContext.h"
#include "PosLayout.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QTimer>
#include <QScrollArea>
#include <QWidget>
#include <QVariant>

namespace {
const int LAYOUT_DELAY_MS = 300;
}

void CPOS::resizeEvent(QResizeEvent* event)
{
    // The scroll area has to handle the event itself, or its viewport would not follow the new
    // size.
    QScrollArea::resizeEvent(event);
    // Each resize gets its own pass once the layouts have followed it.
    QTimer::singleShot(LAYOUT_DELAY_MS, this, &CPOS::AdjustSizes);
}

// The setting is read anew on each pass, so a change to it shows at the next resize. Without a
// stored value the purchase cost counts as off.
void CPOS::AdjustSizes()
{
    const bool purchaseCost =
        CAppContext::instance()->settings->value(QStringLiteral("pos_show_purchase_cost"), false).toBool();
    PosLayout::adjustSizes(*this, *ui, totalAdjustmentEnabled, purchaseCost);
}

void CPOS::on_pushButton_clicked()
{
    PosLayout::fitButtonPanel(*ui, widget());
}

// Checked means hidden. The page taken out of the form is kept in productButtonsTab, which the
// other branch needs to put it back.
void CPOS::on_push_pbuttons_clicked(bool checked)
{
    QSettings* settings = CAppContext::instance()->settings;
    if (checked) {
        // When no page comes back, the pointer kept from an earlier hide stays as it was.
        if (QWidget* page = PosLayout::takeButtonPage(*ui)) {
            productButtonsTab = page;
        }
        ui->label_product_buttons->setText(tr("SHOW"));
        showStatusMessage(tr("Press 'Product Buttons' again to show product buttons"), false, true);
        showPosButtons = false;
        // ShowOrHidePOSButtons reads this value to bring the hidden state back.
        settings->setValue(QStringLiteral("show_pos_buttons_temp"), false);
    } else {
        PosLayout::restoreButtonPage(*ui, productButtonsTab);
        ui->label_product_buttons->setText(tr("HIDE"));
        showStatusMessage(tr("Press 'Product Buttons' again to hide product buttons"), false, true);
        showPosButtons = true;
        settings->setValue(QStringLiteral("show_pos_buttons_temp"), true);
    }
}

void CPOS::ShowOrHidePOSButtons()
{
    // The toggle exists only while the screen has product buttons.
    if (!ui->push_pbuttons->isVisibleTo(this)) {
        return;
    }
    if (!CAppContext::instance()->settings->value(QStringLiteral("show_pos_buttons_temp"), true).toBool()) {
        // setChecked does not emit clicked, so the slot is called by hand and the button's checked
        // state is set separately to match.
        on_push_pbuttons_clicked(true);
        ui->push_pbuttons->setChecked(true);
    }
}
