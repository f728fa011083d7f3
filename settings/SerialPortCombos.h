#pragma once

#include <QString>

class QComboBox;

// The six serial-port combos of the device pages, filled with the texts the
// device classes understand.
namespace SerialPortCombos {

// "NONE", then every serial port the system reports, in its order.
void fillPortNames(QComboBox* combo);
void fillBitsPerSecond(QComboBox* combo);
void fillDataBits(QComboBox* combo);
void fillParity(QComboBox* combo);
void fillStopBits(QComboBox* combo);
void fillFlowControl(QComboBox* combo);

// Makes the item with this text current; a text not among the items leaves
// the first item.
void selectText(QComboBox* combo, const QString& text);

}
