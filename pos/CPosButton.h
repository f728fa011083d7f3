#pragma once

#include <QPushButton>
#include <QEvent>
#include <QFocusEvent>
#include <QResizeEvent>
#include <QString>
#include <QWidget>

class QLabel;

// A product or pending-payment button: it carries the code of what it stands
// for and an inner caption label that wraps long names. It shrinks a little
// while hovered or focused.
class CPosButton : public QPushButton
{
    Q_OBJECT

public:
    CPosButton(const QString& text, const QString& code, QWidget* parent);
    ~CPosButton() override;

    QString code() const;

    // The inner caption, inset 4 px on every side; the owner sets its text and style.
    QLabel* label;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void shrink();
    void grow();

    QString buttonCode;
};
