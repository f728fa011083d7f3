#pragma once

#include <QLabel>
#include <QEvent>
#include <QPaintEvent>
#include <QString>
#include <QWidget>

// Label shown as a hyperlink: its rich text holds a link styled inline with
// "text-decoration: none; color:#3a66dd;". It underlines under the mouse, shows
// a pointing hand, and paints the link yellow on the dark theme.
class CorvaloLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CorvaloLabel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    explicit CorvaloLabel(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Sets the text with every `from` replaced by `to`, when that changes it.
    void replaceInText(const QString& from, const QString& to);
};
