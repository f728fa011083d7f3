#pragma once

#include <QChar>
#include <QString>

class QTextStream;
class QWidget;

// The inventory CSV: 32 columns per stock row, the header line and its
// template variant.

// The header line without its line end: the export's variant writes
// "product name(required)", the template's "product name (required)".
QString inventoryCsvHeader(bool templateVariant, QChar delimiter);

// Writes the header and one line per stock row. False when the query did not
// run or the stream could not take every line.
bool writeInventoryCsv(QTextStream& stream, bool purchaseWithTax, bool saleWithTax);

// The Export command: price options, folder, file name, writing, messages.
void exportInventory(QString name, QWidget* parent);
