/*
 * Stocks a small shop for the printing tests, operates the sales screen by scans and shortcuts,
 * and measures the printed PDF files. setUp has to succeed before ringUp, whose codes are the bar
 * codes it stores. On the output side, words and pageSizeMm run the pdftotext and pdfinfo tools
 * and parse what they print, so tests can check text, positions and paper size.
 */
#include "PrintFixture.h"

#include "CAppContext.h"
#include "CPOS.h"
#include "PdfTools.h"
#include "PosFixture.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QLatin1Char>
#include <QLatin1String>
#include <QPointF>
#include <QRegularExpressionMatch>

bool PrintFixture::setUp(MainWindow* mainWindow)
{
    CAppContext::instance()->mainWindow = mainWindow;
    PosFixture::resetSettings();
    // Sales are numbered from 7 here instead of the default 1, so a printed sale number is easier
    // to tell from other small figures.
    if (!PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/db"), QStringLiteral("7"))) {
        return false;
    }
    const struct { const char* code; const char* name; double price; double tax; } items[] = {
        {"APPLE", "Apple", 10.0, 15.0}, {"BREAD", "Bread", 2.5, 0.0}, {"CHEESE", "Cheese", 7.0, 0.0}};
    for (const auto& item : items) {
        PosFixture::Stock stock;
        stock.code = QLatin1String(item.code);
        stock.name = QLatin1String(item.name);
        stock.price = item.price;
        stock.taxRate = item.tax;
        stock.purchasePrice = 1.0;
        // Large enough that long receipts do not run out of stock.
        stock.quantity = 100000;
        if (PosFixture::addStock(stock) <= 0) {
            return false;
        }
    }
    return true;
}

const QStringList& PrintFixture::codes()
{
    static const QStringList list{QStringLiteral("APPLE"), QStringLiteral("BREAD"), QStringLiteral("CHEESE")};
    return list;
}

void PrintFixture::ringUp(CPOS* screen, int lines, int first)
{
    for (int i = 0; i < lines; ++i) {
        // Cycles through the codes: 4 lines from first = 2 scan CHEESE, APPLE, BREAD, CHEESE. The
        // 3 must match the length of codes(), and `first` must not be negative.
        PosFixture::scan(screen, codes().at((first + i) % 3));
    }
}

void PrintFixture::press(CPOS* screen, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Shortcuts reach only a shown, active window.
    if (!screen->isActiveWindow()) {
        screen->resize(1354, 727);
        if (!PosFixture::showActive(screen)) {
            qWarning("screen not active");
        }
    }
    // The key goes to the scanner line, yet it can still trigger the screen's shortcuts, which Qt
    // checks before the line edit gets the key.
    QTest::keyClick(screen->findChild<QLineEdit*>(QStringLiteral("lineBarcodeScannerInput")), key, modifiers);
    // A button's shortcut clicks it when its animated press ends.
    auto anyDown = [screen] {
        const QList<QAbstractButton*> buttons = screen->findChildren<QAbstractButton*>();
        return std::any_of(buttons.cbegin(), buttons.cend(), [](QAbstractButton* b) { return b->isDown(); });
    };
    QTest::qWait(0);
    // Waits in 10 ms steps until no button is down, for about 5 seconds at most, so the caller
    // sees the effect of the click.
    for (int waited = 0; anyDown() && waited < 5000; waited += 10) {
        QTest::qWait(10);
    }
}

QString PrintFixture::dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString PrintFixture::dataFile(const QString& name)
{
    return dataFolder() + QLatin1Char('/') + name;
}

// Empties the folder but keeps the folder itself; hidden entries are not listed and stay. The path
// is the process's generic data location, so that must point to a test folder before this is
// called.
void PrintFixture::clearDataFolder()
{
    QDir folder(dataFolder());
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir()) {
            QDir(entry.absoluteFilePath()).removeRecursively();
        } else {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

QList<PrintFixture::Word> PrintFixture::words(const QString& file)
{
    const QString xml = PdfTools::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    static const QRegularExpression token(QStringLiteral(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|"
        "<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">([^<]*)</word>"));
    QList<Word> list;
    int page = 0;
    QSizeF size;
    for (auto it = token.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Group 1 is filled only by a page tag, so it tells the two alternatives apart. The words
        // that follow belong to that page, counted from 1.
        if (!m.captured(1).isEmpty()) {
            ++page;
            size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        Word w;
        w.page = page;
        w.box = QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                       QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()));
        // Taken from the markup as it stands, so an ampersand in the print appears as &amp;.
        w.text = m.captured(7);
        w.pageSize = size;
        list << w;
    }
    return list;
}

QSizeF PrintFixture::pageSizeMm(const QString& file, int page)
{
    const QString info = PdfTools::run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                                                  QStringLiteral("-l"), QString::number(page), file});
    // With a page range given, pdfinfo prints one size line per page, with the page number in it.
    const QRegularExpression size(QStringLiteral("Page +%1 size: +([0-9.]+) x ([0-9.]+) pts").arg(page));
    const QRegularExpressionMatch m = size.match(info);
    if (!m.hasMatch()) {
        return QSizeF();
    }
    // A point is 1/72 inch and an inch 25.4 mm: 595 x 842 pts gives about 209.9 x 297.0 mm.
    return QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72);
}
