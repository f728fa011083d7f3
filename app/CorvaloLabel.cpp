/*
 * Mouse and paint events each swap one piece of inline style in the label's own text, so the text
 * itself holds the current state. Every swap has an opposite that undoes it. The colour is settled
 * just before painting, so a changed theme shows at the next repaint.
 */
#include "CorvaloLabel.h"

#include "CAppContext.h"
#include <QLatin1String>

CorvaloLabel::CorvaloLabel(QWidget* parent, Qt::WindowFlags flags) : QLabel(parent, flags) {}

CorvaloLabel::CorvaloLabel(const QString& text, QWidget* parent, Qt::WindowFlags flags) : QLabel(text, parent, flags) {}

void CorvaloLabel::replaceInText(const QString& from, const QString& to)
{
    QString changed = text();
    changed.replace(from, to);
    // Setting a text asks for a repaint, and paintEvent() comes through here, so an unchanged text
    // is left alone.
    if (changed != text()) {
        setText(changed);
    }
}

void CorvaloLabel::enterEvent(QEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    replaceInText(QStringLiteral("none"), QStringLiteral("underline"));
    QLabel::enterEvent(event);
}

void CorvaloLabel::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    replaceInText(QStringLiteral("underline"), QStringLiteral("none"));
    QLabel::leaveEvent(event);
}

void CorvaloLabel::paintEvent(QPaintEvent* event)
{
    if (CAppContext::instance()->theme() == QLatin1String("dark")) {
        replaceInText(QStringLiteral("#3a66dd"), QStringLiteral("yellow"));
    } else {
        replaceInText(QStringLiteral("yellow"), QStringLiteral("#3a66dd"));
    }
    QLabel::paintEvent(event);
}
