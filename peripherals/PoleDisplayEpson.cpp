/*
 * Turns the clear and show calls into this display's command bytes, followed by the text.
 * showWelcome and showFirstLine clear the display before they write, so the first line has to be
 * sent before the second, or the second is wiped again.
 */
#include "PoleDisplayEpson.h"
#include <QByteArray>
#include <QObject>
#include <QString>

PoleDisplayEpson::PoleDisplayEpson(QObject* parent)
    : PoleDisplay(parent)
{
}

void PoleDisplayEpson::clearDisplay()
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("Epson1"), QByteArray("\x0c\x0b", 2));
}

void PoleDisplayEpson::showWelcome(QString text)
{
    if (!portOpen) {
        return;
    }
    clearDisplay();
    writeBytes(QStringLiteral("Epson2"), QByteArray("\x1f\x03", 2));
    writeText(QStringLiteral("Epson3"), text);
}

void PoleDisplayEpson::showFirstLine(QString text)
{
    if (!portOpen) {
        return;
    }
    clearDisplay();
    writeText(QStringLiteral("Epson4"), text);
}

void PoleDisplayEpson::showSecondLine(QString text)
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("Epson5"), QByteArray("\x0b\x0a\x18", 3));
    writeText(QStringLiteral("Epson6"), text);
}

void PoleDisplayEpson::showLastLine(QString text)
{
    if (!portOpen) {
        return;
    }
    // One more \x0a than in showSecondLine, so the two methods are not interchangeable here.
    writeBytes(QStringLiteral("Epson7"), QByteArray("\x0b\x0a\x0a\x18", 4));
    writeText(QStringLiteral("Epson8"), text);
}
