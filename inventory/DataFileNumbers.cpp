#include "DataFileNumbers.h"

#include <QLatin1Char>
#include <QLocale>

#include <cmath>

namespace DataFileNumbers {

bool read(const QString& text, double* value)
{
    QString plain;
    plain.reserve(text.size());
    bool separator = false;
    bool digits = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            digits = true;
            plain += ch;
        } else if ((ch == QLatin1Char('.') || ch == QLatin1Char(',')) && !separator) {
            separator = true;
            plain += QLatin1Char('.');
        } else if ((ch == QLatin1Char('-') || ch == QChar(0x2212)) && i == 0) {
            plain += QLatin1Char('-'); // some locales write U+2212 for the minus
        } else if (ch == QLatin1Char('+') && i == 0) {
            plain += ch;
        } else {
            return false;
        }
    }
    bool ok = false;
    *value = QLocale::c().toDouble(plain, &ok);
    return digits && ok && std::isfinite(*value);
}

bool readWhole(const QString& text, qlonglong* value)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const bool sign = i == 0 && (ch == QLatin1Char('-') || ch == QChar(0x2212) || ch == QLatin1Char('+'));
        if (!sign && !(ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))) {
            return false;
        }
    }
    QString plain = text;
    if (plain.startsWith(QChar(0x2212))) {
        plain[0] = QLatin1Char('-');
    }
    bool ok = false;
    *value = QLocale::c().toLongLong(plain, &ok);
    return ok;
}

}
