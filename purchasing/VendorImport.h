#pragma once

#include <QList>
#include <QString>

#include <functional>

class QTextStream;

// The vendor CSV import: after the header line, records of 5 fields (a 6th
// after a trailing delimiter is ignored): ID, NAME, ADDRESS, EMAIL,
// CONTACT_NUMBER. An existing ID is updated; any other line adds a vendor
// under an ID from the database, without a ledger. Invalid lines, the system
// vendor's line and lines whose statement fails are skipped.
class VendorImport
{
public:
    struct Summary
    {
        int added = 0;
        int updated = 0;
        QList<int> skippedLines; // data lines numbered from 1
    };

    // `progress` gets the progress window's text for each line.
    static Summary run(QTextStream& stream, const std::function<void(const QString&)>& progress = {});
    // The completion text: the fixed first line, the counts and the skipped lines.
    static QString report(const Summary& summary);
};
