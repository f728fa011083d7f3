/*
 * Shows customers in a table and lets them be picked or maintained through a row of edit fields.
 * CustomerStore::load fills the model with the filter text, a sorting proxy stands between model
 * and view, and choosing a row copies it into the fields, from which add, update and the picker's
 * result are read back. After a successful write the list is loaded again and the fields are
 * emptied, so the table shows what the database holds. Slots named on_object_signal are connected
 * by setupUi; the others are connected in the constructor.
 */
#include "ManageCustomers.h"
#include "ui_ManageCustomers.h"

#include "BarcodeSettings.h"
#include "CAppContext.h"
#include "CheckedQueryModel.h"
#include "CDBManager.h"
#include "CsvFile.h"
#include "CustomerDiscount.h"
#include "CustomerImport.h"
#include "CustomerStore.h"
#include "ErrorDialog.h"
#include "LedgerStore.h"
#include "MainWindow.h"
#include "Progress.h"
#include "ReportPrinter.h"
#include "SortingProxyModel.h"
#include "TextLengthLimit.h"
#include "ColumnLengths.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScroller>
#include <QSettings>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QVariant>

namespace {

// Null stands for the time before main has stored the window in the context, so the caller's own
// widget serves as the parent then.
QWidget* customersMainWindow(QWidget* fallback)
{
    MainWindow* window = CAppContext::instance()->mainWindow;
    return window ? static_cast<QWidget*>(window) : fallback;
}

// Called last in the add and update guards, with the same four fields the constructor binds to
// their columns. The discount is not among them because it is checked as a number by
// IsValidDiscount.
bool customerTextsFit(QWidget* parent, Ui::ManageCustomers* ui)
{
    return TextLengthLimit::fits(parent, {{ui->lineEditName, ManageCustomers::tr("Name")},
                                          {ui->textEditAddress, ManageCustomers::tr("Address")},
                                          {ui->lineEditEmail, ManageCustomers::tr("Email")},
                                          {ui->lineEditContact, ManageCustomers::tr("Contact")}});
}

}

// The order matters here: the model chain is set on the view before its selection model is
// connected, and the first reload comes before the choice of sorting. The permission is read once,
// so a dialog already open keeps the rights it started with.
ManageCustomers::ManageCustomers(QWidget* parent, bool selectMode)
    : CorvaloDialog(parent)
    , ui(new Ui::ManageCustomers)
    , selectMode(selectMode)
    , mayEdit(CAppContext::instance()->hasPermission(9))
{
    ui->setupUi(this);
    // Each text field is tied to its own column of tbl_7 before any customer text is put into it.
    ColumnLengths::bind(ui->lineEditName, "tbl_7", "NAME");
    ColumnLengths::bind(ui->textEditAddress, "tbl_7", "ADDRESS");
    ColumnLengths::bind(ui->lineEditEmail, "tbl_7", "EMAIL");
    ColumnLengths::bind(ui->lineEditContact, "tbl_7", "CONTACT_NUMBER");
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Lets the form and the table be scrolled by dragging with the left mouse button, as on a
    // touch screen. The gesture is grabbed on the viewports because they are the widgets that
    // receive the mouse events.
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableView->viewport(), QScroller::LeftMouseButtonGesture);
    if (selectMode) {
        ui->label_message->setText(tr("DOUBLE CLICK ON A ROW OR USE SELECT BUTTON TO SELECT"));
    } else {
        ui->pushSelect->hide();
    }

    model = new CheckedQueryModel(this);
    proxy = new SortingProxyModel(this);
    // Rows are put back into the chosen order whenever the source model changes, so a reload after
    // an edit or a new filter keeps the sorting.
    proxy->setDynamicSortFilter(true);
    proxy->setSourceModel(model);
    ui->tableView->setModel(proxy);
    ui->tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableView->horizontalHeader()->setDefaultSectionSize(150);
    ui->tableView->horizontalHeader()->setMinimumSectionSize(27);

    ui->lineEditName->setFocus();
    // This must follow setModel, which gives the view a new selection model; a connection made
    // earlier would watch the old one.
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ManageCustomers::OnCustomerSelected);
    connect(ui->tableView, &QTableView::doubleClicked, this, &ManageCustomers::OnRowDoubleClicked);
    connect(ui->pushButtonDelete, &QPushButton::clicked, this, &ManageCustomers::OnPushButtonDeleteClicked);
    connect(ui->pushButtonUpdate, &QPushButton::clicked, this, &ManageCustomers::OnPushButtonUpdateClicked);

    resize(800, 650);
    reload();

    // The rows are counted for database type 2 alone; other types take 0 and so sort from the
    // start. With 999 customers sorting is on and the checkbox is hidden, with 1000 sorting is off
    // until the user ticks the box.
    const qlonglong rows = CAppContext::instance()->databaseType == 2 ? CustomerStore::count() : 0;
    if (rows > 999) {
        ui->checkEnableSorting->show();
        ui->tableView->setSortingEnabled(false);
    } else {
        ui->checkEnableSorting->hide();
        // The column is set before sorting is switched on, because setSortingEnabled sorts at once
        // by the header's current indicator. The list so starts in ascending order of customer ID.
        ui->tableView->sortByColumn(0, Qt::AscendingOrder);
        ui->tableView->setSortingEnabled(true);
    }

    ui->pushSelect->setDefault(true);
    ui->pushButtonAdd->setDefault(false);
    // Without this the add button would become the dialog's default as soon as it got the focus,
    // and Enter would go to it instead of Select.
    ui->pushButtonAdd->setAutoDefault(false);
    // Editing customers needs their module, in the picker too.
    for (QPushButton* button : {ui->pushButtonAdd, ui->pushButtonUpdate, ui->pushButtonDelete, ui->pushImport,
                                ui->pushGenCustomerCard}) {
        // Buttons are only ever disabled here, never enabled, so the state from the form stands
        // for users who may edit.
        if (!mayEdit) {
            button->setEnabled(false);
        }
    }
}

ManageCustomers::~ManageCustomers()
{
    delete ui;
}

// Used after every write, after an import and on each filter change, so the filter in force is
// kept. Only a lost server is reported here; another load error leaves the list as the model has
// it, without a message.
void ManageCustomers::reload()
{
    CustomerStore::load(model, ui->lineEditFilter->text());
    if (model->lastError().isValid() && CDBManager::instance()->serverLost(model->lastError())) {
        // An empty list is not shown as if there were no customers.
        QMessageBox::warning(customersMainWindow(this), tr("Error"), CDBManager::unreachableText());
    }
    // The order follows the columns of the loaded query, which the other methods also read by
    // position: 0 is the ID, 5 the discount. The titles are set after the load because the model
    // accepts header text only for columns it has.
    const char* titles[] = {"Customer ID", "Name", "Address", "Email", "Contact Number", "Discount Rate"};
    for (int c = 0; c < 6; ++c) {
        model->setHeaderData(c, Qt::Horizontal, tr(titles[c]));
    }
    ui->tableView->resizeColumnsToContents();
    ui->tableView->show();
}

void ManageCustomers::clearFields()
{
    TextLengthLimit::setText(ui->lineEditName, QString());
    TextLengthLimit::setText(ui->textEditAddress, QString());
    TextLengthLimit::setText(ui->lineEditEmail, QString());
    TextLengthLimit::setText(ui->lineEditContact, QString());
    ui->line_discount->clear();
}

// Gives the model's row behind the table's current one and returns false, leaving the record
// untouched, when no row is current. The view's row numbers are the proxy's: if sorting by name
// shows source row 4 at the top, the view says 0 and mapToSource gives back 4. Reading the model
// with the view's number would fetch, and then update or delete, another customer.
bool ManageCustomers::currentRecord(QSqlRecord* record) const
{
    const QModelIndex index = proxy->mapToSource(ui->tableView->currentIndex());
    if (!index.isValid()) {
        return false;
    }
    *record = model->record(index.row());
    return true;
}

// Reads the fields and not the table, which works because both ways of choosing refill the fields
// from the row just before closing. The caller should preset its variables, since they stay as
// they were after a dialog closed without a choice.
void ManageCustomers::selectedCustomer(QString* id, QString* name, QString* address, QString* email, QString* contact,
                                       float* discount) const
{
    if (!chosen) {
        return;
    }
    *id = rememberedId;
    *name = ui->lineEditName->text();
    *address = ui->textEditAddress->toPlainText();
    *email = ui->lineEditEmail->text();
    *contact = ui->lineEditContact->text();
    *discount = CAppContext::instance()->locale->toFloat(ui->line_discount->text());
}

// Runs on every change of the current row and again when a row is chosen in the picker. Anything
// typed into the fields but not saved is replaced by the row's values.
void ManageCustomers::OnCustomerSelected()
{
    QSqlRecord record;
    if (!currentRecord(&record)) {
        return;
    }
    rememberedId = record.value(0).toString();
    TextLengthLimit::setText(ui->lineEditName, record.value(1).toString());
    TextLengthLimit::setText(ui->textEditAddress, record.value(2).toString());
    TextLengthLimit::setText(ui->lineEditEmail, record.value(3).toString());
    TextLengthLimit::setText(ui->lineEditContact, record.value(4).toString());
    // The discount is written in the user's locale because IsValidDiscount and the saving code
    // parse it with the same one. A stored 7.5 becomes 7.50, or 7,50 where the comma is the
    // decimal sign, and both read back as 7.5.
    ui->line_discount->setText(CAppContext::instance()->locale->toString(record.value(5).toDouble(), 'f', 2));
    // Without this test, selecting a row would undo the constructor's disabling of the two
    // buttons.
    if (mayEdit) {
        ui->pushButtonUpdate->setEnabled(true);
        ui->pushButtonDelete->setEnabled(true);
    }
}

void ManageCustomers::OnRowDoubleClicked(const QModelIndex&)
{
    if (!selectMode) {
        return;
    }
    // The row may already have been current, in which case no change signal came and the fields
    // may hold typed text. Filling them again makes the result the stored customer.
    OnCustomerSelected();
    chosen = true;
    close();
}

void ManageCustomers::on_pushSelect_clicked()
{
    // Select can be pressed with no row current, unlike a double click, so this is tested before
    // chosen is set. The dialog stays open then.
    if (!proxy->mapToSource(ui->tableView->currentIndex()).isValid()) {
        QMessageBox::information(this, tr("TIP"), tr("Please select the customer first from above table by clicking on a row."));
        return;
    }
    OnCustomerSelected();
    chosen = true;
    close();
}

// Only spaces are removed before the test: a name of three spaces counts as empty, one with a tab
// does not. Add and update then stop without a message.
bool ManageCustomers::IsEmptyText()
{
    return ui->lineEditName->text().remove(QLatin1Char(' ')).isEmpty();
}

// Besides checking, this may change the field: an empty discount is turned into 0, so that the
// callers can parse the text afterwards without a case of their own. On a refusal it shows the
// reason and puts the cursor back into the field.
bool ManageCustomers::IsValidDiscount()
{
    if (ui->line_discount->text().isEmpty()) {
        ui->line_discount->setText(QStringLiteral("0"));
        return true;
    }
    const QLocale& locale = *CAppContext::instance()->locale;
    bool number = false;
    const double value = locale.toDouble(ui->line_discount->text(), &number);
    // The parse result goes in with the value, so text that is no number is told apart from a real
    // 0. The upper limit and its exceptions are decided in CustomerDiscount.
    switch (CustomerDiscount::check(value, number)) {
    case CustomerDiscount::Verdict::Valid:
        return true;
    case CustomerDiscount::Verdict::AboveMaximum:
        QMessageBox::warning(this, tr("Error"),
                             tr("You are not allowed to enter more than %1% discount. ADMINISTRATOR user can change this "
                                "limit from Settings module, or assign unlimited discount permission.")
                                 .arg(locale.toString(CustomerDiscount::maximum(), 'f', 2)));
        break;
    default:
        QMessageBox::warning(this, tr("Error"),
                             tr("Discount is invalid. Please enter numeric 0 to 99%199 (%) discount value.")
                                 .arg(locale.decimalPoint()));
        break;
    }
    ui->line_discount->setFocus();
    return false;
}

void ManageCustomers::on_pushButtonAdd_clicked()
{
    // The permission is tested again because Enter in the name, email or contact field leads here
    // even while the button is disabled. The tests run left to right and stop at the first
    // failure, so the user sees one message at most, and the discount is known to parse before it
    // is read below.
    if (!mayEdit || IsEmptyText() || !IsValidDiscount() || !customerTextsFit(this, ui)) {
        return;
    }
    CustomerStore::Customer customer;
    customer.name = ui->lineEditName->text();
    customer.address = ui->textEditAddress->toPlainText();
    customer.email = ui->lineEditEmail->text();
    customer.contact = ui->lineEditContact->text();
    customer.discount = CAppContext::instance()->locale->toFloat(ui->line_discount->text());
    // A failed save returns before the fields are cleared, so the user can try again without
    // typing the customer anew.
    if (!CustomerStore::add(customer)) {
        QMessageBox::warning(this, tr("Error"),
                             CDBManager::instance()->failureText(tr("The customer could not be saved."), QSqlError()));
        return;
    }
    reload();
    clearFields();
}

void ManageCustomers::on_lineEditName_returnPressed()
{
    on_pushButtonAdd_clicked();
}

void ManageCustomers::on_lineEditEmail_returnPressed()
{
    on_pushButtonAdd_clicked();
}

void ManageCustomers::on_lineEditContact_returnPressed()
{
    on_pushButtonAdd_clicked();
}

// Saves the fields over the current row, whose ID comes from the record and not from anything
// typed. With no current row nothing is written.
void ManageCustomers::OnPushButtonUpdateClicked()
{
    if (!mayEdit || IsEmptyText() || !IsValidDiscount() || !customerTextsFit(this, ui)) {
        return;
    }
    QSqlRecord record;
    if (currentRecord(&record)) {
        CustomerStore::Customer customer;
        customer.id = record.value(0);
        customer.name = ui->lineEditName->text();
        customer.address = ui->textEditAddress->toPlainText();
        customer.email = ui->lineEditEmail->text();
        customer.contact = ui->lineEditContact->text();
        customer.discount = CAppContext::instance()->locale->toFloat(ui->line_discount->text());
        const CustomerStore::Write written = CustomerStore::update(customer);
        // Missing means that the row is gone, so the stale list is loaded again and the fields are
        // emptied. The other failures below keep the typed values, as a second attempt may
        // succeed.
        if (written == CustomerStore::Write::Missing) {
            QMessageBox::warning(this, tr("Error"),
                                 tr("This customer was removed on another terminal. Nothing was saved."));
            reload();
            clearFields();
            return;
        }
        if (written != CustomerStore::Write::Done) {
            QMessageBox::warning(this, tr("Error"),
                             CDBManager::instance()->failureText(tr("The customer could not be saved."), QSqlError()));
            return;
        }
        reload();
        clearFields();
    }
    ui->tableView->resizeColumnsToContents();
}

// A customer with sales is refused, and the count is asked for at the moment of deletion, not
// taken from the list.
void ManageCustomers::OnPushButtonDeleteClicked()
{
    QSqlRecord record;
    if (!mayEdit || !currentRecord(&record)) {
        return;
    }
    const qlonglong id = record.value(0).toLongLong();
    const qlonglong sales = CustomerStore::salesCount(id);
    if (sales > 0) {
        QMessageBox::warning(this, tr("Error"),
                             tr("Can not delete this customer as sales records exist against this customer. First delete "
                                "the sales records under sales management, and then you will be able to delete this "
                                "customer."));
        return;
    }
    // A negative count is treated as a failed query, not as no sales. With 3 the refusal above
    // applies, with 0 the deletion runs, and with -1 the test ends before deleteCustomer is
    // called.
    if (sales < 0 || !LedgerStore::deleteCustomer(id)) {
        QMessageBox::warning(this, tr("Error"),
                             CDBManager::instance()->failureText(tr("The customer could not be deleted."), QSqlError()));
        return;
    }
    reload();
    clearFields();
}

// Every typed or removed character runs the query again.
void ManageCustomers::on_lineEditFilter_textChanged(const QString&)
{
    reload();
}

void ManageCustomers::on_pushFilter_clicked()
{
    reload();
}

// Reached from the checkbox that is shown for long lists. Unticking stops header clicks from
// sorting but leaves the rows in their present order.
void ManageCustomers::on_checkEnableSorting_toggled(bool checked)
{
    if (checked) {
        ui->tableView->sortByColumn(0, Qt::AscendingOrder);
        ui->tableView->setSortingEnabled(true);
    } else {
        ui->tableView->setSortingEnabled(false);
    }
}

void ManageCustomers::on_pushExport_clicked()
{
    CAppContext::instance()->exportTableToCsv(tr("Customers"), ui->tableView, this);
}

// The report is made from the table view, so it follows the filter and order on screen.
void ManageCustomers::print(bool toPdf)
{
    ReportPrinter printer(this);
    printer.printTable(tr("CUSTOMERS REPORT"), ui->tableView, true, toPdf, QString(), QString());
}

void ManageCustomers::on_pushPrint_clicked()
{
    print(false);
}

void ManageCustomers::on_pushSaveAsPDF_clicked()
{
    print(true);
}

// Import works in two halves: this one asks for the file and shows the progress window, and
// ImportCustomerData does the work inside that window's event loop.
void ManageCustomers::on_pushImport_clicked()
{
    if (!mayEdit) {
        return;
    }
    {
        ErrorDialog tip(QStringLiteral("err_msg_36"), tr("Customers Import"),
                        tr("<p>In the next step you will asked to provide the CSV file containing customer data. This "
                           "file should be exactly in the same format as generated by the Export function of customers "
                           "data. You can use this file to update existing customer data, or add new customers to the "
                           "system.<p> <p><b>Import Template:</b> You can generate import template by first exporting "
                           "customer data to CSV file. Same format will be used for importing customer data.</p> "),
                        customersMainWindow(this), false, true);
        tip.exec();
    }
    const QString path = CsvFile::chooseImportFile(this);
    if (path.isEmpty()) {
        return;
    }
    importPath = path;
    // The timer has to be started before exec, which does not return until the progress window
    // closes. It fires within exec's own event loop, 10 ms later, when the window can already be
    // on screen.
    QTimer::singleShot(10, this, &ManageCustomers::ImportCustomerData);
    progress = new Progress(customersMainWindow(this), tr("Import operation started. Please wait...   "), false);
    progress->setModal(true);
    progress->exec();
    // By now ImportCustomerData, when it ran inside exec, has returned, so nothing still uses the
    // window. The null tells a later call that there is none.
    delete progress;
    progress = nullptr;
}

// Runs on the interface thread from the timer; importPath must be set beforehand. Closing the
// progress window lets the exec in on_pushImport_clicked return, but only once this method, with
// its message box and reload, has finished.
void ManageCustomers::ImportCustomerData()
{
    QFile file(importPath);
    CustomerImport::Summary summary;
    if (file.open(QIODevice::ReadOnly)) {
        QTextStream stream(&file);
        // The encoding is set before the first read, since otherwise names with accents would be
        // decoded with the system's own encoding.
        stream.setCodec("UTF-8");
        summary = CustomerImport::run(stream, [this](const QString& text) {
            if (progress) {
                progress->setText(text);
            }
        });
    }
    if (progress) {
        progress->close();
    }
    QMessageBox::information(customersMainWindow(this), tr("Import/Update"), CustomerImport::report(summary));
    reload();
}

void ManageCustomers::on_pushGenCustomerCard_clicked()
{
    if (!mayEdit) {
        return;
    }
    // The ID is the one OnCustomerSelected stored last, so a row must have been selected at least
    // once in this dialog.
    if (rememberedId.isEmpty()) {
        QMessageBox::information(this, tr("Error"), tr("No customer selected. Please select a customer by clicking on the row"));
        return;
    }
    BarcodeSettings card(customersMainWindow(this), nullptr, nullptr, false);
    card.setupCustomerCard(rememberedId, ui->lineEditName->text());
    card.setModal(true);
    card.exec();
}

void ManageCustomers::on_pushButtonClose_clicked()
{
    close();
}
