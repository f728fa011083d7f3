/*
 * Turns the clear and show calls into this display's command bytes, followed by the text. The
 * cursor position is not tracked here, so what the customer sees depends on the order of calls:
 * first line, then second.
 */
#include "PoleDisplayEmax.h"
#include <QByteArray>
#include <QObject>
#include <QString>

PoleDisplayEmax::PoleDisplayEmax(QObject* parent)
    : PoleDisplay(parent)
{
}

void PoleDisplayEmax::clearDisplay()
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("Emax1"), QByteArray("\x0c", 1));
}

void PoleDisplayEmax::showWelcome(QString text)
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("Emax2"), QByteArray("\x1b[H", 3));
    writeText(QStringLiteral("Emax3"), text);
}

void PoleDisplayEmax::showFirstLine(QString text)
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("Emax4"), QByteArray("\x0b\x1b[L", 4));
    writeText(QStringLiteral("Emax5"), text);
}

void PoleDisplayEmax::showSecondLine(QString text)
{
    if (!portOpen) {
        return;
    }
    writeBytes(QStringLiteral("Emax6"), QByteArray("\x1b[B\x1b[L", 6));
    writeText(QStringLiteral("Emax7"), text);
}

void PoleDisplayEmax::showLastLine(QString text)
{
    if (!portOpen) {
        return;
    }
    // The same bytes as in showSecondLine, so what the two methods send differs only in the text
    // they are given.
    writeBytes(QStringLiteral("Emax8"), QByteArray("\x1b[B\x1b[L", 6));
    writeText(QStringLiteral("Emax9"), text);
}
