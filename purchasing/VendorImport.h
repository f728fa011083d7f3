#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

// The vendor CSV import: after the header line, records of 5 fields (a 6th
// after a trailing delimiter is ignored): ID, NAME, ADDRESS, EMAIL,
// CONTACT_NUMBER. An existing ID is updated; any other line adds a vendor
// under an ID from the database, without a ledger. Invalid lines, the system
// vendor's line, lines with a text longer than its column and lines whose
// statement fails are skipped. Lines are the file's, after the header from 1;
// a record over several lines goes by its first.
class VendorImport
{
public:
    struct Summary
    {
        int added = 0;
        int updated = 0;
        QList<int> skippedLines; // data lines numbered from 1
        QStringList refusals;    // texts too long, one sentence each
    };

    // `progress` gets the progress window's text for each line.
    static Summary run(QTextStream& stream, const std::function<void(const QString&)>& progress = {});
    // The completion text: the fixed first line, the counts and the skipped lines.
    static QString report(const Summary& summary);
};
