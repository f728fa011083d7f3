#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

// The customer CSV import: after the header line, records of 6 fields (a 7th
// after a trailing delimiter is ignored): ID, NAME, ADDRESS, EMAIL,
// CONTACT_NUMBER, DISCOUNT. An existing ID is updated, another one inserted
// under that ID, an empty one under an ID from the database. A line that is
// no record, has an ID that is no whole number, or a discount the user may
// not give, or a text longer than its column, is skipped; a line whose
// statement fails is counted as failed. Lines are the file's, after the
// header from 1; a record over several lines goes by its first.
class CustomerImport
{
public:
    struct Summary
    {
        int added = 0;
        int updated = 0;
        QList<int> skippedLines; // data lines numbered from 1
        QList<int> failedLines;
        QStringList refusals; // texts too long, one sentence each
    };

    // `progress` gets the progress window's text for each line.
    static Summary run(QTextStream& stream, const std::function<void(const QString&)>& progress = {});
    // The completion text: the fixed first line, the counts and the skipped lines.
    static QString report(const Summary& summary);
};
