#pragma once

#include <QCoreApplication>
#include <QString>

class PrintOutput;
class QPrinter;
class ReportViewer;

// Prints a report viewer's document on the printer thread: to the report
// printer, or to "report.pdf" in the data folder, which is opened afterwards
// only when this print wrote it. A "report.pdf" that cannot be replaced stops
// the print after its warning.
class ReportPrintJob
{
    // The texts belong to the viewer.
    Q_DECLARE_TR_FUNCTIONS(ReportViewer)

public:
    explicit ReportPrintJob(ReportViewer* viewer);

    // The Print button: the report printer, or "report.pdf" after the tip when
    // the settings ask for PDF output or no printer is there to print on.
    void print();
    // The Save as PDF button: always "report.pdf", no tip.
    void saveAsPdf();

    // The fixed PDF file every report shares.
    static QString pdfPath();

private:
    // Builds the document and prints it; true when the output was written.
    bool run(QPrinter& printer, PrintOutput& output, const QString& busyText, bool verbose);
    QString lockedText() const;

    ReportViewer* m_viewer;
};
