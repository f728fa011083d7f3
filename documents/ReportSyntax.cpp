/*
 * Reads the small syntaxes of a report template and turns data values into script text. The two
 * splitters walk their text once, gathering characters in a pending buffer that is cut at
 * brackets; no character is dropped, so joining the pieces gives the input back. scriptValue rests
 * on readNumber to tell numbers from text and on escapeScriptString for the rest. The functions
 * share no state and can be called in any order.
 */
#include "ReportSyntax.h"

#include <cmath>
#include <QChar>
#include <QLatin1Char>
#include <QLatin1String>

namespace ReportSyntax {

QColor parseRgbaColor(const QString& text)
{
    // Without a "(" the inner text stays empty and every channel reads as 0. That is transparent
    // black, which isNoColor does not accept.
    const int open = text.indexOf(QLatin1Char('('));
    QString inner;
    if (open >= 0) {
        const int close = text.indexOf(QLatin1Char(')'), open + 1);
        inner = close >= 0 ? text.mid(open + 1, close - open - 1) : text.mid(open + 1);
    }
    const QStringList parts = inner.split(QLatin1Char(','));
    int channel[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const int value = parts.at(i).trimmed().toInt(&ok);
        // Values are clamped, so "rgba(300,-5,x,255)" gives 255, 0, 0, 255. Since missing pieces
        // read as 0, a colour written without its alpha is fully transparent.
        channel[i] = ok ? qBound(0, value, 255) : 0;
    }
    return QColor(channel[0], channel[1], channel[2], channel[3]);
}

bool isNoColor(const QColor& color)
{
    return color.red() == 255 && color.green() == 255 && color.blue() == 255 && color.alpha() == 0;
}

// "Total: [sum] <[a]*2>" gives "Total: ", "[sum]", " " and "<[a]*2>": inside an expression, square
// brackets do not cut. In script mode "<" and ">" are plain characters, so "<[a]*2>" becomes "<",
// "[a]" and "*2>".
QStringList splitBoxText(const QString& text, bool scriptMode)
{
    enum State { Literal, Parameter, Expression };
    QStringList tokens;
    QString pending;
    State state = Literal;
    auto flush = [&]() {
        if (!pending.isEmpty()) {
            tokens << pending;
            pending.clear();
        }
        state = Literal;
    };

    for (const QChar ch : text) {
        if (ch == QLatin1Char('[') && state != Expression) {
            flush();
            pending = ch;
            state = Parameter;
        } else if (ch == QLatin1Char(']') && state != Expression) {
            pending += ch;
            flush();
        } else if (ch == QLatin1Char('<') && !scriptMode) {
            flush();
            pending = ch;
            state = Expression;
        } else if (ch == QLatin1Char('>') && !scriptMode && state != Parameter) {
            pending += ch;
            flush();
        } else {
            pending += ch;
        }
    }
    // Emits the text after the last token, including a token that was never closed.
    flush();
    return tokens;
}

// "[price]*[qty]" gives "[price]", "*" and "[qty]". The pending text is not cleared at "[" because
// the bracket overwrites it.
QStringList splitFieldTokens(const QString& text)
{
    QStringList pieces;
    QString pending;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('[')) {
            if (!pending.isEmpty()) {
                pieces << pending;
            }
            pending = ch;
        } else if (ch == QLatin1Char(']')) {
            pending += ch;
            pieces << pending;
            pending.clear();
        } else {
            pending += ch;
        }
    }
    if (!pending.isEmpty()) {
        pieces << pending;
    }
    return pieces;
}

bool isParameterToken(const QString& token)
{
    return token.contains(QLatin1Char('[')) && token.contains(QLatin1Char(']'))
           && !token.contains(QLatin1Char('<'));
}

bool readNumber(const QString& value, double* number)
{
    bool ok = false;
    const double parsed = value.toDouble(&ok); // C notation, group separators refused
    if (!ok || !std::isfinite(parsed)) {
        return false;
    }
    if (number) {
        *number = parsed;
    }
    return true;
}

QString escapeScriptString(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar ch : value) {
        // A raw line break or an unescaped quote would end the literal early and break the script
        // around it.
        switch (ch.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        default: out += ch;
        }
    }
    return out;
}

QString scriptValue(const QString& value, bool authorQuoted)
{
    if (authorQuoted) {
        return escapeScriptString(value);
    }
    double number = 0;
    if (readNumber(value, &number)) {
        // 17 significant digits bring a double back unchanged. The value counts, not its spelling:
        // "1.50" enters the script as 1.5 and "-3" as (-3).
        const QString text = QString::number(number, 'g', 17);
        // In brackets, so that "x-[n]" with a negative n stays an expression.
        return number < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
    }
    return QLatin1Char('\'') + escapeScriptString(value) + QLatin1Char('\'');
}

}
