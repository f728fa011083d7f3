#pragma once

#include "CodeLookup.h"

#include <QString>

class CPOS;
class PreparedQueries;

namespace Ui {
class CPOS;
}

// Saved invoices and receipts brought back onto the sales screen: the
// Search buttons with the sales-list picker, and the loaders the main
// window and the pending buttons call. A loaded sale is in the loaded state
// (nothing changed since it was read) and is edited and saved as any sale.
class SavedSales
{
public:
    SavedSales(CPOS& screen, Ui::CPOS& form, PreparedQueries* statements);

    // The Search buttons work while the sales-list picker is registered.
    void enableSearch();
    // Picks a saved invoice or receipt, saves the sale on screen and loads the pick.
    void search(bool invoice);
    // Loads sale `saleId` of the kind; false (with a status message) when it
    // is no such sale, and the screen keeps its sale.
    bool openInvoice(const QString& saleId);
    bool openReceipt(const QString& saleId);
    // The main window's request: the mode first, then the sale.
    void openSale(const QString& saleId, bool invoiceMode);

private:
    bool load(const QString& saleId, bool invoice);

    CPOS& screen;
    Ui::CPOS& ui;
    CodeLookup lookup;
};
