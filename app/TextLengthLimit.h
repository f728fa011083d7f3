#pragma once

class QTextEdit;

namespace TextLengthLimit {

// Keeps the plain text of `edit` to at most `maxLength` characters, as
// QLineEdit::setMaxLength does for a line: typed or pasted text past the
// limit is dropped.
void apply(QTextEdit* edit, int maxLength);

}
