#include "CsvRecordReader.h"

#include <QTextStream>

#include <vector>
#include <QLatin1Char>

CsvRecordReader::CsvRecordReader(QTextStream& stream, QChar delimiter) : stream(stream), delimiter(delimiter) {}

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

CsvRecordReader::Parse CsvRecordReader::parse(const QString& text, QStringList* fields) const
{
    fields->clear();
    const int size = text.size();
    int i = 0;
    while (true) {
        QString value;
        if (i < size && text.at(i) == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < size) {
                const QChar c = text.at(i);
                if (c == QLatin1Char('"')) {
                    if (i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += c;
                ++i;
            }
            if (!closed) {
                return Parse::Open;
            }
            if (i < size && text.at(i) != delimiter) {
                return Parse::Bad;
            }
        } else {
            const int end = text.indexOf(delimiter, i);
            const int stop = end < 0 ? size : end;
            value = text.mid(i, stop - i);
            i = stop;
        }
        fields->append(value.trimmed());
        if (i >= size) {
            return Parse::Complete;
        }
        ++i; // the delimiter
        if (i == size) {
            fields->append(QString());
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
    std::vector<QString> extra;
    while (true) {
        const Parse result = parse(text, &record->fields);
        if (result == Parse::Complete) {
            return true;
        }
        QString more;
        if (result == Parse::Bad || !readLine(&more)) {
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
        extra.push_back(more);
        text += QLatin1Char('\n') + more;
    }
}
