#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The text syntax of report templates: colours, box-text tokens and the way
// data values enter a script.
namespace ReportSyntax {

// "rgba(r,g,b,a)": the four numbers between the first "(" and the next ")";
// a missing, empty or non-numeric piece reads as 0.
QColor parseRgbaColor(const QString& text);
// The one colour that means "no fill" or "no line".
bool isNoColor(const QColor& color);

// Cuts a box text into parameter tokens ("[name]"), expression tokens
// ("<...>") and literal text. In script mode only square brackets form tokens.
QStringList splitBoxText(const QString& text, bool scriptMode);

// Cuts an expression into pieces at square brackets: every "[...]" is a piece
// of its own, the text between them pieces too.
QStringList splitFieldTokens(const QString& text);

// True for a token that names a parameter: both square brackets and no "<".
bool isParameterToken(const QString& token);

// Reads `value` as a number in neutral notation (point as decimal separator,
// no group separators); only finite numbers count.
bool readNumber(const QString& value, double* number = nullptr);

// The body of an ECMAScript string literal holding `value`: backslash, both
// quote characters, CR, LF, U+2028 and U+2029 escaped.
QString escapeScriptString(const QString& value);

// How a data value enters a script: a number as that number, anything else
// as a single-quoted string literal. With `authorQuoted` the template has
// written the quotes around the parameter, and only the escaped body is given.
QString scriptValue(const QString& value, bool authorQuoted);

}
