#pragma once

#include <QLocale>
#include <QString>

// The number a money box stands for, read in the locale of the moment its
// text was set: a later change of the number format does not change it.
class HeldAmount
{
public:
    // The number of `text` (empty is 0); `ok` false when it does not parse.
    double value(const QString& text, const QLocale& locale, bool* ok = nullptr)
    {
        if (!held || text != heldText) {
            heldText = text;
            valid = true;
            number = text.trimmed().isEmpty() ? 0.0 : locale.toDouble(text, &valid);
            held = true;
        }
        if (ok) {
            *ok = valid;
        }
        return valid ? number : 0.0;
    }

private:
    QString heldText;
    double number = 0.0;
    bool valid = true;
    bool held = false;
};
