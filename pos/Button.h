#pragma once

#include <QPushButton>
#include <QSize>
#include <QString>
#include <QWidget>

// A calculator key: a push button a little taller than usual and at least as
// wide as it is tall.
class Button : public QPushButton
{
    Q_OBJECT

public:
    explicit Button(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
};
