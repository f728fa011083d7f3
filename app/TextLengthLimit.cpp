#include "TextLengthLimit.h"

#include <QTextCursor>
#include <QTextEdit>

namespace TextLengthLimit {

void apply(QTextEdit* edit, int maxLength)
{
    QObject::connect(edit, &QTextEdit::textChanged, edit, [edit, maxLength]() {
        const QString text = edit->toPlainText();
        if (text.size() <= maxLength) {
            return;
        }
        int keep = maxLength;
        if (keep > 0 && text.at(keep - 1).isHighSurrogate()) {
            --keep;
        }
        // Removing the excess changes the text again; that change is within the limit.
        QTextCursor cursor(edit->document());
        cursor.setPosition(keep);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        edit->moveCursor(QTextCursor::End);
    });
}

}
