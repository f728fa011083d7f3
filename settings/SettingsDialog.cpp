/*
 * Builds one page for each list row and keeps list and page stack in the same order, so one row
 * number serves both. Selecting a row leads to ChangePage, which shows the page and has it load
 * its values. Save and Apply open a SettingsWrite, let the pages write in row order and then
 * commit or cancel the whole; only after a commit does finishSaving act on a restart that a page
 * asked for.
 */
#include "SettingsDialog.h"
#include "ui_SettingsDialog.h"

#include "BarcodeScannerPage.h"
#include "CAppContext.h"
#include "CompanyPage.h"
#include "CashDrawerPage.h"
#include "CurrencyPage.h"
#include "EPaymentsPage.h"
#include "GeneralPage.h"
#include "MainWindow.h"
#include "MySqlPage.h"
#include "PoleDisplayPage.h"
#include "PosPage.h"
#include "PrintingPage.h"
#include "ReceiptPrinterPage.h"
#include "ProductImagesPage.h"
#include "SecurityPage.h"
#include "SettingsPage.h"
#include "SettingsStoreWrite.h"
#include "StartUp.h"
#include "TaxPage.h"

#include <QCoreApplication>
#include <QIcon>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QSize>
#include <QStackedWidget>
#include <QString>

namespace {

struct SettingsRow
{
    const char* title;
    const char* icon;
};

// Entry n is the caption of the page that the constructor's switch builds for row n, so the two
// must change together. QT_TRANSLATE_NOOP only marks the titles for extraction; createIcons
// translates them with tr.
const SettingsRow settingsRows[] = {
    {QT_TRANSLATE_NOOP("SettingsDialog", "General"), "general.png"},
    {QT_TRANSLATE_NOOP("SettingsDialog", "Company"), "company.png"},
    {QT_TRANSLATE_NOOP("SettingsDialog", "Currency"), "currency.png"},
    {QT_TRANSLATE_NOOP("SettingsDialog", "Tax"), "tax.png"},
    {QT_TRANSLATE_NOOP("SettingsDialog", "Printing"), "printer.png"},
    {QT_TRANSLATE_NOOP("SettingsDialog", "Small Receipt"), "receipt_printer.png"},
    {QT_TRANSLATE_NOOP("SettingsDialog", "Point of Sale"), "pos.png"},
    {QT_TRANSLATE_NOOP("SettingsDialog", "E-Payments"), "epayments.png"},
    {QT_TRANSLATE_NOOP("SettingsDialog", "Customer Display"), "pole.png"},
    {QT_TRANSLATE_NOOP("SettingsDialog", "Barcode Scanner"), "bscanner.png"},
    {QT_TRANSLATE_NOOP("SettingsDialog", "Cash Drawer"), "cash_drawer.png"},
    {QT_TRANSLATE_NOOP("SettingsDialog", "Security"), "security.png"},
    {QT_TRANSLATE_NOOP("SettingsDialog", "Product Images"), "logo.png"},
    {QT_TRANSLATE_NOOP("SettingsDialog", "MySql Server"), "mysqlserver.png"},
};

// Index of the last entry, which exists in network mode alone: 14 rows there, rows 0 to 12
// otherwise. The entry has to stay last, because the other mode just stops counting before it.
const int networkOnlyRow = 13;

bool networkMode()
{
    return CAppContext::instance()->databaseType == 2;
}

int rowCountForMode()
{
    return networkMode() ? networkOnlyRow + 1 : networkOnlyRow;
}

}

SettingsDialog::SettingsDialog(QWidget* parent)
    : CorvaloDialog(parent)
    , ui(new Ui::SettingsDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->contentWidget->viewport(), QScroller::LeftMouseButtonGesture);
    resize(915, 635);
    saved = false;

    ui->contentWidget->setIconSize(QSize(32, 32));
    ui->contentWidget->setMaximumWidth(200);
    ui->contentWidget->setSpacing(5);
    // Pages are appended to the stack, so a widget left over from the form would shift every row.
    // removeWidget does not delete the widget, hence the delete.
    while (ui->pagesWidget->count() > 0) {
        QWidget* placeholder = ui->pagesWidget->widget(0);
        ui->pagesWidget->removeWidget(placeholder);
        delete placeholder;
    }

    const int rows = rowCountForMode();
    for (int row = 0; row < rows; ++row) {
        SettingsPage* page = nullptr;
        switch (row) {
        // This page is added here and `continue` moves on to the next row; falling through to the
        // shared addWidget would pass it a null page.
        case 0: {
            auto* general = new GeneralPage(this);
            ui->pagesWidget->addWidget(general);
            // Closing saves nothing, so the values the pages have already loaded do not overwrite
            // the imported ones.
            connect(general, &GeneralPage::settingsImported, this, &SettingsDialog::close);
            continue;
        }
        case 1:
            page = new CompanyPage(this);
            break;
        case 2:
            page = new CurrencyPage(this);
            break;
        case 3:
            page = new TaxPage(this);
            break;
        case 4:
            page = new PrintingPage(this);
            break;
        case 5:
            page = new ReceiptPrinterPage(this);
            break;
        case 6:
            page = new PosPage(this);
            break;
        case 7:
            page = new EPaymentsPage(this);
            break;
        case 8:
            page = new PoleDisplayPage(this);
            break;
        case 9:
            page = new BarcodeScannerPage(this);
            break;
        case 10:
            page = new CashDrawerPage(this);
            break;
        case 11:
            page = new SecurityPage(this);
            break;
        case 12:
            page = new ProductImagesPage(this);
            break;
        // Reached by row 13 alone, and so only in network mode.
        default:
            page = new MySqlPage(this);
            break;
        }
        ui->pagesWidget->addWidget(page);
    }

    // createIcons connects ChangePage, so it must run before setCurrentRow, whose change signal
    // shows and loads the first page.
    createIcons();
    ui->contentWidget->setCurrentRow(0);
}

SettingsDialog::~SettingsDialog()
{
    delete ui;
}

void SettingsDialog::createIcons()
{
    const int rows = rowCountForMode();
    for (int row = 0; row < rows; ++row) {
        const SettingsRow& entry = settingsRows[row];
        auto* item = new QListWidgetItem(ui->contentWidget);
        item->setIcon(QIcon(QStringLiteral(":/resources/images/settings/") + QLatin1String(entry.icon)));
        item->setText(tr(entry.title));
        item->setTextAlignment(Qt::AlignVCenter);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    // Connected once all rows exist, so filling the list cannot trigger a page load.
    connect(ui->contentWidget, &QListWidget::currentItemChanged, this, &SettingsDialog::ChangePage);
}

void SettingsDialog::selectPage(int row)
{
    QListWidgetItem* item = ui->contentWidget->item(row);
    // item() is null for a row out of range, for example 13 outside network mode.
    if (!item || !(item->flags() & Qt::ItemIsEnabled)) {
        row = 0;
    }
    ui->contentWidget->setCurrentRow(row);
}

// The cast gives null for a missing row and also for a widget that is not a SettingsPage, so
// callers test the result.
SettingsPage* SettingsDialog::page(int row) const
{
    return qobject_cast<SettingsPage*>(ui->pagesWidget->widget(row));
}

int SettingsDialog::pageCount() const
{
    return ui->pagesWidget->count();
}

void SettingsDialog::ChangePage(QListWidgetItem* current, QListWidgetItem* previous)
{
    // `current` is null when the list loses its current item; the page of the previous one then
    // stays in view.
    QListWidgetItem* item = current ? current : previous;
    if (!item) {
        return;
    }
    const int row = ui->contentWidget->row(item);
    ui->pagesWidget->setCurrentIndex(row);
    // Called on every selection; a page that is already loaded returns at once, so edits not yet
    // saved survive switching between pages.
    if (SettingsPage* shown = page(row)) {
        shown->loadSettings();
    }
}

// The refusing page is brought to the front so that the user sees what to correct. Pages after it
// are not asked.
int SettingsDialog::savePages()
{
    for (int row = 0; row < ui->pagesWidget->count(); ++row) {
        SettingsPage* current = page(row);
        if (current && !current->saveSettings()) {
            ui->pagesWidget->setCurrentIndex(row);
            return row;
        }
    }
    return -1;
}

bool SettingsDialog::savePagesOrCancel(SettingsWrite& write)
{
    // Success is -1, so a refusal by row 0 counts as a failure too.
    if (savePages() < 0) {
        return true;
    }
    // The pages before the refusing one wrote their values: none is kept, and
    // no restart is asked for.
    write.cancel();
    restartWanted = false;
    return false;
}

bool SettingsDialog::commit(SettingsWrite& write)
{
    if (write.commit(this)) {
        return true;
    }
    // A restart asked for by a refused save is not honoured by the next one.
    restartWanted = false;
    return false;
}

bool SettingsDialog::finishSaving()
{
    if (!restartWanted) {
        return false;
    }
    // Cleared before the attempt, so a restart that fails is not tried again by the next save.
    restartWanted = false;
    if (!StartUp::restartProgram()) {
        QMessageBox::warning(this, tr("Settings"),
                             tr("Corvalo could not restart itself. Please start Corvalo again for the new settings to "
                                "take effect."),
                             QMessageBox::Ok);
        // The settings are committed by now, so the caller goes on as after an ordinary save.
        return false;
    }
    // As after a mode switch: the window records the logout time, the loops end.
    close();
    if (MainWindow* window = CAppContext::instance()->mainWindow) {
        window->close();
    }
    QCoreApplication::quit();
    return true;
}

void SettingsDialog::on_pushClose_clicked()
{
    close();
}

void SettingsDialog::on_pushSave_clicked()
{
    // Opened before any page writes, so that a cancel can bring back the earlier values. In the
    // condition below, commit is not reached after a cancel.
    SettingsWrite write(appSettings());
    if (!savePagesOrCancel(write) || !commit(write)) {
        return;
    }
    // finishSaving has closed the dialog in this case. `saved` is set on both paths, because the
    // settings runner reads it once exec has returned.
    if (finishSaving()) {
        saved = true;
        return;
    }
    saved = true;
    close();
}

// Unlike Save and Close, this leaves the dialog open and `saved` unchanged, and it adds a general
// message when a page refuses.
void SettingsDialog::on_pushApply_clicked()
{
    SettingsWrite write(appSettings());
    if (!savePagesOrCancel(write)) {
        QMessageBox::warning(this, tr("Settings Error"),
                             tr("Error: Please provide all the required information before saving."), QMessageBox::Ok);
        return;
    }
    if (!commit(write)) {
        return;
    }
    // The program is ending, so no success box may hold it up.
    if (finishSaving()) {
        return;
    }
    QMessageBox::information(this, tr("Settings"), tr("Settings saved successfully!"), QMessageBox::Ok);
}
