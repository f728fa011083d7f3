/*
 * Each combo gets a fixed list of texts, except the port names, which are read from the system at
 * the time of the call. Every fill replaces the old items, so filling again adds no duplicates but
 * loses the selection; selectText therefore belongs after the fill.
 */
#include "SerialPortCombos.h"

#include <QComboBox>
#include <QSerialPortInfo>
#include <QString>
#include <QStringList>

namespace {

void fillComboItems(QComboBox* combo, const QStringList& items)
{
    combo->clear();
    combo->addItems(items);
}

}

void SerialPortCombos::fillPortNames(QComboBox* combo)
{
    QStringList names{QStringLiteral("NONE")};
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        names << info.portName();
    }
    fillComboItems(combo, names);
}

void SerialPortCombos::fillBitsPerSecond(QComboBox* combo)
{
    fillComboItems(combo, {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
}

void SerialPortCombos::fillDataBits(QComboBox* combo)
{
    fillComboItems(combo, {"5", "6", "7", "8"});
}

void SerialPortCombos::fillParity(QComboBox* combo)
{
    fillComboItems(combo, {"NONE", "ODD", "EVEN", "MARK", "SPACE"});
}

void SerialPortCombos::fillStopBits(QComboBox* combo)
{
    fillComboItems(combo, {"NONE", "1", "1.5", "2"});
}

void SerialPortCombos::fillFlowControl(QComboBox* combo)
{
    fillComboItems(combo, {"NONE", "Hardware", "Software"});
}

void SerialPortCombos::selectText(QComboBox* combo, const QString& text)
{
    // findText is case-sensitive here: "hardware" does not find "Hardware" and gives -1, which
    // selects "NONE" in the flow control combo.
    const int index = combo->findText(text);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}
