/*
 * Writes a message into a label and leaves its colour to a single-shot timer.
 */
#include "StatusLine.h"

#include <QLabel>
#include <QTimer>

StatusLine::StatusLine(QLabel* label)
    : QObject(label)
    , label(label)
    , timer(new QTimer(this))
{
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &StatusLine::applyColour);
}

void StatusLine::show(const QString& text, int kind)
{
    currentKind = kind;
    label->setStyleSheet(QStringLiteral("QLabel { color: gray; }"));
    label->setText(text);
    // Starting a running timer restarts it: two messages within 200 ms get one colour change, that
    // of the later kind.
    timer->start(200);
}

QString StatusLine::text() const
{
    return label->text();
}

void StatusLine::applyColour()
{
    switch (currentKind) {
    case Error:
        label->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        break;
    case Success:
        label->setStyleSheet(QStringLiteral("QLabel { color: green; }"));
        break;
    default:
        label->setStyleSheet(QString());
        break;
    }
}
