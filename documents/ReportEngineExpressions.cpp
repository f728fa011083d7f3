// Box texts, print conditions and highlighting rules of report fields.
#include "ReportEngine.h"

#include "ReportSyntax.h"
#include "ScriptEvaluator.h"

#include <QDate>
#include <QHash>
#include <QTime>

#include <algorithm>
#include <QChar>
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

using namespace ReportSyntax;

namespace {

// One numeric value that a parameter gave for one record in the counting pass.
struct AggregateValue
{
    // With recNo this identifies an entry, so a record counts once per parameter.
    QString paramName; // the token with its brackets, such as "[Total]"
    double value = 0;
    int recNo = 0;
};

// Shared by every engine; emptied at the start of each output.
QList<AggregateValue> aggregateValues;

// Looked up together with their angle brackets, so Page is not found inside TotalPages and the
// order here does not matter.
const QString BUILTINS[] = {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Page"),
                            QStringLiteral("TotalPages"), QStringLiteral("LineNo")};

bool isQuote(QChar ch)
{
    return ch == QLatin1Char('\'') || ch == QLatin1Char('"');
}

// The template wrote matching quotes right around a parameter: '[name]'.
bool quotedByAuthor(const QString& before, const QString& after)
{
    return !before.isEmpty() && !after.isEmpty() && isQuote(before.back()) && before.back() == after.front();
}

// The template's own rewriting of an expression: aggregates into the one
// script function, quotes around their arguments, the angle brackets removed.
QString rewriteExpressionText(QString text)
{
    // Sum has to be rewritten before Avg and Count, because those become Sum( as well: run after
    // them, this line would turn Sum(1, into Sum(0,1, and shift the arguments. Avg([Total]) ends
    // up as Sum(1,'[Total]').
    text.replace(QStringLiteral("Sum("), QStringLiteral("Sum(0,"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("Avg("), QStringLiteral("Sum(1,"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("Count("), QStringLiteral("Sum(2,"), Qt::CaseInsensitive);
    // The brackets stay inside the quotes, so the script passes on the same kind of token that
    // paramName holds.
    text.replace(QLatin1Char('['), QStringLiteral("'["));
    text.replace(QLatin1Char(']'), QStringLiteral("]'"));
    text.remove(QLatin1Char('<'));
    text.remove(QLatin1Char('>'));
    return text;
}

}

QVariant ReportEngine::builtinVariable(const QString& name) const
{
    if (name.contains(QLatin1String("Date"))) {
        return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    }
    if (name.contains(QLatin1String("Time"))) {
        return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    }
    // Tested before Page, which is also contained in TotalPages; the other way round the page
    // count would come out as the current page.
    if (name.contains(QLatin1String("TotalPages"))) {
        return totalPages;
    }
    if (name.contains(QLatin1String("Page"))) {
        return currentPage;
    }
    if (name.contains(QLatin1String("LineNo"))) {
        // Records count from 0 and lines from 1, so record 0 prints as 1.
        return recNo + 1;
    }
    return QVariant();
}

// Builds the text token by token: a parameter is replaced by the value the owner answers, other
// text gets its built-in variables and, if angle brackets remain, goes through evaluateExpression.
// With scriptMode the result is script text for the caller to evaluate; collect takes effect only
// without it.
QString ReportEngine::expandFieldText(const QString& text, bool scriptMode, bool collect)
{
    const QStringList tokens = splitBoxText(text, scriptMode);
    QString result;
    for (int i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens.at(i);
        if (isParameterToken(token)) {
            const QString value = requestFieldValue(token);
            if (scriptMode) {
                // Data enters a script only as a number or an escaped string literal.
                const bool quoted = quotedByAuthor(i > 0 ? tokens.at(i - 1) : QString(),
                                                   i + 1 < tokens.size() ? tokens.at(i + 1) : QString());
                result += scriptValue(value, quoted);
            } else {
                double number = 0;
                // Text that is no number is left out, so Count counts numeric values only. The
                // first number per token and record is kept: [Total] in two boxes of record 3 adds
                // to the sum once.
                if (collect && readNumber(value, &number)) {
                    const bool known = std::any_of(aggregateValues.cbegin(), aggregateValues.cend(),
                                                   [&](const AggregateValue& entry) {
                                                       return entry.paramName == token && entry.recNo == recNo;
                                                   });
                    if (!known) {
                        aggregateValues.append({token, number, recNo});
                    }
                }
                result += value;
            }
            continue;
        }
        QString expanded = token;
        for (const QString& builtin : BUILTINS) {
            const QString variable = QLatin1Char('<') + builtin + QLatin1Char('>');
            if (expanded.contains(variable)) {
                expanded.replace(variable, builtinVariable(builtin).toString());
            }
        }
        // The built-in variables have lost their brackets by now, so a page text such as "2 / 5"
        // stays plain, and only brackets that remain mark an expression.
        if (expanded.contains(QLatin1Char('<')) && expanded.contains(QLatin1Char('>'))) {
            result += evaluateExpression(expanded);
        } else {
            result += expanded;
        }
    }
    return result;
}

// Asks for the plain parameters first, then cuts the token around them, rewrites the template's
// parts and inserts each value as a script literal. Aggregates reach scriptAggregate through the
// script's Sum function.
QString ReportEngine::evaluateExpression(const QString& token)
{
    // Parameters used plainly (not as an aggregate's argument) take their values.
    const QStringList pieces = splitFieldTokens(token);
    QHash<QString, QString> values;
    // Starts at 1 because each piece is judged by the one before it, which shows whether it is an
    // aggregate's argument.
    for (int i = 1; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        if (!piece.contains(QLatin1Char('[')) || !piece.contains(QLatin1Char(']'))) {
            continue;
        }
        const QString before = pieces.at(i - 1).toUpper();
        if (before.contains(QLatin1String("SUM")) || before.contains(QLatin1String("AVG"))
            || before.contains(QLatin1String("COUNT"))) {
            // Here the token itself is the argument: it is quoted by rewriteExpressionText, and
            // scriptAggregate looks it up among the collected values.
            continue;
        }
        const QString value = requestFieldValue(piece);
        if (!values.contains(piece)) {
            values.insert(piece, value);
        }
    }

    // Cut the text into the template's own text and the places of those
    // values. The template's text is rewritten first; the values go in last,
    // so nothing inside a value is rewritten or run as script.
    QStringList literals{QString()};
    // There is one literal more than there are parameters: parameter i stands between literals i
    // and i + 1. With both values known, ([Qty]*[Price]) gives the literals "(", "*" and ")" and
    // the parameters [Qty] and [Price].
    QStringList parameters;
    for (int pos = 0; pos < token.size();) {
        if (token.at(pos) == QLatin1Char('[')) {
            const int close = token.indexOf(QLatin1Char(']'), pos);
            if (close > 0) {
                const QString candidate = token.mid(pos, close - pos + 1);
                if (values.contains(candidate)) {
                    parameters << candidate;
                    literals << QString();
                    pos = close + 1;
                    continue;
                }
            }
        }
        // Names without a fetched value and unclosed brackets are copied as ordinary text.
        literals.last() += token.at(pos);
        ++pos;
    }
    QString script = rewriteExpressionText(literals.at(0));
    for (int i = 0; i < parameters.size(); ++i) {
        // The literals are tested before rewriting, because rewriting adds a quote of its own
        // after a closing bracket, which must not pass for the author's.
        const bool quoted = quotedByAuthor(literals.at(i), literals.at(i + 1));
        script += scriptValue(values.value(parameters.at(i)), quoted);
        script += rewriteExpressionText(literals.at(i + 1));
    }
    return ScriptEvaluator::evaluate(script, &ReportEngine::scriptAggregate).text;
}

// The modes are the numbers that rewriteExpressionText writes. The loop covers all records
// collected so far, so a full total needs a finished counting pass. Values 10, 20 and 30 give 60
// for mode 0, 20 for mode 1 and 3 for mode 2.
double ReportEngine::scriptAggregate(int mode, const QString& token)
{
    double sum = 0;
    int count = 0;
    for (const AggregateValue& entry : qAsConst(aggregateValues)) {
        if (entry.paramName == token) {
            sum += entry.value;
            ++count;
        }
    }
    switch (mode) {
    case 0:
        return sum;
    case 1:
        // Without a matching entry the average is 0, which avoids dividing zero by zero.
        return count == 0 ? 0 : sum / count;
    case 2:
        return count;
    default:
        return 0;
    }
}

void ReportEngine::clearAggregateValues()
{
    // Leftover entries would add to the next sums and also block new values, since expandFieldText
    // skips a token and record it already has.
    aggregateValues.clear();
}

// A missing attribute prints the field. A value of up to one character is a plain switch, where 0,
// an empty value or a non-digit hides the field; a longer one is a condition on the record's
// values, and a failing script hides the field too.
bool ReportEngine::isFieldPrinted(const QDomElement& field)
{
    const QString printing = field.attribute(QStringLiteral("printing"), QStringLiteral("1"));
    if (printing.size() < 2) {
        return printing.toInt() != 0;
    }
    const ScriptEvaluator::Result result = ScriptEvaluator::evaluate(expandFieldText(printing, true, false));
    return !result.failed && result.integer != 0;
}

// Returns the field's own attribute unless a highlighting rule names this style. The rule text is
// split at semicolons: the first piece is the condition, and the first later piece with the
// style's word decides. property indexes both tables, so they must follow the order of
// StyleProperty.
QVariant ReportEngine::resolveFieldStyle(const QDomElement& field, int property)
{
    static const char* const words[] = {"bold", "italic", "underline", "fontColor", "backgroundColor"};
    static const char* const attributes[] = {"fontBold", "fontItalic", "fontUnderline", "fontColor",
                                             "backgroundColor"};
    // Relies on the three on/off styles standing before the colours in the enum.
    const bool numeric = property <= FontUnderline;
    const QString own = field.attribute(QLatin1String(attributes[property]));
    const QVariant ownValue = numeric ? QVariant(own.toInt()) : QVariant(own);

    const QString highlighting = field.attribute(QStringLiteral("highlighting"));
    if (highlighting.isEmpty()) {
        return ownValue;
    }
    const QStringList pieces = highlighting.split(QLatin1Char(';'));
    const QString condition = pieces.at(0);
    const QString word = QLatin1String(words[property]);
    for (int i = 1; i < pieces.size(); ++i) {
        QString piece = pieces.at(i);
        if (piece.isEmpty() || !piece.contains(word)) {
            continue;
        }
        piece.remove(word + QLatin1Char('='));
        if (numeric) {
            // With the condition 5>3 and a remaining piece ?1:0 the script is 5>3?1:0, which
            // switches the style on. A failed script switches it off instead of using the field's
            // attribute.
            const ScriptEvaluator::Result result = ScriptEvaluator::evaluate(expandFieldText(condition + piece, true, false));
            return result.failed ? 0 : result.integer;
        }
        // Completes a choice between two colours, the quote going in behind the question mark:
        // condition 5>3, piece ?#ff0000 and own colour #000000 become 5>3?'#ff0000':'#000000'.
        piece.insert(1, QLatin1Char('\''));
        const QString script = expandFieldText(condition + piece, true, false) + QStringLiteral("':'") + own
                               + QLatin1Char('\'');
        return ScriptEvaluator::evaluate(script).text;
    }
    return ownValue;
}
