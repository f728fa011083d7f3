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
    // Opens again the oldest sale of this terminal's started sales (the
    // started-sale records) that is not on a screen of this process: a sale
    // left by a crash, a killed program, a restart or a screen left while
    // the server could not be reached. A record of a sale deleted, held or
    // without lines is dropped. Nothing while the sale a restart handed over
    // waits to be opened. True when a sale was recovered.
    bool recoverStartedSale();
    // Sales started by this process, and one of them that a screen left
    // unsaved, which the next screen offers again.
    static void startedHere(const QString& saleId);
    static void offerAgain(const QString& saleId);
    // The sale a screen restarting for new settings hands to the next
    // screen of the process, which opens it as the sales list's request
    // does, with a note on the status line.
    static void reopenAfterRestart(const QString& saleId, bool invoiceMode);
    // The handed-over sale is not opened by the next screen (the database
    // changed): it stays for recovery on its own database.
    static void dropHandedOver();
    void openRestarted();
    // After a save refused because another terminal changed the sale: it is
    // shown again as stored; when it was deleted there, a new sale starts.
    // Either way the status line says what happened.
    void showConflict(bool deleted);

private:
    bool load(const QString& saleId, bool invoice);
    // Opens sale `saleId` again when it has lines or an approved card charge,
    // is not held, and is still OPEN or was handed over; a sale stored as
    // paid is shown as stored. Any other sale's record is ended.
    bool recoverSale(qlonglong saleId, bool handedOver);

    CPOS& screen;
    Ui::CPOS& ui;
    CodeLookup lookup;
};
