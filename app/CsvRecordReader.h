#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <deque>

class QTextStream;

// Reads delimited records: a field that begins with a double quote runs to
// its closing quote (doubled quotes inside, line breaks allowed), which the
// delimiter or the record's end must follow; a quote elsewhere is an ordinary
// character. Fields are trimmed of white space and empty ones kept. LF and
// CR LF line ends and a UTF-8 byte-order mark are accepted.
//
// A quote left open (at the end, or after MAX_QUOTED_LINES lines or
// MAX_QUOTED_CHARACTERS characters), or text after a closing quote, makes the
// record malformed: it is reported at its first line, and reading goes on
// with the line after that one, so one stray quote costs one line only.
// With a column count set, so is a record over several lines that does not
// have exactly that many fields: a later quote followed by the delimiter or
// the line's end (an inch mark) closes a stray one too.
// Each line is parsed once, so reading stays linear in the file's size.
class CsvRecordReader
{
public:
    struct Record
    {
        QStringList fields;
        int firstLine = 0; // physical line number, 1 for the stream's first line
        bool malformed = false;
        bool unclosedQuote = false;
    };

    CsvRecordReader(QTextStream& stream, QChar delimiter);

    // The fields a record must have to run over several lines; 0: any number.
    void setColumns(int count);

    // Skips one physical line without parsing it (a header); false at the end.
    bool skipLine();
    // The next record; false at the end of the stream.
    bool next(Record* record);
    bool atEnd() const;

private:
    static constexpr int MAX_QUOTED_LINES = 100;
    static constexpr int MAX_QUOTED_CHARACTERS = 1024 * 1024;

    // The fields of the record read so far, and the quoted value still open.
    struct ParseState
    {
        QStringList fields;
        QString value;
        bool inQuote = false;
    };

    bool readLine(QString* line);
    // Parses one line on from `state`: Open when a quoted value is still open at its end.
    enum class Parse { Complete, Open, Bad };
    Parse parse(const QString& text, ParseState* state) const;

    QTextStream& stream;
    QChar delimiter;
    std::deque<QString> pushedBack;
    int lineNumber = 0;
    int columns = 0;
    bool firstRead = true;
};
