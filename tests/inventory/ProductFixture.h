#pragma once

#include <QString>
#include <QVariantList>
#include <QVariant>

class AddEditProductDialog;
class QWidget;

// Inventory files for the product tests, made by the program's database
// manager, and drivers of the product dialog by object name.
//
// The fixture's products (IDs 1 to 6):
//   1 "Widget"  code "W-1", category "Food",  rate 10, first stock row "W-1" with quantity 12
//   2 "Eight"   code "8",   category "Drinks"
//   3 "Bulk Rice" code "RICE", rate 12.5, 1000 items per unit, "Large" / "Box" / "Red" / "Acme"
//   4 "Picture" code "PIC", picture "C:\pics\a.jpg"
//   5 "Odd Picture" code "ODD", picture "<pictures>/a);b.png"
//   6 "Service" code "SRV", a service item with 6 items per unit
// Stock rows run up to ID 41, which holds the stock code "1001".
namespace ProductFixture {

// A clean start: empty settings with tips off, English numbers, the
// administrator logged in, and new single-user databases holding the fixture.
bool setUp();
// The folder with the test's pictures ("a.jpg", "a);b.png").
QString picturesFolder();

// Clears the test's artifacts folder.
void clearArtifacts();

QWidget* child(QWidget* dialog, const QString& name);
void setText(QWidget* dialog, const QString& name, const QString& text);
QString text(QWidget* dialog, const QString& name);
void setChecked(QWidget* dialog, const QString& name, bool checked);
void click(QWidget* dialog, const QString& name);
// The status line's text, and its colour once the kind's colour replaced the
// first grey.
QString status(QWidget* dialog);
QString statusColour(QWidget* dialog);

// A product form filled for an add: name, category and, unless empty, a typed code.
void fillNew(QWidget* dialog, const QString& name, const QString& category, const QString& code = QString());

// One row of the product as a record shaped for setProductRecord.
bool loadIntoDialog(AddEditProductDialog* dialog, const QString& productCode);

// A value read on a connection of its own (not the program's).
QVariant value(const QString& sql, const QVariantList& values = {});
// A statement run on a connection of its own.
bool exec(const QString& sql, const QVariantList& values = {});

}
