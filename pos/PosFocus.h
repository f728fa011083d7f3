#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class CPOS;
class QWidget;

namespace Ui {
class CPOS;
}

// Where the keyboard focus goes on the sales screen.
//
// After a push button's click or key, and after a screen shortcut, the focus
// goes back where CPOS::SetFocusOnBarCode puts it, unless the action itself
// moved it to an input box (Custom Rate to the price box) or the shortcut's
// slot places the focus itself (its QShortcut carries the property
// "keepsFocus"). So no button keeps the focus, and the next scan's Enter
// cannot press one.
//
// A click into an entry box (item entry, Paid, Adjustment) selects its text,
// so typing replaces it. A click into the items table, and a choice made with
// the mouse in the category or product search combo, give the focus back too.
class PosFocus : public QObject
{
public:
    // Lives as a child of `screen`; watches the form's push buttons and the
    // screen's shortcuts that exist now.
    PosFocus(CPOS& screen, Ui::CPOS& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void actionStarted();
    void actionDone();

    CPOS& screen;
    // The focus when the running action started.
    QPointer<QWidget> focusBefore;
    QSet<QObject*> entryBoxes;
    // The box a mouse press went into, until its release.
    QPointer<QWidget> clickedBox;
    QWidget* itemsTable = nullptr;
    // The combo (category, product search) that took the focus from a mouse press.
    QSet<QObject*> choiceCombos;
    QPointer<QWidget> mouseCombo;
};
