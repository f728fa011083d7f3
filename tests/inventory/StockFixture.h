#pragma once

#include <QString>
#include <QVariantList>

class QWidget;

// Inventory files for the stock-row tests, made by the program's database
// manager. Products (by code) and their stock rows:
//   "1001"  Thousand, rate 10      stock 1001, 1002
//   "ABC"   Letters                stock ABC
//   "SRV"   Repair, a service item stock SRV1
//   "APL"   Apple                  no stock rows
//   "W"     Wholesale Item         stock W1: quantity 10, sale 10.00, wholesale 7.5
//   "ND"    No Date                stock ND0 received 2024-01-02, ND1 with no received date
//   "V"     Vanishing              stock V1, V2
//   "TEN"   Ten Percent, rate 10   no stock rows
//   "PIC"   Missing Picture, picture "C:\pics\gone.jpg"
namespace StockFixture {

// A clean start: empty settings with tips off, English numbers, the
// administrator, and new single-user databases holding the fixture.
bool setUp();

// One row of tbl_10 per line, for comparing the table before and after.
QString dumpStockRows();

// A statement or a value on a connection of its own (not the program's).
bool exec(const QString& sql, const QVariantList& values = {});

}
