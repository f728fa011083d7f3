/*
 * Announces focus changes by signal and selects the whole text after a plain left click.
 */
#include "ScannerInputEdit.h"

#include <QMouseEvent>

ScannerInputEdit::ScannerInputEdit(QWidget* parent) : QLineEdit(parent) {}

void ScannerInputEdit::focusInEvent(QFocusEvent* event)
{
    emit SetCheckedScannerReady(true);
    QLineEdit::focusInEvent(event);
}

void ScannerInputEdit::focusOutEvent(QFocusEvent* event)
{
    // Recorded before the signals go out, so a slot connected to them can already ask
    // leftByKeyboard() about this departure.
    const Qt::FocusReason reason = event->reason();
    keyboardFocusOut = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                       || reason == Qt::ShortcutFocusReason;
    emit SetCheckedScannerReady(false);
    QLineEdit::focusOutEvent(event);
    emit SetFocusOnNextWidget();
}

void ScannerInputEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first, so hasSelectedText() below reflects the finished click.
    QLineEdit::mouseReleaseEvent(event);
    // A drag keeps the part it selected.
    if (event->button() == Qt::LeftButton && !hasSelectedText()) {
        selectAll();
    }
}
