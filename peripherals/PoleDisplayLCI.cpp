/*
 * Turns the clear and show calls into this display's command bytes, followed by the text.
 * showFirstLine clears the display before it writes, so it has to come before showSecondLine, or
 * the second line is wiped again.
 */
#include "PoleDisplayLCI.h"
#include <QByteArray>
#include <QObject>
#include <QString>

PoleDisplayLCI::PoleDisplayLCI(QObject* parent)
    : PoleDisplay(parent)
{
}

void PoleDisplayLCI::clearDisplay()
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("LCI1"), QByteArray("\x1f\x14\x11", 3));
}

void PoleDisplayLCI::showWelcome(QString text)
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("LCI2"), QByteArray("\x1f\x14\x05", 3));
    writeText(QStringLiteral("LCI3"), text);
}

void PoleDisplayLCI::showFirstLine(QString text)
{
    if (!portOpen) {
        return;
    }
    clearDisplay();
    writeText(QStringLiteral("LCI4"), text);
}

void PoleDisplayLCI::showSecondLine(QString text)
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("LCI5"), QByteArray("\r\n", 2));
    writeText(QStringLiteral("LCI6"), text);
}

void PoleDisplayLCI::showLastLine(QString text)
{
    if (!portOpen) {
        return;
    }
    // The same bytes as in showSecondLine: a call after that one moves on from wherever it left
    // the cursor.
    writeBytes(QStringLiteral("LCI7"), QByteArray("\r\n", 2));
    writeText(QStringLiteral("LCI8"), text);
}
