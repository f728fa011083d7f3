#pragma once

#include <initializer_list>
#include <utility>

class QLineEdit;
class QPlainTextEdit;
class QString;
class QTextEdit;
class QWidget;

// Boxes that take no more text than their column holds.
namespace TextLengthLimit {

// Keeps the plain text of `edit` to at most `maxLength` characters, as
// QLineEdit::setMaxLength does for a line: of what is typed or pasted, the
// part past the limit is dropped, wherever the cursor is.
void apply(QTextEdit* edit, int maxLength);
void apply(QPlainTextEdit* edit, int maxLength);

// Shows a stored text whole, also one longer than the box's limit (from an
// older version or an import); the box then takes nothing beyond that
// length, and `fits` refuses the text until it is shortened.
void setText(QLineEdit* edit, const QString& text);
void setText(QTextEdit* edit, const QString& text);
void setText(QPlainTextEdit* edit, const QString& text);

// The number of characters the box's column holds (0: no limit known).
int limit(const QWidget* box);

// Whether every box holds no more than its limit. Otherwise a warning over
// `parent` names the first box that does not by its caption, and that box
// gets the focus.
bool fits(QWidget* parent, std::initializer_list<std::pair<QWidget*, QString>> boxes);

}
