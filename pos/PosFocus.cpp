#include "PosFocus.h"

#include "CPOS.h"
#include "ui_CPOS.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>

PosFocus::PosFocus(CPOS& screen, Ui::CPOS& form)
    : QObject(&screen)
    , screen(screen)
{
    for (QPushButton* button : screen.findChildren<QPushButton*>()) {
        connect(button, &QAbstractButton::pressed, this, &PosFocus::actionStarted);
        // Queued: after the button's own slots, and after any dialog they ran.
        connect(
            button, &QAbstractButton::clicked, this, [this]() { actionDone(); }, Qt::QueuedConnection);
    }
    for (QShortcut* shortcut : screen.findChildren<QShortcut*>()) {
        if (shortcut->property("keepsFocus").toBool()) {
            continue;
        }
        shortcut->installEventFilter(this);
        connect(shortcut, &QShortcut::activated, this, &PosFocus::actionDone, Qt::QueuedConnection);
    }
    for (QLineEdit* box : {form.lineEditItems, form.lineEditSubItems, form.lineEditDiscount, form.lineEditAbsDiscount,
                           form.lineSelectedSalePrice, form.lineEditPaid, form.lineEditAdjustment}) {
        entryBoxes.insert(box);
        box->installEventFilter(this);
    }
    // A click into the items table chooses a row; the keys stay with the scanner.
    itemsTable = form.tableViewItems;
    itemsTable->installEventFilter(this);
    // A choice made with the mouse gives the focus back; Ctrl+G and Ctrl+F
    // put it in the combo on purpose, and there it stays.
    for (QComboBox* combo : {form.comboCategory, form.comboBoxProducts}) {
        choiceCombos.insert(combo);
        combo->installEventFilter(this);
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, combo]() {
            if (mouseCombo != combo) {
                return;
            }
            mouseCombo.clear();
            // After the choice's own slots: one that moved the focus (a product
            // chosen goes to the price box) keeps it there.
            QMetaObject::invokeMethod(
                this,
                [this, combo]() {
                    if (combo->hasFocus()) {
                        this->screen.SetFocusOnBarCode();
                    }
                },
                Qt::QueuedConnection);
        });
    }
}

bool PosFocus::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
        actionStarted();
        break;
    case QEvent::MouseButtonPress:
        // Also a box that has the focus already: every click selects.
        if (entryBoxes.contains(watched) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            clickedBox = static_cast<QWidget*>(watched);
        }
        break;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (watched == itemsTable && reason == Qt::MouseFocusReason) {
            QMetaObject::invokeMethod(&screen, &CPOS::SetFocusOnBarCode, Qt::QueuedConnection);
        } else if (reason == Qt::MouseFocusReason && choiceCombos.contains(watched)) {
            mouseCombo = static_cast<QWidget*>(watched);
        } else if (watched == mouseCombo && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            // Reached by a key (Ctrl+G, Ctrl+F, Tab): a choice keeps the focus.
            mouseCombo.clear();
        }
        break;
    }
    case QEvent::FocusOut:
        if (watched == clickedBox) {
            clickedBox.clear();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == clickedBox && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            clickedBox.clear();
            auto* box = static_cast<QLineEdit*>(watched);
            // A drag keeps the part it selected.
            if (!box->hasSelectedText()) {
                box->selectAll();
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PosFocus::actionStarted()
{
    focusBefore = screen.window()->focusWidget();
}

void PosFocus::actionDone()
{
    // An action that moved the focus to an input box of the screen keeps it there.
    QWidget* now = screen.window()->focusWidget();
    const bool movedToInput = now && now != focusBefore && !qobject_cast<QAbstractButton*>(now)
                              && screen.isAncestorOf(now) && now->isVisible();
    focusBefore.clear();
    if (!movedToInput) {
        screen.SetFocusOnBarCode();
    }
}
