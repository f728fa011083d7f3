/*
 * Turns number text from a data file into a value without relying on the terminal's own number
 * format. Both readers copy the text character by character into a plain ASCII form and leave the
 * conversion, with its overflow check, to the C locale. A character that fits no rule ends the
 * reading at once, before the target is written.
 */
#include "DataFileNumbers.h"

#include <QLatin1Char>

#include <cmath>

namespace DataFileNumbers {

namespace {

// The ASCII digit of `ch`, from "0"-"9" or the locale's own digits; -1 otherwise.
int digit(QChar ch, QChar zero)
{
    if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
        return ch.unicode() - '0';
    }
    // Native digits follow their zero without gaps: with U+0660 as zero, U+0663 gives 3.
    const int native = int(ch.unicode()) - int(zero.unicode());
    return native >= 0 && native <= 9 ? native : -1;
}

bool isSign(QChar ch, const QLocale& locale)
{
    // Some locales write U+2212 for the minus.
    return ch == QLatin1Char('-') || ch == QChar(0x2212) || ch == QLatin1Char('+') || ch == locale.negativeSign()
           || ch == locale.positiveSign();
}

// Call it only for a character isSign() accepted: whatever is not a plus comes out as the minus.
QChar plainSign(QChar ch, const QLocale& locale)
{
    return ch == QLatin1Char('+') || ch == locale.positiveSign() ? QLatin1Char('+') : QLatin1Char('-');
}

}

bool read(const QString& text, double* value, const QLocale& locale)
{
    const QChar zero = locale.zeroDigit();
    const QChar decimalSign = locale.decimalPoint();
    QString plain;
    plain.reserve(text.size());
    bool separator = false;
    bool digits = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const int d = digit(ch, zero);
        if (d >= 0) {
            digits = true;
            plain += QLatin1Char(char('0' + d));
        } else if ((ch == QLatin1Char('.') || ch == QLatin1Char(',') || ch == decimalSign) && !separator) {
            // A second separator of either kind is refused, so "1.234,5" fails, while "1,234"
            // reads as 1.234 and not as a grouped 1234.
            separator = true;
            plain += QLatin1Char('.');
        } else if (i == 0 && isSign(ch, locale)) {
            plain += plainSign(ch, locale);
        } else {
            return false;
        }
    }
    bool ok = false;
    *value = QLocale::c().toDouble(plain, &ok);
    return digits && ok && std::isfinite(*value);
}

bool readWhole(const QString& text, qlonglong* value, const QLocale& locale)
{
    const QChar zero = locale.zeroDigit();
    QString plain;
    plain.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const int d = digit(ch, zero);
        if (d >= 0) {
            plain += QLatin1Char(char('0' + d));
        } else if (i == 0 && isSign(ch, locale)) {
            plain += plainSign(ch, locale);
        } else {
            return false;
        }
    }
    // Empty text, a lone sign and a number beyond 64 bits all fail in this conversion.
    bool ok = false;
    *value = QLocale::c().toLongLong(plain, &ok);
    return ok;
}

}
