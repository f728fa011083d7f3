#pragma once

class CPOS;

// Getting the sale out of the sales screen: print (small receipt or
// template, with the secondary copy), the PDF preview, the e-mail to the
// customer and the cash drawer.
class ReceiptOutput
{
public:
    // "SMALL_RECEIPT" 1 the small receipt, else the template; then the
    // secondary copy when switched on, then the serial drawer.
    static void print(CPOS& screen);
    // Both outputs as PDF files, opened; the drawer stays shut.
    static void preview(CPOS& screen);
    // The template as a uniquely named PDF, attached to an unsent message.
    static void email(CPOS& screen, bool invoice);
    // Ctrl+E: the serial drawer when one is configured, else the receipt printer's.
    static void openDrawer(CPOS& screen);
};
