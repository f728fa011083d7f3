/*
 * Reads customers from CSV one record at a time, checks each and writes it through CustomerStore.
 * A record passes through the checks of form, text lengths and discount before the database is
 * touched, and the first one it fails ends its turn. One bad record does not stop the run, and
 * records already written stay written. The Summary collects counts and line numbers on the way,
 * and report turns it into the text for the user.
 */
#include "CustomerImport.h"

#include "CsvFile.h"
#include "CsvRecordReader.h"
#include "CustomerDiscount.h"
#include "CustomerStore.h"
#include "LogCategories.h"
#include "PartyImportTexts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QLocale>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

namespace {

QString joinedLines(const QList<int>& lines)
{
    QStringList texts;
    for (int line : lines) {
        texts << QString::number(line);
    }
    return texts.join(QStringLiteral(", "));
}

}

CustomerImport::Summary CustomerImport::run(QTextStream& stream, const std::function<void(const QString&)>& progress)
{
    Summary summary;
    CsvRecordReader reader(stream, CsvFile::delimiter());
    // The header line is dropped unread, so the fields are known by position and not by their
    // titles.
    reader.skipLine();
    CsvRecordReader::Record record;
    while (reader.next(&record)) {
        // The file's lines after the header from 1; a record by its first line.
        const int line = record.firstLine - 1;
        // Runs the pending events before each record, so that windows keep repainting during a
        // long import.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const QStringList& fields = record.fields;
        bool valid = !record.malformed && (fields.size() == 6 || fields.size() == 7);
        CustomerStore::Customer customer;
        // The test of valid comes first because it proves that there are fields to index. An empty
        // ID leaves customer.id null, which later selects the insert under a new ID.
        if (valid && !fields.at(0).isEmpty()) {
            bool whole = false;
            const qlonglong id = fields.at(0).toLongLong(&whole);
            // The whole field must be a number: "12" passes, "12a" makes the record invalid.
            valid = whole;
            customer.id = id;
        }
        if (!valid) {
            if (progress) {
                progress(QCoreApplication::translate("ManageCustomers", "Invalid line at index %1").arg(line));
            }
            summary.skippedLines << line;
            continue;
        }
        if (progress) {
            progress(QCoreApplication::translate("ManageCustomers", "Processing record %1").arg(line));
        }
        customer.name = fields.at(1);
        customer.address = fields.at(2);
        customer.email = fields.at(3);
        customer.contact = fields.at(4);
        if (const QString tooLong = PartyImportTexts::tooLong("tbl_7", fields, line); !tooLong.isEmpty()) {
            summary.refusals << tooLong;
            // The line counts as skipped and also gets its own sentence in refusals.
            summary.skippedLines << line;
            continue;
        }
        bool number = false;
        // The C locale reads "12.5" alike on every machine, whatever the user's language. An empty
        // or unreadable discount becomes 0 and the record is still imported.
        customer.discount = QLocale::c().toDouble(fields.at(5), &number);
        if (!number) {
            customer.discount = 0.0;
        }
        // The number flag is passed as true since an unreadable value was replaced by 0 above.
        // What remains are the range and the maximum of the user running the import.
        if (CustomerDiscount::check(customer.discount, true) != CustomerDiscount::Verdict::Valid) {
            summary.skippedLines << line;
            continue;
        }
        bool written;
        bool update = false;
        if (customer.id.isNull()) {
            written = CustomerStore::add(customer);
        } else {
            const CustomerStore::Lookup found = CustomerStore::exists(customer.id.toLongLong());
            update = found == CustomerStore::Lookup::Found;
            // A failed lookup writes nothing, since it is unknown whether to update or insert. An
            // update whose row has vanished since the lookup returns Missing and counts as failed
            // too.
            written = found != CustomerStore::Lookup::Failed
                && (update ? CustomerStore::update(customer) == CustomerStore::Write::Done
                           : CustomerStore::add(customer));
        }
        if (!written) {
            qCDebug(corvaloLedgers) << "customer import: line" << line << "not written";
            summary.failedLines << line;
        } else if (update) {
            ++summary.updated;
        } else {
            ++summary.added;
        }
    }
    return summary;
}

QString CustomerImport::report(const Summary& summary)
{
    QString text = QCoreApplication::translate("ManageCustomers", "Import/Update operation completed.");
    text += QLatin1Char('\n') + QCoreApplication::translate("ManageCustomers", "Added: %1").arg(summary.added);
    text += QLatin1Char('\n') + QCoreApplication::translate("ManageCustomers", "Updated: %1").arg(summary.updated);
    text += QLatin1Char('\n') + QCoreApplication::translate("ManageCustomers", "Skipped: %1").arg(summary.skippedLines.size());
    if (!summary.failedLines.isEmpty()) {
        text += QLatin1Char('\n')
            + QCoreApplication::translate("ManageCustomers", "Failed lines: %1").arg(joinedLines(summary.failedLines));
    }
    if (!summary.skippedLines.isEmpty()) {
        text += QLatin1Char('\n')
            + QCoreApplication::translate("ManageCustomers", "Skipped lines: %1").arg(joinedLines(summary.skippedLines));
    }
    for (const QString& refusal : summary.refusals) {
        text += QLatin1Char('\n') + refusal;
    }
    return text;
}
