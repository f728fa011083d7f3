/*
 * Runs a dialog that shows vendor rows through a query model wrapped in a sorting proxy and lets
 * them be edited in four text boxes under the table. Making a row current copies it into the boxes
 * and into the two selected fields that a caller reads afterwards. Add, update and delete pass
 * their guards first, write through VendorStore, and on success reload the table and empty the
 * boxes, so the view is refilled by a new load and not patched in place. An import runs from a
 * timer while a modal progress dialog holds the event loop, and the two share the progress pointer
 * and the import path.
 */
#include "ManageVendors.h"
#include "ui_ManageVendors.h"

#include "CAppContext.h"
#include "CheckedQueryModel.h"
#include "CsvFile.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "Progress.h"
#include "ReportPrinter.h"
#include "SortingProxyModel.h"
#include "TextLengthLimit.h"
#include "VendorImport.h"
#include "VendorStore.h"
#include "ColumnLengths.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScroller>
#include <QSettings>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QVariant>

namespace {

// Parent for the import's dialogs: the application's main window, or the given widget when no main
// window is set.
QWidget* vendorsMainWindow(QWidget* fallback)
{
    MainWindow* window = CAppContext::instance()->mainWindow;
    return window ? static_cast<QWidget*>(window) : fallback;
}

// Compared exactly and with case against the stored name, so a row named "None" is not covered by
// the update and delete guards.
const QString systemVendorName = QStringLiteral("NONE");

// Pairs each box with the label that names it to the user. The four boxes are the ones the
// constructor binds to column lengths, so a new text field has to be added in both places.
bool vendorTextsFit(QWidget* parent, Ui::ManageVendors* ui)
{
    return TextLengthLimit::fits(parent, {{ui->lineEdit, ManageVendors::tr("Name")},
                                          {ui->textEditAddress, ManageVendors::tr("Address")},
                                          {ui->lineEditEmail, ManageVendors::tr("Email")},
                                          {ui->lineEditContact, ManageVendors::tr("Contact")}});
}

}

ManageVendors::ManageVendors(QWidget* parent)
    : CorvaloDialog(parent)
    , ui(new Ui::ManageVendors)
    , mayEdit(CAppContext::instance()->hasPermission(10))
{
    ui->setupUi(this);
    // The boxes exist only after setupUi, so the binding to the columns they are stored in has to
    // follow it.
    ColumnLengths::bind(ui->lineEdit, "tbl_4", "NAME");
    ColumnLengths::bind(ui->textEditAddress, "tbl_4", "ADDRESS");
    ColumnLengths::bind(ui->lineEditEmail, "tbl_4", "EMAIL");
    ColumnLengths::bind(ui->lineEditContact, "tbl_4", "CONTACT_NUMBER");
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableView->viewport(), QScroller::LeftMouseButtonGesture);

    model = new CheckedQueryModel(this);
    proxy = new SortingProxyModel(this);
    proxy->setDynamicSortFilter(true);
    proxy->setSourceModel(model);
    ui->tableView->setModel(proxy);
    ui->tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableView->horizontalHeader()->setDefaultSectionSize(150);
    ui->tableView->horizontalHeader()->setMinimumSectionSize(27);
    ui->tableView->horizontalHeader()->setStretchLastSection(true);

    ui->lineEdit->setFocus();
    // The view gets a new selection model when setModel is called, so this connection must come
    // after that call or it would listen to the discarded one.
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ManageVendors::OnVendorSelected);
    // These two slots don't follow the on_object_signal naming that setupUi connects by itself, so
    // they are connected by hand.
    connect(ui->pushButtonDelete, &QPushButton::clicked, this, &ManageVendors::OnPushButtonDeleteClicked);
    connect(ui->pushButtonUpdate, &QPushButton::clicked, this, &ManageVendors::OnPushButtonUpdateClicked);

    resize(800, 600);
    reload();

    // Rows are counted only for database type 2. For other types the count is taken as 0, which
    // always leads to the sorted branch below.
    const qlonglong rows = CAppContext::instance()->databaseType == 2 ? VendorStore::count() : 0;
    // With 999 rows the table is sorted at once and the check box is hidden; with 1000 it starts
    // unsorted and the user can turn sorting on.
    if (rows > 999) {
        ui->checkEnableSorting->show();
        ui->tableView->setSortingEnabled(false);
    } else {
        ui->checkEnableSorting->hide();
        ui->tableView->sortByColumn(0, Qt::AscendingOrder);
        ui->tableView->setSortingEnabled(true);
    }

    ui->pushButtonAdd->setDefault(true);
    // Editing vendors needs their module, in the picker too.
    if (!mayEdit) {
        // OnVendorSelected enables Update and Delete again only under the same permission, and the
        // editing slots test mayEdit themselves, so the disabled buttons are not the only barrier.
        for (QPushButton* button : {ui->pushButtonAdd, ui->pushButtonUpdate, ui->pushButtonDelete, ui->pushImport}) {
            button->setEnabled(false);
        }
    }
}

ManageVendors::~ManageVendors()
{
    // Only the form object is freed by hand; the model and the proxy were created with this dialog
    // as their parent.
    delete ui;
}

// Loads the rows matching the filter box. The titles follow the column order that OnVendorSelected
// reads by position: 0 ID, 1 name, 2 address, 3 email, 4 contact.
void ManageVendors::reload()
{
    VendorStore::load(model, ui->lineEditFilter->text());
    const char* titles[] = {"Vendor ID", "Name", "Address", "Email", "Contact Number"};
    for (int c = 0; c < 5; ++c) {
        // Set after loading, because a query model refuses a header for a column it does not have
        // yet.
        model->setHeaderData(c, Qt::Horizontal, tr(titles[c]));
    }
    ui->tableView->resizeColumnsToContents();
    ui->tableView->show();
}

// Empties the boxes only. The selected ID and name stay as they are, so the delete slot clears
// those separately.
void ManageVendors::clearFields()
{
    TextLengthLimit::setText(ui->lineEdit, QString());
    TextLengthLimit::setText(ui->textEditAddress, QString());
    TextLengthLimit::setText(ui->lineEditEmail, QString());
    TextLengthLimit::setText(ui->lineEditContact, QString());
}

// Fills the record from the view's current row. Returns false and leaves the record untouched when
// no row is current.
bool ManageVendors::currentRecord(QSqlRecord* record) const
{
    // The view counts rows in sorted order, the model in query order: the top row on screen may be
    // row 7 of the model. Without this mapping an update or delete could hit a different vendor.
    const QModelIndex index = proxy->mapToSource(ui->tableView->currentIndex());
    if (!index.isValid()) {
        return false;
    }
    *record = model->record(index.row());
    return true;
}

void ManageVendors::OnVendorSelected()
{
    QSqlRecord record;
    // With no current row the earlier selection and the box contents are kept.
    if (!currentRecord(&record)) {
        return;
    }
    selectedVendorId = record.value(0).toString();
    selectedVendorName = record.value(1).toString();
    TextLengthLimit::setText(ui->lineEdit, selectedVendorName);
    TextLengthLimit::setText(ui->textEditAddress, record.value(2).toString());
    TextLengthLimit::setText(ui->lineEditEmail, record.value(3).toString());
    TextLengthLimit::setText(ui->lineEditContact, record.value(4).toString());
    if (mayEdit) {
        ui->pushButtonUpdate->setEnabled(true);
        ui->pushButtonDelete->setEnabled(true);
    }
}

void ManageVendors::on_pushSelect_clicked()
{
    if (!proxy->mapToSource(ui->tableView->currentIndex()).isValid()) {
        QMessageBox::information(this, tr("TIP"), tr("Please select the vendor first from above table by clicking on a row."));
        return;
    }
    // Reads the row again, so the caller gets what the table holds now even if a reload or a
    // deletion came after the row was first picked.
    OnVendorSelected();
    close();
}

bool ManageVendors::IsEmptyText()
{
    // A name of spaces alone counts as empty: three spaces become "". The spaces are removed from
    // a copy, so the box keeps what was typed.
    return ui->lineEdit->text().remove(QLatin1Char(' ')).isEmpty();
}

void ManageVendors::on_pushButtonAdd_clicked()
{
    // The length check comes last and so runs only for a permitted user with a name entered.
    if (!mayEdit || IsEmptyText() || !vendorTextsFit(this, ui)) {
        return;
    }
    VendorStore::Vendor vendor;
    vendor.name = ui->lineEdit->text();
    vendor.address = ui->textEditAddress->toPlainText();
    vendor.email = ui->lineEditEmail->text();
    vendor.contact = ui->lineEditContact->text();
    if (!VendorStore::add(vendor, true)) {
        // The boxes are left filled, so the user can try again without retyping.
        QMessageBox::warning(this, tr("Error"), tr("The vendor could not be saved."));
        return;
    }
    reload();
    clearFields();
}

void ManageVendors::OnPushButtonUpdateClicked()
{
    if (!mayEdit) {
        return;
    }
    QSqlRecord record;
    const bool current = currentRecord(&record);
    // Tests the name stored in the row, not the one typed, so entering another name does not get
    // past this guard.
    if (current && record.value(1).toString() == systemVendorName) {
        QMessageBox::warning(this, tr("Error"), tr("Can not update this as this is default system vendor for no selection."));
        return;
    }
    if (IsEmptyText() || !vendorTextsFit(this, ui)) {
        return;
    }
    if (current) {
        VendorStore::Vendor vendor;
        vendor.id = record.value(0);
        vendor.name = ui->lineEdit->text();
        vendor.address = ui->textEditAddress->toPlainText();
        vendor.email = ui->lineEditEmail->text();
        vendor.contact = ui->lineEditContact->text();
        const VendorStore::Write written = VendorStore::update(vendor);
        // The row is gone, so the list is reloaded and the boxes emptied. The other failure below
        // keeps both, since a retry may still work.
        if (written == VendorStore::Write::Missing) {
            QMessageBox::warning(this, tr("Error"), tr("This vendor was removed on another terminal. Nothing was saved."));
            reload();
            clearFields();
            return;
        }
        if (written != VendorStore::Write::Done) {
            QMessageBox::warning(this, tr("Error"), tr("The vendor could not be saved."));
            return;
        }
        reload();
        clearFields();
    }
    ui->tableView->resizeColumnsToContents();
}

void ManageVendors::OnPushButtonDeleteClicked()
{
    QSqlRecord record;
    if (!mayEdit || !currentRecord(&record)) {
        return;
    }
    if (record.value(1).toString() == systemVendorName) {
        QMessageBox::warning(this, tr("Error"), tr("Can not delete this as this is default system vendor for no selection."));
        return;
    }
    const qlonglong id = record.value(0).toLongLong();
    const qlonglong stock = VendorStore::stockCount(id);
    if (stock > 0) {
        QMessageBox::warning(this, tr("Error"),
                             tr("Can not delete this vendor as stock items exist against this vendor. First delete the "
                                "stock and then you will be able to delete this vendor."));
        return;
    }
    // A negative stock count is carried over as -1 and the orders are not counted, so a failure of
    // either count ends in the one message below. Only 0 stock items and 0 orders lead on to the
    // question.
    const qlonglong orders = stock < 0 ? -1 : VendorStore::orderCount(id);
    if (orders > 0) {
        QMessageBox::warning(this, tr("Error"),
                             tr("Can not delete this vendor as purchase orders exist against this vendor. First delete "
                                "the purchase orders and then you will be able to delete this vendor."));
        return;
    }
    if (orders < 0) {
        QMessageBox::warning(this, tr("Error"), tr("The vendor could not be deleted."));
        return;
    }
    if (QMessageBox::question(this, tr("Ledger Deletion"),
                              tr("All associated vendor ledger accounts will be deleted. Do you want to proceed?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes) {
        return;
    }
    const VendorStore::Write removal = VendorStore::remove(id);
    // Another terminal can remove the vendor while the question is open, so this outcome is told
    // apart from a failed write.
    if (removal == VendorStore::Write::Missing) {
        QMessageBox::warning(this, tr("Error"), tr("This vendor was removed on another terminal already."));
        reload();
        clearFields();
        return;
    }
    if (removal != VendorStore::Write::Done) {
        QMessageBox::warning(this, tr("Error"), tr("The vendor could not be deleted."));
        return;
    }
    // A deleted vendor is no choice for the caller.
    if (selectedVendorId == record.value(0).toString()) {
        selectedVendorId.clear();
        selectedVendorName.clear();
    }
    reload();
    clearFields();
}

void ManageVendors::on_lineEditFilter_textChanged(const QString&)
{
    reload();
}

void ManageVendors::on_pushFilter_clicked()
{
    reload();
}

void ManageVendors::on_checkEnableSorting_toggled(bool checked)
{
    if (checked) {
        ui->tableView->sortByColumn(0, Qt::AscendingOrder);
        ui->tableView->setSortingEnabled(true);
    } else {
        // Header clicks no longer sort, but the rows keep the order last applied.
        ui->tableView->setSortingEnabled(false);
    }
}

void ManageVendors::on_pushExport_clicked()
{
    CAppContext::instance()->exportTableToCsv(tr("Vendors"), ui->tableView, this);
}

void ManageVendors::print(bool toPdf)
{
    ReportPrinter printer(this);
    printer.printTable(tr("VENDORS REPORT"), ui->tableView, true, toPdf, QString(), QString());
}

void ManageVendors::on_pushPrint_clicked()
{
    print(false);
}

void ManageVendors::on_pushSaveAsPDF_clicked()
{
    print(true);
}

void ManageVendors::on_pushImport_clicked()
{
    if (!mayEdit) {
        return;
    }
    {
        ErrorDialog tip(QStringLiteral("err_msg_37"), tr("Vendors Import"),
                        tr("<p>In the next step you will asked to provide the CSV file containing vendors data. This file "
                           "should be exactly in the same format as generated by the Export function of vendors data. You "
                           "can use this file to update existing vendor data, or add new vendors to the system.<p> "
                           "<p><b>Import Template:</b> You can generate import template by first exporting vendor data to "
                           "CSV file. Same format will be used for importing vendor data.</p> "),
                        vendorsMainWindow(this), false, true);
        tip.exec();
    }
    const QString path = CsvFile::chooseImportFile(this);
    if (path.isEmpty()) {
        return;
    }
    importPath = path;
    // Started before exec because exec blocks until the progress dialog closes. The timer can fire
    // only once that dialog's event loop runs, by which time the progress pointer is set.
    QTimer::singleShot(10, this, &ManageVendors::ImportVendorData);
    progress = new Progress(vendorsMainWindow(this), tr("Import operation started. Please wait...   "), false);
    progress->setModal(true);
    progress->exec();
    delete progress;
    // Cleared because ImportVendorData tests this pointer: if the dialog closes before the timer
    // fires, the import still runs, just without showing progress.
    progress = nullptr;
}

void ManageVendors::ImportVendorData()
{
    QFile file(importPath);
    VendorImport::Summary summary;
    if (file.open(QIODevice::ReadOnly)) {
        QTextStream stream(&file);
        // Set before anything is read; otherwise the stream would decode with the system's locale,
        // which would garble accented names where that is not UTF-8.
        stream.setCodec("UTF-8");
        summary = VendorImport::run(stream, [this](const QString& text) {
            if (progress) {
                progress->setText(text);
            }
        });
    }
    if (progress) {
        // Ends the exec call in on_pushImport_clicked, but that call returns only after this slot
        // has finished, so the dialog is not deleted while the slot is running.
        progress->close();
    }
    QMessageBox::information(vendorsMainWindow(this), tr("Import/Update"), VendorImport::report(summary));
    reload();
}

void ManageVendors::on_pushButtonClose_clicked()
{
    // The selection is not cleared, so a caller still finds the last row made current after Close.
    close();
}
