#include "TextLengthLimit.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariant>

#include <memory>

namespace TextLengthLimit {

namespace {

// The column's limit, kept on the box; a line box's maximum length may be
// raised above it to show a longer stored text.
const char* const LIMIT = "textLengthLimit";
// Length of a stored text longer than the limit that the box shows.
const char* const SHOWN = "textLengthShown";
const char* const LOADING = "textLengthLoading";

int textLength(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box)) {
        return line->text().size();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(box)) {
        return text->toPlainText().size();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box)) {
        return plain->toPlainText().size();
    }
    return 0;
}

template <class Edit>
void applyTo(Edit* edit, int maxLength)
{
    edit->setProperty(LIMIT, maxLength);
    // Where the last change put its text; the excess is taken from there once
    // the change is complete.
    struct Change
    {
        int position = 0;
        int added = 0;
    };
    auto last = std::make_shared<Change>();
    QTextDocument* document = edit->document();
    QObject::connect(document, &QTextDocument::contentsChange, edit, [last](int position, int, int added) {
        last->position = position;
        last->added = added;
    });
    QObject::connect(edit, &Edit::textChanged, edit, [edit, last]() {
        if (edit->property(LOADING).toBool()) {
            return;
        }
        const QString text = edit->toPlainText();
        if (text.size() <= edit->property(LIMIT).toInt()) {
            // Shortened to the limit: the limit holds again.
            edit->setProperty(SHOWN, 0);
        }
        const int allowed = qMax(edit->property(LIMIT).toInt(), edit->property(SHOWN).toInt());
        const int excess = text.size() - allowed;
        const int added = qMin(last->added, qMax(0, text.size() - last->position));
        if (excess <= 0 || added <= 0) {
            return;
        }
        const int end = last->position + added;
        int from = end - qMin(excess, added);
        // A character outside the Basic Multilingual Plane goes whole.
        if (from > last->position && text.at(from - 1).isHighSurrogate()) {
            --from;
        }
        last->added = 0;
        // Removing the excess changes the text again; that change is within the limit.
        QTextCursor cursor(edit->document());
        cursor.setPosition(from);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
}

template <class Edit>
void setTextOf(Edit* edit, const QString& text)
{
    edit->setProperty(SHOWN, text.size() > limit(edit) ? text.size() : 0);
    edit->setProperty(LOADING, true);
    edit->setPlainText(text);
    edit->setProperty(LOADING, false);
}

}

void apply(QTextEdit* edit, int maxLength)
{
    applyTo(edit, maxLength);
}

void apply(QPlainTextEdit* edit, int maxLength)
{
    applyTo(edit, maxLength);
}

void setText(QLineEdit* edit, const QString& text)
{
    const int own = limit(edit);
    edit->setProperty(LIMIT, own);
    edit->setMaxLength(qMax(own, text.size()));
    edit->setText(text);
}

void setText(QTextEdit* edit, const QString& text)
{
    setTextOf(edit, text);
}

void setText(QPlainTextEdit* edit, const QString& text)
{
    setTextOf(edit, text);
}

int limit(const QWidget* box)
{
    const QVariant own = box->property(LIMIT);
    if (own.isValid()) {
        return own.toInt();
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(box)) {
        return line->maxLength();
    }
    return 0;
}

bool fits(QWidget* parent, std::initializer_list<std::pair<QWidget*, QString>> boxes)
{
    for (const auto& [box, caption] : boxes) {
        const int most = limit(box);
        if (most <= 0 || textLength(box) <= most) {
            continue;
        }
        QMessageBox::warning(parent, QCoreApplication::translate("TextLengthLimit", "Error"),
                             QCoreApplication::translate("TextLengthLimit",
                                                         "%1 is longer than %2 characters. Please shorten it.")
                                 .arg(caption)
                                 .arg(most));
        box->setFocus();
        return false;
    }
    return true;
}

}
