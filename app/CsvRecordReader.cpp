#include "CsvRecordReader.h"

#include <QTextStream>

#include <vector>
#include <QLatin1Char>

CsvRecordReader::CsvRecordReader(QTextStream& stream, QChar delimiter) : stream(stream), delimiter(delimiter) {}

void CsvRecordReader::setColumns(int count)
{
    columns = count;
}

bool CsvRecordReader::atEnd() const
{
    return pushedBack.empty() && stream.atEnd();
}

bool CsvRecordReader::readLine(QString* line)
{
    if (!pushedBack.empty()) {
        *line = pushedBack.front();
        pushedBack.pop_front();
    } else {
        if (stream.atEnd()) {
            return false;
        }
        *line = stream.readLine();
        if (line->isNull()) {
            // Nothing could be read: the end, or a device that fails.
            return false;
        }
        if (firstRead && line->startsWith(QChar(0xFEFF))) {
            line->remove(0, 1);
        }
        firstRead = false;
        if (line->endsWith(QLatin1Char('\r'))) {
            line->chop(1);
        }
    }
    ++lineNumber;
    return true;
}

bool CsvRecordReader::skipLine()
{
    QString line;
    return readLine(&line);
}

CsvRecordReader::Parse CsvRecordReader::parse(const QString& text, ParseState* state) const
{
    const int size = text.size();
    const QChar quote = QLatin1Char('"');
    int i = 0;
    while (true) {
        if (!state->inQuote) {
            if (i < size && text.at(i) == quote) {
                state->inQuote = true;
                state->value.clear();
                ++i;
            } else {
                const int end = text.indexOf(delimiter, i);
                const int stop = end < 0 ? size : end;
                state->fields.append(text.mid(i, stop - i).trimmed());
                if (stop >= size) {
                    return Parse::Complete;
                }
                i = stop + 1;
                if (i == size) {
                    state->fields.append(QString());
                    return Parse::Complete;
                }
                continue;
            }
        }
        // Inside a quoted value: only quotes matter.
        const int q = text.indexOf(quote, i);
        if (q < 0) {
            state->value += QStringView(text).mid(i);
            return Parse::Open;
        }
        state->value += QStringView(text).mid(i, q - i);
        if (q + 1 < size && text.at(q + 1) == quote) {
            state->value += quote;
            i = q + 2;
            continue;
        }
        state->inQuote = false;
        i = q + 1;
        if (i < size && text.at(i) != delimiter) {
            return Parse::Bad;
        }
        state->fields.append(state->value.trimmed());
        state->value.clear();
        if (i >= size) {
            return Parse::Complete;
        }
        ++i;
        if (i == size) {
            state->fields.append(QString());
            return Parse::Complete;
        }
    }
}

bool CsvRecordReader::next(Record* record)
{
    QString text;
    if (!readLine(&text)) {
        return false;
    }
    record->firstLine = lineNumber;
    record->malformed = false;
    record->unclosedQuote = false;
    ParseState state;
    Parse result = parse(text, &state);
    std::vector<QString> extra;
    qsizetype gathered = text.size();
    // A quoted value runs on over the following lines; each line is parsed
    // once, from where the previous one stopped.
    while (result == Parse::Open) {
        QString more;
        if (int(extra.size()) + 1 >= MAX_QUOTED_LINES || gathered > MAX_QUOTED_CHARACTERS || !readLine(&more)) {
            break;
        }
        gathered += more.size();
        extra.push_back(more);
        state.value += QLatin1Char('\n');
        result = parse(more, &state);
    }
    // Lines joined into another number of fields: a later quote closed a
    // stray one, so the first line's quote counts as never closed. (Empty
    // fields past the last column do not fit either: a stray quote shifts a
    // line's trailing empty fields there.)
    if (result == Parse::Complete && !extra.empty() && columns > 0) {
        if (state.fields.size() != columns) {
            result = Parse::Open;
        }
    }
    if (result == Parse::Complete) {
        record->fields = std::move(state.fields);
        return true;
    }
    // Only the record's first line is spent; the rest is read again.
    record->malformed = true;
    record->unclosedQuote = result == Parse::Open;
    record->fields.clear();
    for (auto it = extra.rbegin(); it != extra.rend(); ++it) {
        pushedBack.push_front(*it);
    }
    lineNumber = record->firstLine;
    return true;
}
