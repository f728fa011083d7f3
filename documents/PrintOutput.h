#pragma once

#include <QCoreApplication>
#include <QString>

class QPainter;
class QPrinter;

// What every printed output needs around its printer: the data folder, a
// fixed PDF file that may be replaced, the choice between PDF file and
// printer, beginning to paint (or saying why not) and opening the finished PDF.
// One object serves one output; the printer is the caller's.
//
//     PrintOutput out(&printer);
//     out.usePrinter(name, PrintOutput::dataFilePath("report.pdf"), true, lockedText);
//     QPainter painter;
//     if (!out.begin(painter)) return false;
//     ... paint ...
//     if (!out.end(painter)) return false;
//     out.openPdf();
class PrintOutput
{
    Q_DECLARE_TR_FUNCTIONS(PrintOutput)

public:
    explicit PrintOutput(QPrinter* printer);

    // The writable generic data location, created when it is missing.
    static QString dataFolder();
    // dataFolder() + "/" + fileName.
    static QString dataFilePath(const QString& fileName);

    // Removes an existing file at `path` so that a new PDF can be written there.
    // With `retry`, a failed removal is tried once more after making the file
    // readable and writable by its owner. When the file still stands, shows the
    // "PDF Print" warning over the main window with `lockedText` (its %1 the
    // absolute path) and returns false; the caller goes on either way.
    bool preparePdfFile(const QString& path, bool retry, const QString& lockedText);

    // PDF output into `path` (prepare it first).
    void usePdfFile(const QString& path);

    // Applies the printer name. When the printer is then a PDF printer without
    // an output file (empty name, or no printer installed), prepares
    // `fixedPdfPath` (with `retry` and `lockedText` as above) and writes there.
    // An installed printer's name selects that printer, also over PDF output.
    // False when the fixed file could not be replaced (the warning was shown).
    bool usePrinter(const QString& printerName, const QString& fixedPdfPath, bool retry, const QString& lockedText);

    // Begins `painter` on the printer. On failure nothing is drawn, and unless
    // `showBox` is off a "Print" warning names the file or the printer (left
    // out when the locked-file warning was just shown for that file).
    bool begin(QPainter& painter, bool showBox = true);
    // Ends painting; true when the document was written.
    bool end(QPainter& painter);
    // The "Print" warning of a device that could not be opened, for callers that
    // paint through other means (a text document printing itself).
    void reportNotOpened();

    // True when the printer writes a PDF file.
    bool isPdf() const;
    // The PDF file the printer writes (empty for a printer).
    QString pdfPath() const;
    // Hands the finished PDF to the desktop, only after painting began and
    // ended normally; false when nothing was opened.
    bool openPdf() const;
    // Painting began and ended normally.
    bool succeeded() const { return m_ended; }
    // For callers that paint through other means: whether the document was written.
    void setWritten(bool written) { m_began = m_ended = written; }

private:
    QPrinter* m_printer;
    QString m_lockedPath; // absolute path of the last locked-file warning
    bool m_began = false;
    bool m_ended = false;
};
