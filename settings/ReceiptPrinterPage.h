#pragma once

#include "SettingsPage.h"

#include <QString>

class PrintOutput;
class QPrinter;
class QWidget;

namespace Ui {
class ReceiptPrinterPage;
}

// "Small Receipt": the roll receipt's layout, and a test receipt printed with
// the values on the form to the receipt printer or to a PDF file.
class ReceiptPrinterPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit ReceiptPrinterPage(QWidget* parent);
    ~ReceiptPrinterPage() override;

    bool saveSettings() override;
    void loadSettings() override;

    // Paints the sample receipt; false when nothing was written.
    bool printTestReceipt(bool toPdf, bool secondary);

public slots:
    void on_push_print_test_on_main_pos_printer_clicked();
    void on_push_print_pdf_test_on_main_pos_printer_clicked();
    void on_push_print_test_on_secondary_pos_printer_clicked();

private:
    // Chooses the output and the paper; false when the PDF file is locked.
    bool setupTestPrinter(QPrinter& printer, PrintOutput& output, bool toPdf, bool secondary);
    // Frees the test's PDF file name; false (after a warning) when it stays taken.
    bool preparePdfFile(PrintOutput& output, bool secondary);
    static QString pdfPath(bool secondary);

    Ui::ReceiptPrinterPage* ui;
    QString promoText;
};
