#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

#include <Qt>
#include <QList>
#include <QSizeF>

class CPOS;
class MainWindow;

// Printing the sale: sales databases numbered from 7 with three products,
// the data folder where every PDF lands, and reading PDF words back.
class PrintFixture
{
public:
    // Single-user files under the test's temporary folder with stock "APPLE"
    // (Apple, 10.00, 15 % tax), "BREAD" (Bread, 2.50) and "CHEESE" (Cheese, 7.00).
    static bool setUp(MainWindow* mainWindow);
    // `lines` sale lines, the three codes in turn from code number `first`.
    static void ringUp(CPOS* screen, int lines, int first = 0);
    static const QStringList& codes();
    // A key on the screen (its shortcuts).
    static void press(CPOS* screen, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // The generic data folder and a file in it.
    static QString dataFolder();
    static QString dataFile(const QString& name);
    // Removes every file of the data folder (the PDFs of the last case).
    static void clearDataFolder();

    struct Word
    {
        int page;
        QRectF box;
        QString text;
        QSizeF pageSize;
    };
    // Every word of the PDF with its page (from 1), box and page size, in points.
    static QList<Word> words(const QString& file);
    // Page size in millimetres.
    static QSizeF pageSizeMm(const QString& file, int page = 1);
};
