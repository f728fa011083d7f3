/*
 * Gives a calculator key its font, its size policy and a roomier size hint.
 */
#include "Button.h"
#include <QSize>
#include <QSizePolicy>
#include <QString>
#include <QWidget>

Button::Button(const QString& text, QWidget* parent) : QPushButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setStyleSheet(QStringLiteral("QPushButton { font-size: 20px;}"));
    setText(text);
}

QSize Button::sizeHint() const
{
    QSize size = QPushButton::sizeHint();
    // The height grows first because the width is compared with it: 30 x 28 becomes 48 x 48, 60 x
    // 28 becomes 60 x 48.
    size.rheight() += 20;
    size.rwidth() = qMax(size.width(), size.height());
    return size;
}
