/*
 * Holds one table of text column lengths and applies it to input boxes. Each bind() looks its
 * column up with of(), limits the box to that length and stores the column's name on the box as a
 * dynamic property, which boundColumn() reads back. begin() and end() let other code walk the same
 * table.
 */
#include "ColumnLengths.h"

#include "TextLengthLimit.h"

#include <QLatin1String>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>
#include <QVariant>

#include <cstring>
#include <iterator>

namespace ColumnLengths {

namespace {

// Property key shared by mark() and boundColumn(); both must use the same one or bound boxes would
// look unbound.
const char* const BOUND = "boundColumn";

// Lengths are in characters. A column that is to be bound needs a row here, as of() gives 0
// without one.
const Column COLUMNS[] = {
    // Inventory
    {"tbl_1", "DB_VERSION", 45},
    {"tbl_2", "NAME", 100},
    {"tbl_2_1", "NAME", 100},
    {"tbl_2_2", "NAME", 100},
    {"tbl_2_3", "NAME", 100},
    {"tbl_2_4", "NAME", 100},
    {"tbl_3", "PRODUCT_CODE", 50},
    {"tbl_3", "NAME", 150},
    {"tbl_3", "DESCRIPTION", 250},
    {"tbl_3", "IMAGE_FILE", 150},
    {"tbl_3", "UNIT_NAME", 50},
    {"tbl_3", "SUB_UNIT_NAME", 50},
    {"tbl_4", "NAME", 50},
    {"tbl_4", "ADDRESS", 200},
    {"tbl_4", "EMAIL", 200},
    {"tbl_4", "CONTACT_NUMBER", 50},
    {"tbl_5", "NAME", 100},
    {"tbl_6", "DETAILS", 100},
    {"tbl_7", "NAME", 50},
    {"tbl_7", "ADDRESS", 200},
    {"tbl_7", "EMAIL", 200},
    {"tbl_7", "CONTACT_NUMBER", 50},
    {"tbl_8", "NAME", 100},
    {"tbl_9", "DETAILS", 100},
    {"tbl_10", "BAR_CODE", 50},
    {"tbl_10", "BATCH_NUMBER", 100},
    {"tbl_10", "STORAGE_LOCATION", 100},
    {"tbl_10_1", "NAME", 100},
    {"tbl_11", "NAME", 100},
    {"tbl_12", "FIRST_NAME", 50},
    {"tbl_12", "LAST_NAME", 50},
    {"tbl_12", "LOGIN_NAME", 50},
    {"tbl_12", "PASSWORD", 50},
    {"tbl_13", "ANSWER", 50},
    {"tbl_14", "NOTES", 250},
    {"tbl_14", "SHIPPING_NAME", 100},
    {"tbl_14", "SHIPPING_ADDRESS", 250},
    {"tbl_14", "SHIPPING_CONTACT", 100},
    {"tbl_14", "SHIP_VIA", 250},
    {"tbl_15", "BATCH_NUMBER", 100},
    {"tbl_15", "STORAGE_LOCATION", 100},
    {"tbl_15", "STOCK_ID", 50},
    {"tbl_15", "STOCK_CODE", 100},
    {"tbl_16", "NAME", 100},
    {"tbl_17", "DESCRIPTION", 250},
    {"tbl_19", "USER_NAME", 100},
    {"tbl_19", "STORE_ID", 100},
    {"tbl_19", "TERMINAL_ID", 50},
    // Sales
    {"tbl_20", "DB_VERSION", 45},
    {"tbl_21", "USER_ID", 50},
    {"tbl_21", "CUSTOMER", 100},
    {"tbl_21", "SHIP_NAME", 100},
    {"tbl_21", "SHIP_ADDRESS", 250},
    {"tbl_21", "SHIP_CONTACT", 100},
    {"tbl_21", "SHIP_VIA", 100},
    {"tbl_21", "NOTES", 250},
    {"tbl_21", "PAYMENT_TYPE", 50},
    {"tbl_21", "REFERENCE_NUMBER", 100},
    {"tbl_21", "STORE_ID", 100},
    {"tbl_21", "TERMINAL_ID", 50},
    {"tbl_22", "PRODUCT_NAME", 150},
    {"tbl_22", "BAR_CODE", 50},
    {"tbl_22", "UNIT_NAME", 50},
    {"tbl_22", "SUB_UNIT_NAME", 50},
    {"tbl_22", "CATEGORY", 100},
    {"tbl_22", "SUB_CAT", 100},
    {"tbl_22", "ATTRIB_1", 100},
    {"tbl_22", "ATTRIB_2", 100},
    {"tbl_22", "ATTRIB_3", 100},
    {"tbl_22", "BATCH_NUMBER", 100},
    {"tbl_22", "P_ORIG_NAME", 150},
    {"tbl_23", "PAYMENT_NAME", 50},
};

void mark(QWidget* box, const char* table, const char* column)
{
    // For tbl_3 and NAME the box carries "tbl_3.NAME".
    box->setProperty(BOUND, QString(QLatin1String(table) + QLatin1Char('.') + QLatin1String(column)));
}

}

const Column* begin()
{
    return std::begin(COLUMNS);
}

const Column* end()
{
    // One past the last row, so it must not be dereferenced.
    return std::end(COLUMNS);
}

// Compares both names exactly, case included, and takes the first match: tbl_3 with NAME gives
// 150, while tbl_3 with name gives 0.
int of(const char* table, const char* column)
{
    for (const Column& c : COLUMNS) {
        if (std::strcmp(c.table, table) == 0 && std::strcmp(c.column, column) == 0) {
            return c.length;
        }
    }
    return 0;
}

void bind(QLineEdit* box, const char* table, const char* column)
{
    const int length = of(table, column);
    // The column must be listed in COLUMNS: a maximum length of 0 would let nobody type into the
    // box.
    Q_ASSERT(length > 0);
    box->setMaxLength(length);
    mark(box, table, column);
}

// Shared by the two multi-line boxes, which have no setMaxLength() of their own, so
// TextLengthLimit sets their limit. Being a template, it calls apply() with the box's real type.
template <class Edit>
void bindText(Edit* box, const char* table, const char* column)
{
    const int length = of(table, column);
    Q_ASSERT(length > 0);
    TextLengthLimit::apply(box, length);
    mark(box, table, column);
}

void bind(QTextEdit* box, const char* table, const char* column)
{
    bindText(box, table, column);
}

void bind(QPlainTextEdit* box, const char* table, const char* column)
{
    bindText(box, table, column);
}

QString boundColumn(const QWidget* box)
{
    // A box that was never bound has no such property; the invalid QVariant then turns into an
    // empty string.
    return box->property(BOUND).toString();
}

}
