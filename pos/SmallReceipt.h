#pragma once

#include <QString>

class CPOS;
class PrintOutput;
class QPrinter;

// The narrow till receipt that the sales screen paints itself, its printer
// set-up and PDF file, and the one-line page that opens a drawer wired to the
// receipt printer.
class SmallReceipt
{
public:
    // Chooses the printer or PDF file (through `output`) and sets the page.
    static bool setupPrinter(CPOS& screen, QPrinter* printer, PrintOutput& output, bool preview, bool secondary,
                             bool drawerJob);
    // "pdf_print.pdf" ("pdf_print_secondary.pdf") in the data folder, an older
    // file removed first (a locked one is warned about).
    static QString preparePdfOutput(PrintOutput& output, bool secondary);
    // Paints the receipt; returns whether it was written.
    static bool print(CPOS& screen, bool preview, bool secondary);
    // "Open Cash Drawer Command" on the receipt printer; whether it was written.
    static bool printDrawerPage(CPOS& screen);
};
