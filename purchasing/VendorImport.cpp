/*
 * Imports vendors from CSV and words the result. The run reads one record at a time, decides
 * between skipping, updating and adding, and counts the outcome in a Summary that report turns
 * into text. Records are written one by one, so a failure in one leaves those before it in the
 * database.
 */
#include "VendorImport.h"

#include "CsvFile.h"
#include "CsvRecordReader.h"
#include "LogCategories.h"
#include "PartyImportTexts.h"
#include "VendorStore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

VendorImport::Summary VendorImport::run(QTextStream& stream, const std::function<void(const QString&)>& progress)
{
    Summary summary;
    // Also invalid when the query fails, and then no line is held back as the system vendor's.
    const QVariant systemId = VendorStore::systemVendorId();
    CsvRecordReader reader(stream, CsvFile::delimiter());
    reader.skipLine();
    CsvRecordReader::Record record;
    while (reader.next(&record)) {
        // The file's lines after the header from 1; a record by its first line.
        const int line = record.firstLine - 1;
        // Keeps the window responding during a long import; user input is handled too, so other
        // handlers can run between two records.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const QStringList& fields = record.fields;
        if (record.malformed || (fields.size() != 5 && fields.size() != 6)) {
            if (progress) {
                progress(QCoreApplication::translate("ManageVendors", "Invalid line at index %1").arg(line));
            }
            summary.skippedLines << line;
            continue;
        }
        if (progress) {
            progress(QCoreApplication::translate("ManageVendors", "Processing record %1").arg(line));
        }
        if (systemId.isValid() && fields.at(0) == systemId.toString()) {
            summary.skippedLines << line;
            continue;
        }
        if (const QString tooLong = PartyImportTexts::tooLong("tbl_4", fields, line); !tooLong.isEmpty()) {
            summary.refusals << tooLong;
            summary.skippedLines << line;
            continue;
        }
        VendorStore::Vendor vendor;
        vendor.name = fields.at(1);
        vendor.address = fields.at(2);
        vendor.email = fields.at(3);
        vendor.contact = fields.at(4);
        bool whole = false;
        const qlonglong id = fields.at(0).toLongLong(&whole);
        // An ID field that is not a whole number, such as an empty one, counts as unknown and
        // leads to an add. A failed lookup matches neither branch below and leaves the line
        // unwritten.
        VendorStore::Lookup found = whole ? VendorStore::exists(id) : VendorStore::Lookup::None;
        bool written = false;
        if (found == VendorStore::Lookup::Found) {
            vendor.id = id;
            written = VendorStore::update(vendor) == VendorStore::Write::Done;
        } else if (found == VendorStore::Lookup::None) {
            // vendor.id is still null here, so an unknown ID from the file is dropped and the
            // database gives its own.
            written = VendorStore::add(vendor, false);
        }
        if (!written) {
            qCDebug(corvaloPurchasing) << "vendor import: line" << line << "not written";
            summary.skippedLines << line;
        } else if (found == VendorStore::Lookup::Found) {
            ++summary.updated;
        } else {
            ++summary.added;
        }
    }
    return summary;
}

QString VendorImport::report(const Summary& summary)
{
    QString text = QCoreApplication::translate("ManageVendors", "Import/Update operation completed.");
    text += QLatin1Char('\n')
        + QCoreApplication::translate("ManageVendors", "Added: %1, updated: %2, skipped: %3.")
              .arg(summary.added)
              .arg(summary.updated)
              .arg(summary.skippedLines.size());
    if (!summary.skippedLines.isEmpty()) {
        QStringList lines;
        for (int line : summary.skippedLines) {
            lines << QString::number(line);
        }
        text += QLatin1Char('\n')
            + QCoreApplication::translate("ManageVendors", "Skipped lines: %1.").arg(lines.join(QStringLiteral(", ")));
    }
    for (const QString& refusal : summary.refusals) {
        text += QLatin1Char('\n') + refusal;
    }
    return text;
}
