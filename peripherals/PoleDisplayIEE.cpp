/*
 * Turns the clear and show calls into this display's command bytes, followed by the text. Only
 * clearDisplay and showWelcome send the clearing bytes.
 */
#include "PoleDisplayIEE.h"
#include <QByteArray>

PoleDisplayIEE::PoleDisplayIEE(QObject* parent)
    : PoleDisplay(parent)
{
}

void PoleDisplayIEE::clearDisplay()
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("IEE1"), QByteArray("\x14\x0c\x0e", 3));
}

void PoleDisplayIEE::showWelcome(QString text)
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("IEE2"), QByteArray("\x14\x0c\x0e", 3));
    writeText(QStringLiteral("IEE3"), text);
}

void PoleDisplayIEE::showFirstLine(QString text)
{
    if (!portOpen) {
        return;
    }
    // No command goes first: the text lands where the display's cursor stands, so a caller that
    // wants a fresh first line has to call clearDisplay before.
    writeText(QStringLiteral("IEE4"), text);
}

void PoleDisplayIEE::showSecondLine(QString text)
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("IEE5"), QByteArray("\r\n", 2));
    writeText(QStringLiteral("IEE6"), text);
}

void PoleDisplayIEE::showLastLine(QString text)
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("IEE7"), QByteArray("\r\n", 2));
    writeText(QStringLiteral("IEE8"), text);
}
