/*
 * Evens out the sizes of the sales form and moves the product button page in and out of its tabs.
 * adjustSizes() copies widths and heights from one widget to another, so it depends on the sizes
 * the widgets have at the time of the call and on which of them were hidden before.
 * takeButtonPage() and restoreButtonPage() form a pair: the page returned by the first is what the
 * second expects back.
 */
#include "PosLayout.h"

#include "ui_CPOS.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <QSizePolicy>

namespace {

// Gives the largest current width, for example 110 for widths of 80, 110 and 95, and 0 for an
// empty list.
int widestOf(std::initializer_list<const QWidget*> widgets)
{
    int widest = 0;
    for (const QWidget* widget : widgets) {
        widest = std::max(widest, widget->width());
    }
    return widest;
}

void setFixedWidthOf(QWidget* widget, int width)
{
    widget->setMinimumWidth(width);
    widget->setMaximumWidth(width);
}

// The spacer that follows `widget` in its parent's layout takes no room.
void collapseSpacerAfter(QWidget* widget)
{
    QWidget* parent = widget->parentWidget();
    QLayout* layout = parent ? parent->layout() : nullptr;
    if (!layout) {
        return;
    }
    // indexOf() finds only direct items of this layout. A widget inside a nested layout gives -1,
    // and then nothing is collapsed.
    const int index = layout->indexOf(widget);
    if (index < 0 || index + 1 >= layout->count()) {
        return;
    }
    if (QSpacerItem* spacer = layout->itemAt(index + 1)->spacerItem()) {
        spacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        // A changed spacer does not tell its layout, so without this the old gap could remain
        // until something else triggers a new layout.
        layout->invalidate();
    }
}

}

// The sizes read here are the current ones, so the form should have been laid out before the call.
void PosLayout::adjustSizes(QScrollArea& screen, Ui::CPOS& form, bool totalAdjustment, bool purchaseCost)
{
    for (QWidget* widget : {static_cast<QWidget*>(form.frame_5), static_cast<QWidget*>(form.previousButton),
                            static_cast<QWidget*>(form.nextButton)}) {
        widget->setLayoutDirection(Qt::LeftToRight);
    }

    // Captions of the left column share one width.
    const int captionWidth = widestOf({form.labelTax, form.labelType, form.labelPaid});
    form.labelTax->setMinimumWidth(captionWidth);
    form.labelType->setMinimumWidth(captionWidth);

    if (totalAdjustment) {
        const int totalCaptionWidth = widestOf({form.labelTotal, form.label_adjustment, form.labelChange});
        form.labelTotal->setMinimumWidth(totalCaptionWidth);
        form.label_adjustment->setMinimumWidth(totalCaptionWidth);
        // isHidden() reports only an explicit hide(), so the right box is found even while the
        // screen itself is not yet shown.
        QLineEdit* taxBox = form.lineEditTax->isHidden() ? form.lineEdit_disabled_tax : form.lineEditTax;
        setFixedWidthOf(form.lineEditAdjustment, form.lineEditTotal->width());
        setFixedWidthOf(form.comboPaymentType, taxBox->width());
    } else {
        // Hiding the box and its caption leaves the spacer beside the payment type in place, so it
        // is collapsed separately.
        form.lineEditAdjustment->hide();
        form.label_adjustment->hide();
        collapseSpacerAfter(form.comboPaymentType);
    }

    const int totalHeight = form.lineEditTotal->height();
    for (QWidget* widget : {static_cast<QWidget*>(form.comboPaymentType), static_cast<QWidget*>(form.lineEditAdjustment),
                            static_cast<QWidget*>(form.frame_adjustment), static_cast<QWidget*>(form.frame_tax)}) {
        widget->setMinimumHeight(totalHeight);
    }

    // Entry boxes take the height of the scanner line (or of the price box without it).
    const int entryHeight = form.lineBarcodeScannerInput->isVisibleTo(&screen)
                                ? form.lineBarcodeScannerInput->height()
                                : form.lineSelectedSalePrice->height();
    form.lineBarcodeScannerInput->setMinimumHeight(entryHeight);
    for (QLineEdit* edit : {form.lineSelectedSalePrice, form.lineEditDiscount, form.lineEditAbsDiscount,
                            form.lineEditItems, form.lineEditSubItems}) {
        // Equal minimum and maximum fix the height of these boxes, while the scanner line gets
        // only a minimum.
        edit->setMinimumHeight(entryHeight);
        edit->setMaximumHeight(entryHeight);
    }

    if (!purchaseCost) {
        form.label_unit_cost->hide();
        form.lineEdit_unit_cost->hide();
        // The width of the product combo serves as the limit only if the combo takes part in the
        // layout; a hidden one may have an outdated width.
        if (form.comboBoxProducts->isVisibleTo(&screen)) {
            form.frame_pricing->setMaximumWidth(form.comboBoxProducts->width());
        }
    } else {
        setFixedWidthOf(form.lineSelectedSalePrice, form.lineEditDiscount->width());
        form.lineEdit_unit_cost->setMaximumWidth(form.lineEditAbsDiscount->width());
        setFixedWidthOf(form.label_unit_cost, form.labelAbsDiscount->width());
    }
}

// Caps the group box at the shorter side of the button area plus 30: both 600 by 400 and 400 by
// 600 give 430. When the sides are equal, the earlier maximum stays.
void PosLayout::fitButtonPanel(Ui::CPOS& form, QWidget* contents)
{
    const int width = form.scrollAreaPosButtonsContents->width();
    const int height = form.scrollAreaPosButtonsContents->height();
    if (height < width) {
        form.groupBoxButtons->setMaximumWidth(height + 30);
    } else if (width < height) {
        form.groupBoxButtons->setMaximumWidth(width + 30);
    }
    if (contents) {
        contents->update();
        contents->updateGeometry();
    }
}

// removeTab() leaves the page widget alive, so the caller can hold it. The result is null if the
// page is already out, which restoreButtonPage() accepts and ignores.
QWidget* PosLayout::takeButtonPage(Ui::CPOS& form)
{
    const int index = form.tabWidget->indexOf(form.tab);
    if (index < 0) {
        return nullptr;
    }
    form.tabWidget->removeTab(index);
    return form.tab;
}

// Repeated calls are harmless to the tabs, since a page already among them is left alone.
// Otherwise it goes in first, moving the others up by one, and becomes the current page.
void PosLayout::restoreButtonPage(Ui::CPOS& form, QWidget* page)
{
    if (!page || form.tabWidget->indexOf(page) >= 0) {
        return;
    }
    // The caption is translated in the CPOS context, the one CPOS::tr() uses, because PosLayout
    // asks for it from outside that class.
    form.tabWidget->insertTab(0, page, QIcon(), QCoreApplication::translate("CPOS", "Product Buttons"));
    form.tabWidget->setCurrentIndex(0);
}
