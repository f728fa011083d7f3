/*
 * Turns the clear and show calls into this display's command bytes, followed by the text.
 * showFirstLine clears the display first, so the second line has to be sent after it.
 */
#include "PoleDisplayUTC.h"
#include <QByteArray>

PoleDisplayUTC::PoleDisplayUTC(QObject* parent)
    : PoleDisplay(parent)
{
}

void PoleDisplayUTC::clearDisplay()
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("UTC1"), QByteArray("\x1f", 1));
}

void PoleDisplayUTC::showWelcome(QString text)
{
    if (!portOpen) {
        return;
    }
    // The length of 2 has to be given: the second byte is zero, and a QByteArray made from the
    // literal alone would stop in front of it.
    writeBytes(QStringLiteral("UTC2"), QByteArray("\x10\x00", 2));
    writeText(QStringLiteral("UTC3"), text);
}

void PoleDisplayUTC::showFirstLine(QString text)
{
    if (!portOpen) {
        return;
    }
    clearDisplay();
    writeBytes(QStringLiteral("UTC4"), QByteArray("\x10\x00", 2));
    writeText(QStringLiteral("UTC5"), text);
}

void PoleDisplayUTC::showSecondLine(QString text)
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("UTC6"), QByteArray("\x10\x14", 2));
    writeText(QStringLiteral("UTC7"), text);
}

void PoleDisplayUTC::showLastLine(QString text)
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("UTC8"), QByteArray("\x10\x14", 2));
    writeText(QStringLiteral("UTC9"), text);
}
