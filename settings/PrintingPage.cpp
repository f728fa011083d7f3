/*
 * Fills three printer boxes from the installed printers and keeps the choices in the settings
 * store by printer name. The loaded flag ties the two halves together: loadSettings fills the form
 * once, and saveSettings writes nothing until that has happened. Beside each stored name, a 0 or 1
 * flag records whether the PDF item was chosen.
 */
#include "PrintingPage.h"
#include "ui_PrintingPage.h"

#include "CAppContext.h"

#include <QComboBox>
#include <QList>
#include <QPrinterInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

PrintingPage::PrintingPage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::PrintingPage)
{
    ui->setupUi(this);
    grabTouchScrolling();
    ui->group_scondary_printer->hide();
}

PrintingPage::~PrintingPage()
{
    delete ui;
}

void PrintingPage::loadSettings()
{
    // A second pass would append all the names to the boxes again.
    if (loaded) {
        return;
    }
    QSettings* store = appSettings();
    QComboBox* const combos[] = {ui->comboReceiptPrinter, ui->comboReportPrinter, ui->combo_scondary_printer};
    const QString stored[] = {store->value(QStringLiteral("receiptPrinter"), QString()).toString(),
                              store->value(QStringLiteral("reportPrinter"), QString()).toString(),
                              store->value(QStringLiteral("secondaryPrinter"), QString()).toString()};

    // The PDF item comes first, so it is what a box shows when no stored name matches, and a
    // position in this list is also the item's index in boxes that start empty.
    QStringList names{tr("Print to PDF")};
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo& printer : printers) {
        names << printer.printerName();
    }
    // A stored name that matches nothing (empty, or a printer no longer
    // installed) leaves the PDF item current.
    for (int i = 0; i < names.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            combos[c]->addItem(names.at(i));
            if (names.at(i) == stored[c]) {
                combos[c]->setCurrentIndex(i);
            }
        }
    }

    if (store->value(QStringLiteral("SMALL_RECEIPT"), 0).toInt() != 0) {
        ui->radioSmallReceipt->setChecked(true);
    } else {
        ui->radioLargeReceipt->setChecked(true);
    }
    ui->check_auto_print_to_secondary_printer->setChecked(
        store->value(QStringLiteral("auto_print_to_secondary_printer"), false).toBool());
    loaded = true;
}

bool PrintingPage::saveSettings()
{
    // A form that was never loaded does not show the stored choices, so writing it would overwrite
    // them.
    if (!loaded) {
        return true;
    }
    QSettings* store = appSettings();
    // The item is stored under its translated text; the flags below record PDF output without
    // depending on the language.
    const QString pdfItem = tr("Print to PDF");
    store->setValue(QStringLiteral("SMALL_RECEIPT"), ui->radioSmallReceipt->isChecked() ? 1 : 0);
    store->setValue(QStringLiteral("reportPrinter"), ui->comboReportPrinter->currentText());
    store->setValue(QStringLiteral("receiptPrinter"), ui->comboReceiptPrinter->currentText());
    store->setValue(QStringLiteral("secondaryPrinter"), ui->combo_scondary_printer->currentText());
    store->setValue(QStringLiteral("ReceiptPrintToPDF"), ui->comboReceiptPrinter->currentText() == pdfItem ? 1 : 0);
    store->setValue(QStringLiteral("SecondaryPrintToPDF"),
                    ui->combo_scondary_printer->currentText() == pdfItem ? 1 : 0);
    store->setValue(QStringLiteral("ReportPrintToPDF"), ui->comboReportPrinter->currentText() == pdfItem ? 1 : 0);
    store->setValue(QStringLiteral("auto_print_to_secondary_printer"),
                    ui->check_auto_print_to_secondary_printer->isChecked());
    return true;
}
