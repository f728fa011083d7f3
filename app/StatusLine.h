#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QTimer;

// A dialog's status line: a message and a kind (0 error, red; 1 success,
// green; 2 neutral). The text shows grey for 200 ms, then in its kind's colour.
class StatusLine : public QObject
{
public:
    enum Kind { Error = 0, Success = 1, Neutral = 2 };

    // The line lives as long as the label it writes to.
    explicit StatusLine(QLabel* label);

    void show(const QString& text, int kind);
    QString text() const;
    int kind() const { return currentKind; }

private:
    void applyColour();

    QLabel* label;
    QTimer* timer;
    int currentKind = Neutral;
};
