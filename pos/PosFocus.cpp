#include "PosFocus.h"

#include "CPOS.h"
#include "ui_CPOS.h"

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
}

bool PosFocus::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
        actionStarted();
        break;
    case QEvent::FocusIn:
        if (entryBoxes.contains(watched)
            && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
            clickedBox = static_cast<QWidget*>(watched);
        }
        break;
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
