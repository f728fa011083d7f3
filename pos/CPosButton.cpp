/*
 * Shows a push button's caption on a child label and gives hover and focus feedback by changing
 * the button's size. Entering or gaining focus takes 3 px off each dimension and leaving or losing
 * focus adds them again, so a button with both is 6 px smaller. Each of these changes runs through
 * resizeEvent, which keeps the label inset and stops the button from getting too small for its
 * caption.
 */
#include "CPosButton.h"

#include <QLabel>
#include <QResizeEvent>
#include <QSize>

namespace {
const int INSET = 4;
const int FEEDBACK = 3;
}

CPosButton::CPosButton(const QString& text, const QString& code, QWidget* parent)
    : QPushButton(text, parent), label(new QLabel(this)), buttonCode(code)
{
    label->setWordWrap(true);
    label->setMouseTracking(false);
    label->setAlignment(Qt::AlignCenter);
    // Without text interaction the label lets mouse events pass to its parent, so a click on the
    // caption still presses the button.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("QLabel {font-size:14px;}"));
    label->setGeometry(INSET, INSET, width() - 2 * INSET, height() - 2 * INSET);
}

CPosButton::~CPosButton() = default;

QString CPosButton::code() const
{
    return buttonCode;
}

void CPosButton::shrink()
{
    if (isEnabled()) {
        resize(width() - FEEDBACK, height() - FEEDBACK);
    }
}

void CPosButton::grow()
{
    if (isEnabled()) {
        resize(width() + FEEDBACK, height() + FEEDBACK);
    }
}

// The feedback handlers keep the event from the push button's own handling.
void CPosButton::focusInEvent(QFocusEvent*)
{
    shrink();
}

void CPosButton::focusOutEvent(QFocusEvent*)
{
    grow();
}

void CPosButton::enterEvent(QEvent*)
{
    shrink();
}

void CPosButton::leaveEvent(QEvent*)
{
    grow();
}

void CPosButton::resizeEvent(QResizeEvent* event)
{
    // A size that leaves the caption too little room is undone and becomes the minimum.
    const QSize hint = label->sizeHint();
    // With a caption hint of 95, going from 105 to 102 wide leaves 102 - 8 = 94, so 105 becomes
    // the minimum and Qt widens the button back to it.
    if (event->size().width() - 2 * INSET < hint.width()) {
        setMinimumWidth(event->oldSize().width());
    }
    if (event->size().height() - 2 * INSET < hint.height()) {
        setMinimumHeight(event->oldSize().height());
    }
    // The size is asked for again, not taken from the event, because a new minimum may just have
    // changed it.
    label->setGeometry(INSET, INSET, width() - 2 * INSET, height() - 2 * INSET);
}
