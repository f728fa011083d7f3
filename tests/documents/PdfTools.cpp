/*
 * Gets facts about PDF files by running pdftotext, pdfinfo and pdfimages and parsing what they
 * print. Every call goes through run, which turns a failure into an empty string; the parsers then
 * find nothing and return an empty result, or -1 for the page count.
 */
#include "PdfTools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QChar>
#include <QLatin1Char>
#include <QLatin1String>
#include <QPointF>
#include <QRegularExpressionMatch>

namespace PdfTools {

QString run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // A tool that does not start, takes over 30 seconds, crashes or exits with a nonzero code
    // gives an empty string, which looks the same as a tool that printed nothing.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString text(const QString& file, int firstPage, int lastPage)
{
    QStringList args{QStringLiteral("-layout")};
    // Pages count from 1, and zero or less leaves the option out: (0, 0) reads the whole file, (2,
    // 2) only the second page.
    if (firstPage > 0) {
        args << QStringLiteral("-f") << QString::number(firstPage);
    }
    if (lastPage > 0) {
        args << QStringLiteral("-l") << QString::number(lastPage);
    }
    args << file << QStringLiteral("-");
    QString out = run(QStringLiteral("pdftotext"), args);
    // The fonts set "fi", "fl", ... as single ligature glyphs; read them as letters.
    const struct { ushort ligature; const char* letters; } ligatures[] = {
        {0xFB00, "ff"}, {0xFB01, "fi"}, {0xFB02, "fl"}, {0xFB03, "ffi"}, {0xFB04, "ffl"}, {0xFB06, "st"}};
    for (const auto& l : ligatures) {
        // A word set as "o", U+FB03, "ce" thus reads "office", so tests can search for plain
        // spelling.
        out.replace(QChar(l.ligature), QLatin1String(l.letters));
    }
    return out;
}

namespace {
QString infoLine(const QString& file, const QString& key)
{
    const QStringList lines = run(QStringLiteral("pdfinfo"), {file}).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The colon makes the whole key match: "Page" alone would otherwise hit both "Pages:" and
        // "Page size:".
        if (line.startsWith(key + QLatin1Char(':'))) {
            return line.mid(key.size() + 1).trimmed();
        }
    }
    return QString();
}
}

int pageCount(const QString& file)
{
    bool ok = false;
    const int pages = infoLine(file, QStringLiteral("Pages")).toInt(&ok);
    // A missing line gives an empty string, toInt fails on it, and -1 keeps that apart from a real
    // count.
    return ok ? pages : -1;
}

QString pageSize(const QString& file)
{
    return infoLine(file, QStringLiteral("Page size"));
}

QList<QRectF> wordBoxes(const QString& file, int page, const QString& word)
{
    const QString xml = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                           QStringLiteral("-l"), QString::number(page), file,
                                                           QStringLiteral("-")});
    static const QRegularExpression pattern(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<QRectF> boxes;
    for (auto it = pattern.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The tool's output is escaped, so the word is escaped too: "a&b" is found as "a&amp;b".
        // Only whole words match, and each occurrence adds a box.
        if (m.captured(5) == word.toHtmlEscaped()) {
            boxes << QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        }
    }
    return boxes;
}

QStringList imageSizes(const QString& file)
{
    QStringList sizes;
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}).split(QLatin1Char('\n'));
    // Rows after the two header lines: page num type width height ...
    for (int i = 2; i < lines.size(); ++i) {
        // The columns are split on runs of blanks, so "1 0 image 640 480" gives "640x480". Rows of
        // another type, such as smask, are left out.
        const QStringList cols = lines.at(i).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (cols.size() > 4 && cols.at(2) == QLatin1String("image")) {
            sizes << cols.at(3) + QLatin1Char('x') + cols.at(4);
        }
    }
    return sizes;
}

}
