/*
 * Builds LIKE patterns in which the typed text is literal and the added "%" signs alone are
 * wildcards.
 */
#include "SqlLike.h"
#include <QChar>
#include <QLatin1Char>

namespace SqlLike {

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        // "5%_a!" becomes "5!%!_a!!"; a "!" left as it is would act on the character after it.
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
            out += QLatin1Char('!');
        }
        out += c;
    }
    return out;
}

QString contains(const QString& text)
{
    return QLatin1Char('%') + escaped(text) + QLatin1Char('%');
}

QString startsWith(const QString& text)
{
    return escaped(text) + QLatin1Char('%');
}

QString escapeClause()
{
    return QStringLiteral(" ESCAPE '!'");
}

}
