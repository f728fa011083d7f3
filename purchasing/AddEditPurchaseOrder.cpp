/*
 * Edits one purchase order: its vendor, dates, status, tax choice, shipping details, item lines
 * and payments. The widgets hold the working copy. storeOrder gathers them into one row and
 * inserts or updates it, while orderState carries the status and stamp last known from the
 * database, so a write can tell that another terminal changed the order. Item dialogs share that
 * same orderState. Many handlers also run when code fills a field, so the order in which fields
 * are set matters, and modified and statusText keep loading apart from real edits.
 */
#include "AddEditPurchaseOrder.h"

#include "LogCategories.h"
#include "ui_AddEditPurchaseOrder.h"

#include "AddEditExpenseDialog.h"
#include "AddEditPOItemDialog.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedTableModel.h"
#include "CheckedQueryModel.h"
#include "DialogRegistry.h"
#include "ErrorDialog.h"
#include "InventoryManagement.h"
#include "MainWindow.h"
#include "ManageVendors.h"
#include "POPayDialog.h"
#include "ProductPicture.h"
#include "PurchaseItemsModel.h"
#include "PurchaseList.h"
#include "PurchaseOrderDocument.h"
#include "PurchaseOrderStore.h"
#include "PurchaseOrderTexts.h"
#include "PurchaseTotals.h"
#include "ReportParameterDialog.h"
#include "StatusLine.h"
#include "TextLengthLimit.h"
#include "ui_AddEditPOItemDialog.h"

#include <QColor>
#include <QRgb>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QLocale>
#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <initializer_list>

namespace {

// A status word's colour: as a style sheet names it, and as a value.
struct StatusColour
{
    // Both fields must name the same colour: rgb(97,173,226) is 0x61ade2, since 0x61 is 97, 0xad
    // is 173 and 0xe2 is 226.
    const char* css;
    QRgb rgb;
};

// Indexed by the status number that is stored with the order: 0 is DRAFT, 1 SENT, 2 PARTIALLY
// RECEIVED, 3 RECEIVED, 4 CLOSED. The order must match the words in loadPurchaseOrder, and a new
// status also needs the bound in on_comboStatus_currentIndexChanged raised.
const StatusColour ORDER_STATUS_COLOURS[] = {
    {"red", 0xff0000}, {"blue", 0x0000ff}, {"rgb(97,173,226)", 0x61ade2}, {"green", 0x008000}, {"black", 0x000000}};
// Indexed by the stored payment status: 0 is not paid, 1 partially paid, 2 paid.
const StatusColour PAYMENT_STATUS_COLOURS[] = {{"red", 0xff0000}, {"rgb(97,173,226)", 0x61ade2}, {"green", 0x008000}};

// Colours the combo box itself for its current choice; the entries of the opened list get their
// colours from addColouredItem instead.
QString comboStyle(const StatusColour& colour)
{
    return QStringLiteral("QComboBox { background-color: %1; color:white }").arg(QLatin1String(colour.css));
}

void addColouredItem(QComboBox* combo, const QString& text, const StatusColour& colour)
{
    combo->addItem(text);
    // addItem appends, so the new entry is the last one.
    const int index = combo->count() - 1;
    // QColor built from a QRgb ignores the alpha byte, so values such as 0xff0000 come out opaque.
    combo->setItemData(index, QColor(colour.rgb), Qt::BackgroundRole);
    combo->setItemData(index, QColor(Qt::white), Qt::ForegroundRole);
}

// Stored time stamps: text "yyyy-MM-dd hh:mm:ss", or a server's date-time.
QDateTime storedDateTime(const QVariant& value)
{
    // A driver may hand over a real date-time instead of text, and then nothing needs parsing.
    if (value.type() == QVariant::DateTime) {
        return value.toDateTime();
    }
    const QString text = value.toString().trimmed();
    QDateTime stamp = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!stamp.isValid()) {
        stamp = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    }
    if (!stamp.isValid()) {
        // Last attempt. Text that fits none of the three forms gives an invalid stamp, so a caller
        // that shows the result has to check isValid first.
        stamp = QDateTime::fromString(text, Qt::ISODate);
    }
    return stamp;
}

// Writes whole seconds in the form storedDateTime tries first, so a stamp written here reads back
// the same apart from its milliseconds.
QString storedStamp(const QDateTime& stamp)
{
    return stamp.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}

// A null row opens a new, unsaved order; otherwise row is the entry picked from the order list,
// used mainly for its id. setupUi connects the on_... slots by name, so those handlers are live
// from then on and run while loadPurchaseOrder fills the widgets.
AddEditPurchaseOrder::AddEditPurchaseOrder(QWidget* parent, QSqlRecord* row)
    : CorvaloDialog(parent), locale(*CAppContext::instance()->locale), ui(new Ui::AddEditPurchaseOrder)
{
    ui->setupUi(this);
    statusLine = new StatusLine(ui->labelStatus);
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableView->viewport(), QScroller::LeftMouseButtonGesture);
    PurchaseOrderTexts::bind(*ui);
    statusText.clear();

    QSettings* settings = appSettings();
    taxEnabled = settings->value(QStringLiteral("enable_tax"), true).toBool();
    taxName = settings->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Sales Tax")).toString();
    decimals = settings->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();
    imagesFolder = settings->value(QStringLiteral("IMAGES_FOLDER"), QString()).toString();
    companyName = settings->value(QStringLiteral("REPORT_COMPANY_NAME"), QStringLiteral("My Company")).toString();
    companyAddress = settings->value(QStringLiteral("REPORT_COMPANY_ADDRESS"),
                                     QStringLiteral("Street Line \nPost Code\nCity Name")).toString();
    companyPhone = settings->value(QStringLiteral("REPORT_PHONE_NUMBER"), QStringLiteral("Ph: 111-222-333")).toString();
    additionalLine1 = settings->value(QStringLiteral("additional_line_1"), QString()).toString();
    additionalLine2 = settings->value(QStringLiteral("additional_line_2"), QString()).toString();
    printCompanyInfo = settings->value(QStringLiteral("printCompanyInfoLarge"), true).toBool();
    printCompanyLogo = settings->value(QStringLiteral("printCompanyLogoLarge"), true).toBool();
    // QImage is no QObject and gets no parent, so the destructor deletes it.
    logoImage = new QImage(settings->value(QStringLiteral("REPORT_COMPANY_LOGO"),
                                           QStringLiteral(":/resources/images/logos/sample_logo.png")).toString());
    logoSize = settings->value(QStringLiteral("logoSizeLarge"), 20).toInt();
    currencySymbol = settings->value(QStringLiteral("CURRENCY_SYMBOL"), QStringLiteral("$")).toString();

    CAppContext* context = CAppContext::instance();
    ui->dateSent->setDisplayFormat(context->dateFormat());
    ui->dateDeliver->setDisplayFormat(context->dateFormat());
    ui->dateTimePOTimeStamp->setDisplayFormat(stampFormat());
    ui->dateTimePOTimeStamp->setDateTime(QDateTime::currentDateTime());
    ui->labelSalesTax->setText(taxName);
    // Deleting and editing need a line; OnItemSelected enables both buttons once one is selected.
    ui->pushDeleteItem->setEnabled(false);
    ui->pushEditItem->setEnabled(false);

    // The report is looked up by name at run time, so the button works only when a dialog is
    // registered under it. on_pushButton_clicked tests the same name again.
    ui->pushButton->setEnabled(DialogRegistry::instance().isRegistered(QStringLiteral("stock_level_report")));

    connect(ui->tableView, &QAbstractItemView::clicked, this, &AddEditPurchaseOrder::OnItemSelected);

    if (!taxEnabled) {
        ui->labelSubTotal->hide();
        ui->lineSubTotal->hide();
        ui->labelSalesTax->hide();
        ui->lineTax->hide();
        ui->comboBoxTaxStatus->hide();
    }

    // Must come before the next connect: the view gets its selection model together with the item
    // model, which loadPurchaseOrder sets.
    loadPurchaseOrder(row);
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &AddEditPurchaseOrder::on_RowChanged);

    CorvaloDialog::showMaximized = true;
    // Setting the index a tab widget already has emits nothing. Going to 1 and back to 0 makes
    // on_tabWidget_currentChanged run for certain, so the shipping and vendor groups start hidden.
    ui->tabWidget->setCurrentIndex(1);
    ui->tabWidget->setCurrentIndex(0);

    // Filling the fields ran their change handlers, which set this flag. Without the reset,
    // closing an untouched order would ask about saving.
    modified = false;
    connect(ui->tableView, &QAbstractItemView::doubleClicked, this, &AddEditPurchaseOrder::OnRowDoubleClicked);
    // Shown by the event loop half a second later, so the constructor does not block in a modal
    // box. With this dialog as context, the call is dropped if the dialog has gone by then.
    QTimer::singleShot(500, this, &AddEditPurchaseOrder::ShowMessage);
}

AddEditPurchaseOrder::~AddEditPurchaseOrder()
{
    delete ui;
    delete logoImage;
}

QString AddEditPurchaseOrder::stampFormat() const
{
    CAppContext* context = CAppContext::instance();
    return context->dateFormat() + QLatin1Char(' ') + context->timeFormat();
}

// Reads a number as the locale writes it and gives 0 for empty or half-typed text. It undoes
// printAmount: with two decimals in a US English locale 1234.5 prints as 1,234.50 and reads back
// as 1234.5. Amounts therefore reach the database with the decimals shown, not with full
// precision.
double AddEditPurchaseOrder::amountOf(const QString& text) const
{
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    return ok ? value : 0.0;
}

QString AddEditPurchaseOrder::printAmount(double value) const
{
    return locale.toString(value, 'f', decimals);
}

// Changes only the field on screen. storeOrder stamps the row with its own current time;
// on_pushUpdateTimestamp_clicked is where the field's value itself is written.
void AddEditPurchaseOrder::stampNow()
{
    ui->dateTimePOTimeStamp->setDateTime(QDateTime::currentDateTime());
}

// Fills the lists first, then the fields, then the item table. The change handlers run during
// this, so several assignments below rely on their order. For a stored order the values come from
// a fresh read through storedOrder, not from the listed row, unless that read fails.
void AddEditPurchaseOrder::loadPurchaseOrder(QSqlRecord* row)
{
    const QStringList statusWords = {tr("DRAFT"), tr("SENT"), tr("PARTIALLY RECEIVED"), tr("RECEIVED"), tr("CLOSED")};
    for (int i = 0; i < statusWords.size(); ++i) {
        // The first entry added becomes the current one, which calls the status handler with DRAFT
        // while statusText is still empty. The handler takes that as loading and saves nothing.
        addColouredItem(ui->comboStatus, statusWords.at(i), ORDER_STATUS_COLOURS[i]);
    }
    const QStringList paymentWords = {tr("NOT PAID"), tr("PARTIALLY PAID"), tr("PAID")};
    for (int i = 0; i < paymentWords.size(); ++i) {
        addColouredItem(ui->comboPaymentStatus, paymentWords.at(i), PAYMENT_STATUS_COLOURS[i]);
    }
    ui->comboPaymentStatus->setCurrentIndex(0);
    ui->comboBoxTaxStatus->addItem(tr("DISABLE %1 FOR PO ITEMS").arg(taxName));
    ui->comboBoxTaxStatus->addItem(tr("ENABLE %1 FOR PO ITEMS").arg(taxName));

    CAppContext* context = CAppContext::instance();
    vendorModel = new CheckedTableModel(this, *CDBManager::instance()->inventoryDatabase());
    vendorModel->setTable(QStringLiteral("tbl_4"));
    const int nameColumn = vendorModel->fieldIndex(QStringLiteral("NAME"));
    if (context->databaseType == 1) {
        // The model puts the filter text after WHERE, so 1=1 keeps every row and the ORDER BY is
        // carried along behind it. This gives a sort that ignores case, which setSort can not ask
        // for.
        vendorModel->setFilter(QStringLiteral("1=1 ORDER BY NAME COLLATE NOCASE ASC"));
    } else {
        vendorModel->setSort(nameColumn, Qt::AscendingOrder);
    }
    vendorModel->select();
    // A query model may load its rows in batches. vendorRow and findText see loaded rows only, so
    // a vendor further down would seem to be missing.
    while (vendorModel->canFetchMore()) {
        vendorModel->fetchMore();
    }
    ui->comboVendors->setModel(vendorModel);
    ui->comboVendors->setModelColumn(nameColumn);
    StaleLists::onUse(ui->comboVendors, vendorModel, [this] {
        if (!vendorModel->isStale()) {
            return;
        }
        // The order's vendor stays chosen, without running the change handler.
        const QSignalBlocker blocker(ui->comboVendors);
        vendorModel->refreshIfStale();
        // When the vendor has been deleted vendorRow gives -1 and the combo shows no choice, while
        // vendorId keeps the order's old value.
        ui->comboVendors->setCurrentIndex(vendorRow(vendorId.isEmpty() ? -1 : vendorId.toLongLong()));
    });

    itemQuery = PurchaseOrderStore::itemQuery(context->databaseType);

    if (row) {
        orderId = row->value(0).toString();
        const QSqlRecord order = storedOrder(*row);
        ui->linePoNumber->setText(orderId);
        qlonglong storedVendor = -1;
        // The id is preferred because names can repeat; if it can not be read, -1 makes
        // selectVendor go by the listed name.
        if (PurchaseOrderStore::vendorOf(orderId.toLongLong(), &storedVendor)) {
            selectVendor(storedVendor, order.value(1).toString());
        } else {
            selectVendor(-1, order.value(1).toString());
        }
        // Columns are taken by position from here on, and storedOrder may return either the row
        // just read or the listed one. Both must keep the same column order.
        const int status = order.value(2).toInt();
        // Set before the combo moves, because the text handler compares the new text with it.
        // Otherwise merely opening a SENT order would look like a change to SENT, start the
        // expense step and save.
        statusText = ui->comboStatus->itemText(status);
        ui->comboStatus->setCurrentIndex(status);
        if (status == 4) {
            setViewMode();
        }
        ui->dateSent->setDate(QDate::fromString(order.value(3).toString(), context->dateFormat()));
        ui->dateDeliver->setDate(QDate::fromString(order.value(4).toString(), context->dateFormat()));
        ui->lineSubTotal->setText(printAmount(order.value(6).toDouble()));
        ui->lineTax->setText(printAmount(order.value(7).toDouble()));
        // Has to be in place before the paid amount is set further down, since that handler works
        // out the amount due from this field.
        ui->lineTotal->setText(printAmount(order.value(8).toDouble()));
        TextLengthLimit::setText(ui->textEditNotes, order.value(9).toString());
        // The item model does not exist yet at this point, so the tax handler only shows or hides
        // the tax rows and notes the index. Creating the model earlier would make loading convert
        // and save the order.
        ui->comboBoxTaxStatus->setCurrentIndex(order.value(10).toInt());
        // Ticking the box fills the shipping fields from the company settings. The stored texts
        // are set afterwards so that they win.
        ui->checkBoxShipToCompanyAddress->setChecked(order.value(11).toInt() != 0);
        TextLengthLimit::setText(ui->lineEditShippingName, order.value(12).toString());
        TextLengthLimit::setText(ui->textEditShippingAddress, order.value(13).toString());
        TextLengthLimit::setText(ui->lineEditShippingContact, order.value(14).toString());
        TextLengthLimit::setText(ui->lineEditShipVia, order.value(15).toString());
        ui->comboPaymentStatus->setCurrentIndex(order.value(16).toInt());
        ui->line_paid_amount->setText(printAmount(order.value(17).toDouble()));
        // Comes last because the status and payment handlers have put the current time into the
        // field while loading. An unreadable stamp leaves that time standing.
        const QDateTime stamp = storedDateTime(order.value(QStringLiteral("LAST_MODIFIED")));
        if (stamp.isValid()) {
            ui->dateTimePOTimeStamp->setDateTime(stamp);
        }
    } else {
        ui->comboBoxTaxStatus->setCurrentIndex(0);
        // A new order starts with the vendor called NONE where the list has one; otherwise the
        // combo keeps the choice it got with its model.
        const int none = ui->comboVendors->findText(tr("NONE"));
        if (none >= 0) {
            ui->comboVendors->setCurrentIndex(none);
        }
        ui->dateSent->setDate(QDate::currentDate());
        ui->dateDeliver->setDate(QDate::currentDate());
    }

    itemsModel = new PurchaseItemsModel(this);
    ui->tableView->setModel(itemsModel);
    StaleLists::onUse(ui->tableView, itemsModel, [this] {
        if (itemsModel->isStale()) {
            reloadItems();
        }
    });
    ui->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableView->setAlternatingRowColors(true);
    ui->tableView->horizontalHeader()->setProperty("autoScroll", true);
    reloadItems();

    // The choice now in force, to which a failed tax switch goes back.
    taxIndex = ui->comboBoxTaxStatus->currentIndex();
    if (taxIndex == 0) {
        ui->lineSubTotal->hide();
        ui->labelSubTotal->hide();
        ui->lineTax->hide();
        ui->labelSalesTax->hide();
    }
}

// Reads the order again, as the listed row may be out of date, and fills orderState, against which
// later writes are claimed. If the order is gone or can not be read, the dialog turns read only
// and shows the listed values. If it differs from the list, the stored values are shown with a
// message.
QSqlRecord AddEditPurchaseOrder::storedOrder(const QSqlRecord& listed)
{
    QSqlRecord stored;
    const PurchaseList::Read read = PurchaseList::readOrder(orderId.toLongLong(), &stored);
    if (read != PurchaseList::Read::Found) {
        setViewMode();
        showStatus(read == PurchaseList::Read::Missing
                       ? tr("This purchase order was removed on another terminal.")
                       : tr("Error occurred while reading purchase order. It is shown as listed and can not be changed."),
                   0);
        return listed;
    }
    orderState.status = stored.value(QStringLiteral("STATUS")).toInt();
    orderState.stamp = stored.value(QStringLiteral("LAST_MODIFIED"));
    // indexOf gives -1 for a column the list does not carry; that comparison is then left out.
    const int listedStatus = listed.indexOf(QStringLiteral("STATUS"));
    const int listedStamp = listed.indexOf(QStringLiteral("LAST_MODIFIED"));
    if ((listedStatus >= 0 && listed.value(listedStatus).toInt() != orderState.status)
        || (listedStamp >= 0 && storedDateTime(listed.value(listedStamp)) != storedDateTime(orderState.stamp))) {
        showStatus(orderState.status == 4 ? tr("This purchase order was closed on another terminal.")
                                          : tr("This purchase order was changed on another terminal. It is shown as "
                                               "stored now."),
                   0);
    }
    return stored;
}

// Finds the combo row of a vendor id by walking the loaded rows. Gives -1 for a negative id, which
// stands for no vendor here, and for an id no longer in the list; setCurrentIndex takes -1 as no
// choice.
int AddEditPurchaseOrder::vendorRow(qlonglong id) const
{
    const int idColumn = vendorModel->fieldIndex(QStringLiteral("ID"));
    if (id >= 0) {
        for (int row = 0; row < vendorModel->rowCount(); ++row) {
            if (vendorModel->index(row, idColumn).data().toLongLong() == id) {
                return row;
            }
        }
    }
    return -1;
}

void AddEditPurchaseOrder::selectVendor(qlonglong id, const QString& name)
{
    if (const int row = vendorRow(id); row >= 0) {
        ui->comboVendors->setCurrentIndex(row);
        return;
    }
    // Among vendors with the same name this picks the first. If the name is unknown too, the
    // current choice stays.
    const int byName = ui->comboVendors->findText(name);
    if (byName >= 0) {
        ui->comboVendors->setCurrentIndex(byName);
    }
}

// A title's place in the list is its column in the item query, so the two must change together.
// updateTotals relies on the same places: 2 is the product code, 4 the ordered quantity and 6 the
// unit price. The price title follows the tax choice, so it has to be set again after a switch.
void AddEditPurchaseOrder::setItemHeaders()
{
    const QStringList headers = {QString(),
                                 QString(),
                                 tr("Product Code"),
                                 tr("Name"),
                                 tr("Ordered Quantity"),
                                 tr("Total Received"),
                                 ui->comboBoxTaxStatus->currentIndex() == 1 ? tr("Unit Price with %1").arg(taxName)
                                                                            : tr("Unit Price"),
                                 tr("Line Total"),
                                 tr("Sale Price"),
                                 tr("Batch Number"),
                                 tr("Expiry Date"),
                                 tr("Storage Location"),
                                 tr("Unit Name"),
                                 QString(),
                                 tr("Stock ID / Barcode"),
                                 QString(),
                                 QString(),
                                 QString(),
                                 QString(),
                                 tr("Wholesale Price")};
    for (int column = 0; column < headers.size(); ++column) {
        // An empty title leaves the model's own header in place; those columns are hidden by
        // reloadItems.
        if (!headers.at(column).isEmpty()) {
            itemsModel->setHeaderData(column, Qt::Horizontal, headers.at(column));
        }
    }
}

// Reads the lines again and restores titles and hidden columns. Callers that changed lines run
// this before updateTotals, which adds up what the model holds. An unsaved order asks with id -1
// and gets an empty list.
void AddEditPurchaseOrder::reloadItems()
{
    if (!itemsModel->readBound(*CDBManager::instance()->inventoryDatabase(), itemQuery,
                               {orderId.isEmpty() ? qlonglong(-1) : orderId.toLongLong()})) {
        const QString lost = CDBManager::instance()->failureText(QString(), itemsModel->lastError());
        // failureText may come back empty, and then the status line keeps what it shows.
        if (!lost.isEmpty()) {
            showStatus(lost, 0);
        }
    }
    setItemHeaders();
    // A new query resets the view's columns.
    for (int column : {0, 1, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}) {
        ui->tableView->setColumnHidden(column, true);
    }
    ui->tableView->show();
    ui->tableView->resizeColumnsToContents();
}

// In this class kind 0 goes with problems and 1 with a successful save.
void AddEditPurchaseOrder::showStatus(QString message, int kind)
{
    statusLine->show(message, kind);
}

// Locks the fields and hides the buttons that change the order; the edit button stays as a way to
// view a line. Used for a closed order and for one that could not be read again. Disabled widgets
// keep their values, so collectRow still works afterwards.
void AddEditPurchaseOrder::setViewMode()
{
    for (QWidget* widget : std::initializer_list<QWidget*>{
             ui->comboStatus, ui->comboBoxTaxStatus, ui->dateDeliver, ui->dateSent, ui->comboVendors,
             ui->textEditNotes, ui->checkBoxShipToCompanyAddress, ui->lineContact, ui->lineEditShippingContact,
             ui->lineEditShippingName, ui->lineEditShipVia, ui->lineEditVendorContact, ui->lineEditVendorName,
             ui->textEditShippingAddress, ui->textEditVendorAddress, ui->comboPaymentStatus, ui->line_paid_amount,
             ui->pushUpdateTimestamp, ui->dateTimePOTimeStamp, ui->pushButton_2}) {
        widget->setEnabled(false);
    }
    ui->pushSave->hide();
    ui->pushAddItem->hide();
    ui->pushDeleteItem->hide();
    ui->pushReceiveStock->hide();
    ui->pushEditItem->setText(tr("View..."));
    setWindowTitle(tr("View Purchase Order"));
    // Asked by the vendor search and the payment handler before they change anything, and by the
    // status handlers before they set a new time.
    viewMode = true;
}

void AddEditPurchaseOrder::fillShippingFromCompany()
{
    QSettings* settings = appSettings();
    // A shipping key that exists wins even when its value was left blank; only a missing key falls
    // back to the company's entry. That is why contains is asked rather than testing the value.
    auto pick = [settings](const char* shipping, const char* company) {
        const QString key = QLatin1String(shipping);
        return settings->contains(key) ? settings->value(key, QString()).toString()
                                       : settings->value(QLatin1String(company), QString()).toString();
    };
    TextLengthLimit::setText(ui->lineEditShippingName, pick("SHIPPING_NAME", "REPORT_COMPANY_NAME"));
    TextLengthLimit::setText(ui->textEditShippingAddress, pick("SHIPPING_ADDRESS", "REPORT_COMPANY_ADDRESS"));
    TextLengthLimit::setText(ui->lineEditShippingContact, pick("SHIPPING_CONTACT", "REPORT_PHONE_NUMBER"));
    stampNow();
    modified = true;
}

// ---- Saving ------------------------------------------------------------

PurchaseOrderRow AddEditPurchaseOrder::collectRow(const QString& lastModified) const
{
    // The widgets are the source of everything but the vendor id and the stamp, so whatever is to
    // be stored must be on screen first. Combo indexes are stored as the status, tax and payment
    // numbers, and dates go out as yyyy-MM-dd whatever the display format is.
    PurchaseOrderRow row;
    row.vendorId = vendorId.isEmpty() ? -1 : vendorId.toLongLong();
    row.status = ui->comboStatus->currentIndex();
    row.sentDate = ui->dateSent->date().toString(QStringLiteral("yyyy-MM-dd"));
    row.deliveryDate = ui->dateDeliver->date().toString(QStringLiteral("yyyy-MM-dd"));
    row.subTotal = amountOf(ui->lineSubTotal->text());
    row.salesTax = amountOf(ui->lineTax->text());
    row.total = amountOf(ui->lineTotal->text());
    row.notes = ui->textEditNotes->toPlainText();
    row.disableTax = ui->comboBoxTaxStatus->currentIndex();
    row.shipToCompanyAddress = ui->checkBoxShipToCompanyAddress->isChecked() ? 1 : 0;
    row.shippingName = ui->lineEditShippingName->text();
    row.shippingAddress = ui->textEditShippingAddress->toPlainText();
    row.shippingContact = ui->lineEditShippingContact->text();
    row.shipVia = ui->lineEditShipVia->text();
    row.lastModified = lastModified;
    row.paymentStatus = ui->comboPaymentStatus->currentIndex();
    row.paidAmount = amountOf(ui->line_paid_amount->text());
    return row;
}

// Inserts the order on its first save and updates it afterwards. It shows no success or failure
// message and opens no transaction, so it can run inside inTransaction; saveOrder is the variant
// with messages. False also covers texts the user did not let be fitted, and an order changed
// elsewhere, which orderState then tells.
bool AddEditPurchaseOrder::storeOrder()
{
    if (!PurchaseOrderTexts::fit(this, *ui)) {
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const PurchaseOrderRow row = collectRow(storedStamp(now));
    bool stored = false;
    if (orderId.isEmpty()) {
        qlonglong newId = -1;
        stored = PurchaseOrderStore::insert(row, &newId);
        if (stored) {
            orderId = QString::number(newId);
            ui->linePoNumber->setText(orderId);
            // The state must match the row just written, or the next update would take this
            // dialog's own insert for somebody else's change.
            orderState.status = row.status;
            orderState.stamp = row.lastModified;
        }
    } else {
        stored = PurchaseOrderStore::update(orderId.toLongLong(), row, &orderState) == PurchaseOrderClaim::Result::Done;
    }
    if (stored) {
        // Only after success, so the field does not show a time that was not stored.
        ui->dateTimePOTimeStamp->setDateTime(now);
    }
    return stored;
}

// Saves and tells the outcome. An order changed elsewhere closes the dialog, so a caller that
// wants to go on must look at the result.
bool AddEditPurchaseOrder::saveOrder()
{
    if (!storeOrder()) {
        if (orderState.changedElsewhere) {
            closeAsChanged();
            return false;
        }
        showStatus(tr("Error occurred while saving purchase order."), 0);
        return false;
    }
    showStatus(tr("Purchase order saved successfully."), 1);
    modified = false;
    return true;
}

// Runs work and commits, or takes everything back if work or the commit fails. It restores the
// order number and orderState; other fields that work changed, such as totals or the paid amount,
// are put back by the caller.
bool AddEditPurchaseOrder::inTransaction(const std::function<bool()>& work)
{
    // Refused texts are told before anything is locked.
    if (!PurchaseOrderTexts::fit(this, *ui)) {
        return false;
    }
    QSqlDatabase* database = CDBManager::instance()->inventoryDatabase();
    // work may insert a new order. After a rollback that row does not exist, so keeping its number
    // would send later updates to nothing.
    const QString previousId = orderId;
    const PurchaseOrderState previousState = orderState;
    if (!database || !database->transaction()) {
        qCDebug(corvaloPurchasing).noquote() << QStringLiteral("Error: ")
                                  + (database ? database->lastError().text() : QStringLiteral("no database"));
        return false;
    }
    if (work() && database->commit()) {
        return true;
    }
    qCDebug(corvaloPurchasing).noquote() << QStringLiteral("Error: ") + database->lastError().text();
    database->rollback();
    orderId = previousId;
    ui->linePoNumber->setText(orderId);
    // Kept across the restore, because callers test this flag after a failure to choose between
    // closing the dialog and showing an error.
    const bool changedElsewhere = orderState.changedElsewhere;
    orderState = previousState;
    orderState.changedElsewhere = changedElsewhere;
    return false;
}

// For an order another terminal has changed: the values here are stale, so they are dropped
// instead of saved, and the flag is cleared with them.
void AddEditPurchaseOrder::closeAsChanged()
{
    PurchaseOrderClaim::showChanged(this, orderId.toLongLong());
    modified = false;
    done(QDialog::Rejected);
}

void AddEditPurchaseOrder::on_pushSave_clicked()
{
    saveOrder();
}

void AddEditPurchaseOrder::on_line_paid_amount_returnPressed()
{
    saveOrder();
}

void AddEditPurchaseOrder::on_pushClose_clicked()
{
    // A closed order takes no changes, so there is nothing to ask about.
    if (ui->comboStatus->currentText() != tr("CLOSED") && modified) {
        if (QMessageBox::question(this, tr("Close?"), tr("Do you want to save changes?"),
                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
            saveOrder();
        }
    }
    close();
}

// ---- Vendor, status, shipping ----------------------------------------

void AddEditPurchaseOrder::on_comboVendors_currentIndexChanged(QString)
{
    const int row = ui->comboVendors->currentIndex();
    // An empty choice leaves vendorId and the shown details untouched, so the order does not lose
    // its vendor when the list is reset.
    if (!vendorModel || row < 0) {
        return;
    }
    showVendor(row);
    modified = true;
}

// Copies the vendor's details to the fields and members without setting modified. It is therefore
// also used on its own to refresh details after the list was read with signals blocked.
void AddEditPurchaseOrder::showVendor(int row)
{
    const QSqlRecord vendor = vendorModel->record(row);
    ui->lineContact->setText(vendor.value(QStringLiteral("EMAIL")).toString());
    // Shows the start of a long address instead of its end.
    ui->lineContact->setCursorPosition(0);
    vendorId = vendor.value(QStringLiteral("ID")).toString();
    vendorName = vendor.value(QStringLiteral("NAME")).toString();
    vendorAddress = vendor.value(QStringLiteral("ADDRESS")).toString();
    vendorContact = vendor.value(QStringLiteral("CONTACT_NUMBER")).toString();
    vendorEmail = vendor.value(QStringLiteral("EMAIL")).toString();
    ui->lineEditVendorName->setText(vendorName);
    ui->lineEditVendorContact->setText(vendorContact);
    ui->textEditVendorAddress->setPlainText(vendorAddress);
}

void AddEditPurchaseOrder::on_pushSearchVendor_clicked()
{
    ManageVendors picker(this);
    picker.resize(800, 600);
    picker.setModal(true);
    picker.exec();
    // The choice by id: of two vendors with one name the picked one, and a
    // vendor deleted meanwhile is not applied.
    const qlonglong chosenId = picker.selectedVendorId.isEmpty() ? -1 : picker.selectedVendorId.toLongLong();
    // Taken before the list is read again, as it is needed both to find the row again and to see
    // whether the picker brought a new vendor.
    const qlonglong previousId = vendorId.isEmpty() ? -1 : vendorId.toLongLong();
    {
        // The list read again keeps the order's vendor without running the
        // change handler, or shows none when that vendor has gone.
        const QSignalBlocker blocker(ui->comboVendors);
        vendorModel->select();
        while (vendorModel->canFetchMore()) {
            vendorModel->fetchMore();
        }
        ui->comboVendors->setCurrentIndex(vendorRow(previousId));
    }
    // The order's vendor as now stored: its details may have been corrected
    // in the picker.
    if (ui->comboVendors->currentIndex() >= 0) {
        showVendor(ui->comboVendors->currentIndex());
    }
    // A closed order is only looked at: the choice is not applied.
    if (viewMode) {
        return;
    }
    const int chosenRow = vendorRow(chosenId);
    if (chosenRow >= 0 && chosenId != previousId) {
        // Signals are no longer blocked, so the change handler runs here and loads the new
        // vendor's details and id.
        ui->comboVendors->setCurrentIndex(chosenRow);
        modified = true;
        return;
    }
    // Reached when no other vendor was applied and the order's own is gone from the list.
    if (ui->comboVendors->currentIndex() < 0 && previousId >= 0) {
        showStatus(tr("The vendor of this purchase order no longer exists. Please select another vendor."), 0);
    }
}

// Runs the steps that belong to a new status and saves the order. statusText is the status before
// the change: equal texts mean loading or a combo moved back, and then nothing is saved.
void AddEditPurchaseOrder::on_comboStatus_currentTextChanged(QString arg1)
{
    if (arg1 == tr("DRAFT")) {
        // Empty only while the combo is being filled, which must not save.
        if (statusText != tr("DRAFT") && !statusText.isEmpty()) {
            stampNow();
            saveOrder();
        }
    } else if (arg1 == tr("SENT")) {
        if (statusText != tr("SENT")) {
            // The combo already shows SENT, so if this step has to save a new order first, that
            // row is stored as SENT as well.
            runExpenseStep();
            stampNow();
            saveOrder();
        }
    } else if (arg1 == tr("PARTIALLY RECEIVED") || arg1 == tr("RECEIVED")) {
        if (statusText != arg1) {
            const QString text =
                arg1 == tr("RECEIVED")
                    ? tr("<p> This state represents when all the items have been delivered. Please select purchase "
                         "order item from following table, and then click on Receive Stock. A new dialog will be "
                         "opened. Complete all stock details and update the stock.</p> <p>Receive Stock will provide "
                         "you options of adding to existing stock or create a new stock.</p>")
                    : tr("<p> This state represents when ordered items have been delivered partially. Please select "
                         "purchase order item from following table, and then click on Receive Stock. A new dialog "
                         "will be opened. Complete all stock details and update the stock.</p> <p>Receive Stock will "
                         "provide you options of adding to existing stock or create a new stock.</p>");
            ErrorDialog tip(QStringLiteral("err_msg_39"), tr("Receive Stock"), text, CAppContext::instance()->mainWindow,
                            false, true);
            tip.exec();
            stampNow();
            saveOrder();
        }
    } else if (arg1 == tr("CLOSED")) {
        if (statusText != tr("CLOSED")) {
            const auto answer = QMessageBox::question(
                this, tr("PO Status"),
                tr("Closed purchase order can not be changed again, but you will be able to view. Do you really want "
                   "to close this purchase order? "),
                QMessageBox::Yes | QMessageBox::No);
            if (answer != QMessageBox::Yes) {
                // Calls this handler again with the old text. That equals statusText, so no step
                // runs and the order keeps its former status.
                ui->comboStatus->setCurrentIndex(ui->comboStatus->findText(statusText));
                return;
            }
            if (!viewMode) {
                stampNow();
            }
            // Locking before saving is fine, as disabled fields can still be read.
            setViewMode();
            saveOrder();
        }
    }
    // Moved on only at the end, because the steps above compare with the former status.
    statusText = arg1;
}

// Offers the order total as an expense. Leaving early, for a failed save or a missing permission,
// skips only the expense; the status handler carries on.
void AddEditPurchaseOrder::runExpenseStep()
{
    // Without a number the expense could not name its order: save first.
    if (orderId.isEmpty() && !saveOrder()) {
        return;
    }
    MainWindow* window = CAppContext::instance()->mainWindow;
    if (!window || !window->checkPermission(5)) {
        return;
    }
    ErrorDialog tip(QStringLiteral("err_msg_26"), tr("Purchase Order Expense"),
                    tr("<p>This purchase order total will be added to expenses. In the next step expense dialog will "
                       "be shown with relevant values. Please review the expense and add to expenses.</p> <p>This is "
                       "necessary to track expenses related to purchase orders. In expense and financial reports, "
                       "these expenses will be shown. If the relevant expense category does not exist, please create "
                       "a new one. </p>"),
                    window, false, true);
    tip.exec();
    AddEditExpenseDialog dialog(window);
    dialog.setExpenseDetails(tr("Purchase Order Number: ") + orderId, ui->lineTotal->text(), tr("PURCHASE ORDERS"),
                             ui->dateSent->date());
    dialog.setModal(true);
    dialog.exec();
}

void AddEditPurchaseOrder::on_comboStatus_currentIndexChanged(int index)
{
    // Guards the colour table: an emptied combo reports -1.
    if (index < 0 || index > 4) {
        return;
    }
    ui->comboStatus->setStyleSheet(comboStyle(ORDER_STATUS_COLOURS[index]));
    // Opening or closing a read-only order must not make it look changed.
    if (!viewMode) {
        stampNow();
        modified = true;
    }
}

void AddEditPurchaseOrder::on_comboPaymentStatus_currentIndexChanged(int index)
{
    // Also reached through on_line_paid_amount_textChanged, which picks the payment status from
    // the amounts.
    if (index < 0 || index > 2) {
        return;
    }
    ui->comboPaymentStatus->setStyleSheet(comboStyle(PAYMENT_STATUS_COLOURS[index]));
    stampNow();
    modified = true;
}

void AddEditPurchaseOrder::on_checkBoxShipToCompanyAddress_toggled(bool checked)
{
    // Taking the tick away leaves the filled-in texts for the user to edit.
    if (checked) {
        fillShippingFromCompany();
    }
}

void AddEditPurchaseOrder::on_tabWidget_currentChanged(int index)
{
    // Tab 1 is the shipping view. The groups are shown and hidden by hand, so a new group needs
    // its own line here.
    const bool shipping = index == 1;
    ui->groupBoxPOItems->setVisible(!shipping);
    ui->groupBoxShippingDetails->setVisible(shipping);
    ui->groupBoxVendorDetails->setVisible(shipping);
    updateGeometry();
}

void AddEditPurchaseOrder::on_textEditNotes_textChanged()
{
    // This and the following handlers only note an unsaved change, which on_pushClose_clicked then
    // asks about.
    modified = true;
}

void AddEditPurchaseOrder::on_lineEditShippingName_textChanged(QString)
{
    modified = true;
}

void AddEditPurchaseOrder::on_textEditShippingAddress_textChanged()
{
    modified = true;
}

void AddEditPurchaseOrder::on_lineEditShippingContact_textChanged(QString)
{
    modified = true;
}

void AddEditPurchaseOrder::on_lineEditShipVia_textChanged(QString)
{
    modified = true;
}

void AddEditPurchaseOrder::on_dateSent_dateChanged(QDate)
{
    modified = true;
}

void AddEditPurchaseOrder::on_dateDeliver_dateChanged(QDate)
{
    modified = true;
}

void AddEditPurchaseOrder::ShowMessage()
{
    ErrorDialog tip(
        QStringLiteral("err_msg_15"), tr("Purchase Order"),
        tr("<p>Purchase Order has following states.</p><p><b>DRAFT:</b> Initially when you create a purchase order. "
           "Add items to the order list and set other parameters. You can add any special notes.</p><p><b>SENT:</b> "
           "Change to this state when the purchase order has been sent to the vendor. Please add the total purchase "
           "cost to Expenses, so that you can track expenses related to purchase.</p><p><b>PARTIALLY RECEIVED:</b> "
           "Change to this state when the ordered items arrive in partial amounts. Please do not forget to receive "
           "stock by clicking on Receive Stock button.</p><p><b>RECEIVED:</b> Change to this state when all the "
           "items have been received from the vendor.</p><p><b>CLOSED:</b> Change to this state when you want to "
           "close the purchase order. Once closed, purchase order can not be edited again, and it will become ready "
           "only.</p>"),
        CAppContext::instance()->mainWindow, false, true);
    tip.exec();
}

// The printed order, its PDF and its e-mail: PurchaseOrderDocument.
void AddEditPurchaseOrder::printTemplate(bool preview)
{
    PurchaseOrderDocument::print(*this, preview);
}

void AddEditPurchaseOrder::on_pushPreview_clicked()
{
    printTemplate(true);
}

void AddEditPurchaseOrder::on_pushPrint_clicked()
{
    printTemplate(false);
}

void AddEditPurchaseOrder::on_pushPrintToPDF_clicked()
{
    QString fileName;
    PrintToPDF(fileName, true);
}

void AddEditPurchaseOrder::PrintToPDF(QString& file_name, bool open_after_printing)
{
    PurchaseOrderDocument::printToPdf(*this, file_name, open_after_printing);
}

void AddEditPurchaseOrder::PrintToPDF(QString& file_name)
{
    // The short form opens the document once it is written.
    PrintToPDF(file_name, true);
}

void AddEditPurchaseOrder::on_pusSendEmail_clicked()
{
    PurchaseOrderDocument::email(*this);
}

void AddEditPurchaseOrder::setValue(int& recNo, QString& paramName, QVariant& paramValue, int)
{
    PurchaseOrderDocument::answer(*this, recNo, paramName, paramValue);
}

void AddEditPurchaseOrder::setValueImage(int&, QString& paramName, QImage& paramValue, int)
{
    PurchaseOrderDocument::answerImage(*this, paramName, paramValue);
}

// ---- Totals, tax choice and payments ----------------------------------

void AddEditPurchaseOrder::updateTotals()
{
    // Totals have to cover the whole order, and rowCount counts only the rows fetched so far.
    while (itemsModel->canFetchMore()) {
        itemsModel->fetchMore();
    }
    const bool taxOn = ui->comboBoxTaxStatus->currentIndex() == 1;
    PurchaseTotals::Totals totals;
    for (int row = 0; row < itemsModel->rowCount(); ++row) {
        const QSqlRecord line = itemsModel->record(row);
        // The rate is looked up by product code for each line, and only when the order is taxed;
        // otherwise 0 goes in.
        const double rate = taxOn ? PurchaseOrderStore::taxRateOfCode(line.value(2).toString()) : 0.0;
        PurchaseTotals::addLine(totals, line.value(4).toDouble(), line.value(6).toDouble(), rate, taxOn);
    }
    ui->lineSubTotal->setText(printAmount(totals.subTotal));
    ui->lineTax->setText(printAmount(totals.tax));
    ui->lineTotal->setText(printAmount(totals.total));
    // Called by hand: a new total changes the amount due and the payment status, but the paid text
    // has not changed and so sends no signal. This sets modified, which callers clear by saving.
    on_line_paid_amount_textChanged(ui->line_paid_amount->text());
}

// Index 1 means the order's lines carry tax; at 0 the subtotal and tax rows have nothing to add to
// the total.
void AddEditPurchaseOrder::showTaxRows(int index)
{
    const bool shown = index == 1;
    ui->lineSubTotal->setVisible(shown);
    ui->lineTax->setVisible(shown);
    ui->labelSubTotal->setVisible(shown);
    ui->labelSalesTax->setVisible(shown);
}

// Switches the whole order between prices with and without tax. Stored lines, totals and the order
// row are rewritten in one transaction, so the lines can not end up on one basis and the order on
// the other. A failure puts the combo, the rows and the three amounts back.
void AddEditPurchaseOrder::on_comboBoxTaxStatus_currentIndexChanged(int index)
{
    if (index < 0) {
        return;
    }
    const int previousIndex = taxIndex;
    // Read before anything below overwrites the fields.
    const QString previousTexts[] = {ui->lineSubTotal->text(), ui->lineTax->text(), ui->lineTotal->text()};
    showTaxRows(index);
    if (index == 0) {
        ui->lineTax->setText(QStringLiteral("0"));
    }
    // True while loading, when the choice only has to be noted.
    if (!itemsModel || !ui->tableView->model()) {
        taxIndex = index;
        return;
    }
    modified = true;
    // An unsaved order has no lines in the database, so there is nothing to convert; the choice is
    // stored with the first save.
    if (orderId.isEmpty()) {
        taxIndex = index;
        return;
    }

    // The list's statement is done before the lines are rewritten.
    itemsModel->clear();

    PurchaseTotals::Totals totals;
    // With tax turned off in the settings the line prices stay as they are and only the order row
    // is saved.
    const bool switchLines = taxEnabled;
    const bool stored = inTransaction([&]() {
        if (switchLines) {
            QList<PurchaseLinePrice> lines;
            if (!PurchaseOrderStore::linesOf(orderId.toLongLong(), &lines)) {
                return false;
            }
            for (const PurchaseLinePrice& line : lines) {
                // Converts one line's price and adds the line to totals in the same call, so the
                // sums are complete only after the loop.
                const PurchaseTotals::LinePrices prices = PurchaseTotals::switchLine(
                    totals, line.quantity, line.unitPrice, line.taxRate, index == 1, decimals);
                if (!PurchaseOrderStore::writeLinePrices(line.id, prices.unitPrice, prices.lineTotal)) {
                    return false;
                }
            }
            // The fields must hold the new sums before storeOrder, which reads them from the
            // screen. The same call stores the new tax choice.
            ui->lineSubTotal->setText(printAmount(totals.subTotal));
            ui->lineTax->setText(index == 1 ? printAmount(totals.tax) : QStringLiteral("0"));
            ui->lineTotal->setText(printAmount(totals.total));
        }
        return storeOrder();
    });

    // Tested first: an order changed elsewhere is closed, not rolled back on screen.
    if (!stored && orderState.changedElsewhere) {
        closeAsChanged();
        return;
    }
    if (!stored) {
        {
            // Without the block, going back to the old index would run this handler again and
            // start another conversion. showTaxRows is called by hand for the same reason.
            const QSignalBlocker blocker(ui->comboBoxTaxStatus);
            ui->comboBoxTaxStatus->setCurrentIndex(previousIndex);
        }
        showTaxRows(previousIndex);
        ui->lineSubTotal->setText(previousTexts[0]);
        ui->lineTax->setText(previousTexts[1]);
        ui->lineTotal->setText(previousTexts[2]);
        // The list was emptied before the transaction and has to be filled again on failure too.
        reloadItems();
        showStatus(tr("Error occurred while saving purchase order."), 0);
        return;
    }
    taxIndex = index;
    reloadItems();
    on_line_paid_amount_textChanged(ui->line_paid_amount->text());
    showStatus(tr("Purchase order saved successfully."), 1);
    modified = false;
}

void AddEditPurchaseOrder::on_line_paid_amount_textChanged(QString)
{
    const double total = amountOf(ui->lineTotal->text());
    const QString totalText = printAmount(total);
    const double paid = amountOf(ui->line_paid_amount->text());
    const QString paidText = printAmount(paid);
    ui->lineDue->setText(printAmount(total - paid));
    modified = true;
    // The status is decided on the amounts as printed. With two decimals a typed 99.999 prints as
    // 100.00 and counts as 100, so digits nobody sees do not leave an order partially paid.
    ui->comboPaymentStatus->setCurrentIndex(
        PurchaseTotals::paymentStatus(totalText, paidText, amountOf(totalText), amountOf(paidText)));
}

// Adds a payment to the stored paid amount. Claim or first insert, payment and order row share one
// transaction, so a payment is not kept without the status that goes with it.
void AddEditPurchaseOrder::on_pushButton_2_clicked()
{
    // A closed order takes no payment.
    if (viewMode) {
        return;
    }
    double payment = 0.0;
    {
        POPayDialog dialog(this);
        dialog.setAmounts(ui->lineTotal->text(), ui->line_paid_amount->text(), ui->lineDue->text());
        dialog.exec();
        if (!dialog.okPressed) {
            return;
        }
        // Rounded to the configured decimals, so the stored amount agrees with what the fields can
        // show.
        payment = CAppContext::roundNearest(dialog.payment(), decimals);
    }
    const QString previousPaid = ui->line_paid_amount->text();
    const bool stored = inTransaction([&]() {
        // A new order is inserted first, since the payment needs a row to go to. An existing one
        // is claimed first, so no payment is added to an order that has changed meanwhile.
        if (orderId.isEmpty() ? !storeOrder()
                              : PurchaseOrderClaim::claim(*CDBManager::instance()->inventoryDatabase(),
                                                          orderId.toLongLong(), &orderState,
                                                          storedStamp(QDateTime::currentDateTime()))
                                    != PurchaseOrderClaim::Result::Done) {
            return false;
        }
        double paidNow = 0.0;
        if (!PurchaseOrderStore::addPayment(orderId.toLongLong(), payment, &paidNow)) {
            return false;
        }
        // Shows the paid amount that addPayment hands back rather than adding up on screen.
        // Setting the text runs its handler, which updates the due amount and the payment status,
        // and only then does storeOrder read them.
        ui->line_paid_amount->setText(printAmount(paidNow));
        return storeOrder();
    });
    if (!stored && orderState.changedElsewhere) {
        closeAsChanged();
        return;
    }
    if (!stored) {
        // inTransaction does not know this field, so it is put back here; its handler works out
        // the due amount again.
        ui->line_paid_amount->setText(previousPaid);
        showStatus(tr("Error occurred while saving purchase order."), 0);
        return;
    }
    showStatus(tr("Purchase order saved successfully."), 1);
    modified = false;
}

// ---- Lines, picture, time stamp, stock lists ---------------------------

void AddEditPurchaseOrder::on_pushAddItem_clicked()
{
    if (ui->comboVendors->currentText().isEmpty()) {
        showStatus(tr("Please select vendor for this purchase order"), 0);
        return;
    }
    // A line needs its order in the database.
    if (orderId.isEmpty() && !saveOrder()) {
        return;
    }
    {
        // The last argument says that the order is without tax, which is index 0 of the tax combo.
        AddEditPOItemDialog dialog(CAppContext::instance()->mainWindow, orderId,
                                   ui->comboBoxTaxStatus->currentIndex() == 0);
        // Shared by pointer: what the item dialog writes moves this state on. With a state of its
        // own, the next save here would look like a conflict with that dialog.
        dialog.orderState = &orderState;
        dialog.ui->groupStockReceiving->hide();
        dialog.resize(900, 400);
        dialog.exec();
    }
    if (orderState.changedElsewhere) {
        // closeAsChanged is not used here, because the item dialog has already told the user about
        // the change.
        done(QDialog::Rejected);
        return;
    }
    reloadItems();
    // Needs the reloaded lines, and must come before saving because the saved totals are read from
    // the fields.
    updateTotals();
    saveOrder();
}

void AddEditPurchaseOrder::on_pushEditItem_clicked()
{
    const QModelIndex current = ui->tableView->currentIndex();
    if (!current.isValid()) {
        return;
    }
    const bool viewing = ui->comboStatus->currentIndex() == 4;
    {
        AddEditPOItemDialog dialog(CAppContext::instance()->mainWindow, orderId,
                                   ui->comboBoxTaxStatus->currentIndex() == 0);
        dialog.orderState = &orderState;
        // The record is copied out of the model by row, so the list must not be reloaded between
        // choosing the line and this call.
        dialog.setUpdateMode(itemsModel->record(current.row()));
        dialog.ui->groupStockReceiving->hide();
        dialog.resize(900, 400);
        if (viewing) {
            dialog.setViewMode();
        }
        dialog.exec();
    }
    if (orderState.changedElsewhere) {
        done(QDialog::Rejected);
        return;
    }
    reloadItems();
    // Looking at a line of a closed order changes nothing.
    if (viewing) {
        return;
    }
    stampNow();
    updateTotals();
    saveOrder();
}

void AddEditPurchaseOrder::on_pushDeleteItem_clicked()
{
    const QModelIndex current = ui->tableView->currentIndex();
    if (!current.isValid()) {
        return;
    }
    // Taken before clear, which drops the rows and with them the line's id.
    const qlonglong lineId = itemsModel->record(current.row()).value(0).toLongLong();
    itemsModel->clear();
    // The line is deleted only together with a successful claim on the order, so a line of an
    // order changed elsewhere stays.
    const bool deleted = PurchaseOrderClaim::claimed(orderId.toLongLong(), &orderState, [lineId]() {
                             return PurchaseOrderStore::deleteLine(lineId);
                         }) == PurchaseOrderClaim::Result::Done;
    if (!deleted && orderState.changedElsewhere) {
        closeAsChanged();
        return;
    }
    if (!deleted) {
        reloadItems();
        showStatus(tr("Error occurred while deleting purchase order item."), 0);
        return;
    }
    reloadItems();
    // The reloaded list has no current line until the user picks one.
    ui->pushDeleteItem->setEnabled(false);
    updateTotals();
    saveOrder();
}

// Opens the chosen line for receiving. Unlike adding or editing, it does not recalculate totals or
// save the order; it leaves the order marked as changed, so that closing asks.
void AddEditPurchaseOrder::on_pushReceiveStock_clicked()
{
    const QModelIndex current = ui->tableView->currentIndex();
    if (!current.isValid()) {
        QMessageBox::information(this, tr("Receive Stock"),
                                 tr("No item selected. Please select a row or item from the table."));
        return;
    }
    {
        AddEditPOItemDialog dialog(CAppContext::instance()->mainWindow, orderId,
                                   ui->comboBoxTaxStatus->currentIndex() == 0);
        dialog.orderState = &orderState;
        dialog.setUpdateMode(itemsModel->record(current.row()));
        dialog.setReceiveMode();
        dialog.vendorId = vendorId;
        dialog.exec();
    }
    if (orderState.changedElsewhere) {
        done(QDialog::Rejected);
        return;
    }
    reloadItems();
    stampNow();
    modified = true;
}

// Runs for a click as well as for a move by keyboard through on_RowChanged. An invalid index, as
// when the list is emptied, changes nothing.
void AddEditPurchaseOrder::OnItemSelected(QModelIndex current)
{
    if (!current.isValid()) {
        return;
    }
    ui->pushDeleteItem->setEnabled(true);
    ui->pushEditItem->setEnabled(true);
    const QString code = itemsModel->record(current.row()).value(QStringLiteral("PRODUCT_CODE")).toString();
    QString imageFile;
    if (!PurchaseOrderStore::imageFileOfCode(code, &imageFile)) {
        // A failed lookup is treated like a product without a picture.
        imageFile.clear();
    }
    showItemImage(imageFile);
}

void AddEditPurchaseOrder::on_RowChanged(QModelIndex index1, QModelIndex)
{
    OnItemSelected(index1);
}

void AddEditPurchaseOrder::OnRowDoubleClicked(QModelIndex index)
{
    OnItemSelected(index);
    // The edit handler takes the line from the view's current index, which the double click has
    // already set.
    on_pushEditItem_clicked();
}

void AddEditPurchaseOrder::showItemImage(QString imageFile)
{
    ui->labelImage->clear();
    ui->labelImage->setStyleSheet(QString());
    const QString path = ProductPicture::lookupPath(imageFile, imagesFolder);
    // NOT FOUND is shown only if a picture is named and a folder is configured but the file is
    // missing. Other cases go on to showOnLabel with the looked-up path.
    if (!imageFile.isEmpty() && !imagesFolder.isEmpty() && !QFileInfo::exists(path)) {
        ui->labelImage->setScaledContents(false);
        ui->labelImage->setText(tr("NOT FOUND"));
        return;
    }
    ProductPicture::showOnLabel(ui->labelImage, path);
}

// Writes the time in the field to a stored order without saving its other fields. An order that
// has no number yet is saved as a whole instead and gets the current time.
void AddEditPurchaseOrder::on_pushUpdateTimestamp_clicked()
{
    if (!CAppContext::instance()->hasPermission(4)) {
        QMessageBox::information(this, tr("Permission"),
                                 tr("You are not allowed to access this function. Please contact ADMINISTRATOR user "
                                    "of Corvalo and request Purchase Management permissions."));
        return;
    }
    if (orderId.isEmpty()) {
        saveOrder();
        return;
    }
    // The claim itself carries the new stamp, so no further write is needed. Changed closes the
    // dialog, while any other failure is only reported.
    const PurchaseOrderClaim::Result result =
        PurchaseOrderClaim::claim(*CDBManager::instance()->inventoryDatabase(), orderId.toLongLong(), &orderState,
                                  storedStamp(ui->dateTimePOTimeStamp->dateTime()));
    if (result == PurchaseOrderClaim::Result::Changed) {
        closeAsChanged();
        return;
    }
    const bool stored = result == PurchaseOrderClaim::Result::Done;
    QMessageBox::information(this, tr("Timestamp"),
                             stored ? tr("Timestamp updated successfully")
                                    : tr("Error occurred. Failed to update timestamp"));
}

void AddEditPurchaseOrder::on_pushButton_clicked()
{
    const QString runnerName = QStringLiteral("stock_level_report");
    if (!DialogRegistry::instance().isRegistered(runnerName)) {
        return;
    }
    QWidget* mainWindow = CAppContext::instance()->mainWindow;
    if (orderId.isEmpty()) {
        stampNow();
        saveOrder();
    }

    QString entered;
    {
        ReportParameterDialog prompt(mainWindow, false);
        prompt.ui->label->setText(tr("Enter low stock value"));
        // Only a hint for on-screen keyboards; other text can still arrive and is checked below.
        prompt.ui->lineEditValue->setInputMethodHints(Qt::ImhDigitsOnly);
        prompt.setModal(true);
        prompt.exec();
        entered = prompt.text().trimmed();
    }
    if (entered.isEmpty()) {
        return;
    }
    bool whole = false;
    // Accepts whole numbers in the locale's notation; 12.5 or a word leaves whole false and is
    // refused.
    const qlonglong limit = locale.toLongLong(entered, &whole);
    if (!whole) {
        QMessageBox::warning(this, tr("Check Stock Levels"), tr("Please enter the low stock value as a whole number."));
        return;
    }

    QVariantMap report;
    report.insert(QStringLiteral("title"),
                  tr("STOCK LEVEL LESS THAN (") + QString::number(limit) + QLatin1Char(')'));
    report.insert(QStringLiteral("sql"), PurchaseOrderStore::stockLevelQuery(limit));
    report.insert(QStringLiteral("financialReport"), false);
    // The report receives the order's number, or -1 if the order is still unsaved because saving
    // failed.
    report.insert(QStringLiteral("orderId"), orderId.isEmpty() ? QStringLiteral("-1") : orderId);
    // Index 4 is CLOSED: such an order takes no more items, so the report hides that function.
    report.insert(QStringLiteral("hideAddToPurchaseOrder"), ui->comboStatus->currentIndex() == 4);
    DialogRegistry::instance().run(runnerName, mainWindow, report);

    // Lines may have been added to the order from the report.
    reloadItems();
}

// Shows the inventory screen in a window of its own, for looking only: nothing is read back from
// it, so its select button is hidden. Its widgets are found by object name and each is tested, so
// a renamed one is skipped.
void AddEditPurchaseOrder::on_pushSearchInventory_clicked()
{
    auto* host = new CorvaloDialog(CAppContext::instance()->mainWindow);
    auto* layout = new QGridLayout(host);
    host->resize(1050, 600);
    host->setModal(true);
    auto* screen = new InventoryManagement(host, true);
    layout->addWidget(screen);
    if (QWidget* frame = screen->findChild<QWidget*>(QStringLiteral("frameCloseButton"))) {
        frame->show();
    }
    if (QWidget* select = screen->findChild<QWidget*>(QStringLiteral("pushSelect"))) {
        select->hide();
    }
    if (auto* heading = screen->findChild<QLabel*>(QStringLiteral("labelStatus"))) {
        // The text is looked up under the inventory screen's own translation context, not under
        // this class's.
        heading->setText(QCoreApplication::translate("InventoryManagement", "SEARCH STOCK"));
    }
    host->exec();
    // Deletes the layout and the embedded screen too, as they are its children.
    delete host;
}
