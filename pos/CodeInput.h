#pragma once

#include "CodeLookup.h"

#include <QString>

class CPOS;
class QDialog;

namespace Ui {
class CPOS;
}

// How the cashier names an item on the sales screen: the scanner line (with
// customer cards and embedded price or weight codes), the code dialog, the
// name search and the two stock pickers. Each ends in the code box, and
// then in the item entry or in a preview that waits for Enter in the price
// box. The lookups themselves are CodeLookup's.
class CodeInput
{
public:
    CodeInput(CPOS& screen, Ui::CPOS& form, PreparedQueries* statements);

    // Enter in the scanner line.
    void scanned();
    void selectCustomerById();
    bool parseEmbeddedBarcode();
    void enterCode();
    void showSelectedProduct(const QString& code);
    void productChosen();
    void lookUp();
    void selectProduct();
    // The pickers' buttons work while their dialogs are registered.
    void enablePickers();
    // The customer label of the invoice or the receipt page.
    void updateCustomerSelection(bool invoiceMode, bool selected);
    // Whether the scanner line has the focus, green or red.
    void showScannerReady(bool ready);
    void focusScannerOrSearch();

private:
    // Resolves the code box; false when the road stops.
    bool resolveCodeBox();
    // Whether `text` resolves as a stock or product code.
    bool isCode(const QString& text);
    // `text` through the scanner line, as if scanned.
    void enterAsScanned(const QString& text);
    // Steps 4 to 8 of the preview.
    void preview(const QString& code);
    // Runs a picker with the number pad over it; its selection.
    QString runPicker(QDialog* dialog);
    void error(const QString& message);

    CPOS& screen;
    Ui::CPOS& ui;
    CodeLookup lookup;
};
