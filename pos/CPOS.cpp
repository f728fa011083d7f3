/*
 * Runs the sales screen: it connects the form's slots, shortcuts and timers to helper objects and
 * keeps the state of the sale on screen. A sale begins in startTransaction, which gets its ID;
 * recalculateTotals sums the cart lines, saveTransaction checks the amounts and stores the record,
 * and resetSale leaves the sale. These steps share transactionId, saleModified and saleState: an
 * empty ID means that no sale is open, and a successful save clears the modified flag. The
 * constructor has to read the settings before it builds the helpers and the cart, which are set up
 * from them.
 */
#include "CPOS.h"

#include "LogCategories.h"
#include "ui_CPOS.h"
#include "ui_CustomerScreen.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CPosButton.h"
#include "Calculator.h"
#include "CodeInput.h"
#include "ConfigSettings.h"
#include "CustomerScreen.h"
#include "DialogRegistry.h"
#include "ItemEntry.h"
#include "ItemEntryForm.h"
#include "ItemEntrySql.h"
#include "LineEdits.h"
#include "MainWindow.h"
#include "MorePOSOptions.h"
#include "NumberPad.h"
#include "PayDialog.h"
#include "PendingPayments.h"
#include "PendingStock.h"
#include "PreparedQueries.h"
#include "Progress.h"
#include "SaleCustomer.h"
#include "SaleModes.h"
#include "SaleRecord.h"
#include "SavedSales.h"
#include "SaleTotals.h"
#include "PosDevices.h"
#include "PosClosing.h"
#include "PosFocus.h"
#include "PosForm.h"
#include "PosSettings.h"
#include "PrintOutput.h"
#include "ProductButtons.h"
#include "ProductSearch.h"
#include "SalesModel.h"
#include "SqlStatement.h"
#include "TextLengthLimit.h"

#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEventLoop>
#include <QFileDevice>
#include <QKeySequence>
#include <QLatin1String>
#include <QLayout>
#include <QLineEdit>
#include <QMetaObject>
#include <QPoint>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVariant>

namespace {
// A module number for hasPermission, as are the next two.
const int SALES_MANAGEMENT = 3;
const int SETTINGS_MODULE = 13;
const int UNLIMITED_DISCOUNT = 19;
// Not a module number: openSettings passes it to the settings dialog as its second argument.
const int SETTINGS_POS_PAGE = 6;

// Cart columns (tbl_22).
const int COL_DISCOUNT = 8;
// recalculateTotals reads the cart by these positions, so a change to the column order of the cart
// query has to be followed here.
const int COL_SUB_TOTAL = 9;
const int COL_SUB_TAX = 11;

// Red marks an error and green a success, for steady messages and for one phase of the blinking;
// gray is the other phase and the look once the blinking ends.
const QString RED_STYLE = QStringLiteral("QLabel {background-color: red; color:white; }");
const QString GREEN_STYLE = QStringLiteral("QLabel {background-color: green; color:white; }");
const QString GRAY_STYLE = QStringLiteral("QLabel {background-color: gray; color:white; }");

// One blink phase for every sales screen of the process.
bool blinkPhase = false;

// Writes to the debug log only, so a caller has to show its own message when the cashier must
// know.
void logSqlError(const QString& what, const QSqlError& error)
{
    qCDebug(corvaloPos).noquote() << what << error.databaseText() + QStringLiteral("    ") + error.driverText();
}

}

// ---------------------------------------------------------------- shell

CPOS::CPOS(QWidget* parent)
    : QScrollArea(parent)
    , ui(new Ui::CPOS)
    , statements(std::make_unique<PreparedQueries>())
    , pendingStock(std::make_unique<PendingStock>(statements.get()))
    , saleRecord(std::make_unique<SaleRecord>(pendingStock.get()))
    , devices(std::make_unique<PosDevices>(*this))
{
    // The locale is taken first because itemEntry and clearTotals further down dereference it.
    CAppContext* context = CAppContext::instance();
    QSettings* settings = context->settings;
    locale = context->locale;

    // Form and touch scrolling.
    ui->setupUi(this);
    for (QWidget* viewport : {viewport(), ui->tableViewItems->viewport(), ui->scrollAreaInvoiceData->viewport(),
                              ui->scrollAreaPosButtons->viewport(), ui->scrollAreaReceiptData->viewport()}) {
        // The left-button gesture makes a drag with the mouse scroll these areas as well.
        QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    }

    // Focus selection on the amount boxes; a fresh state.
    ui->lineEditPaid->installEventFilter(this);
    // With the filter on both boxes, eventFilter selects the whole amount on focus, so the next
    // key typed replaces it.
    ui->lineEditAdjustment->installEventFilter(this);
    lineInSubUnitsOnly = false;
    priceCheckMode = false;
    lastEntryAdded = false;
    saleModified = false;
    customTaxRate = 0.0;
    transactionId.clear();

    PosForm::dressPageButtons(*ui);

    // Settings, with the widgets they show or hide, and the devices.
    readSettings();
    // These values come from readSettings just above, so the two steps have to keep their order.
    ItemEntry::Settings entrySettings;
    entrySettings.maxDiscount = maxDiscount;
    entrySettings.forceOutOfStockSale = forceOutOfStockSale;
    entrySettings.warnOutOfStock = warnOutOfStock;
    entrySettings.customPriceTaxExclusive = customPriceTaxExclusive;
    entrySettings.taxEnabled = taxEnabled;
    entrySettings.taxRounding = taxRounding;
    entrySettings.decimalPlaces = decimalPlaces;
    entrySettings.currencySymbol = currencySymbol;
    itemEntry = std::make_unique<ItemEntry>(entrySettings, *locale, statements.get(), pendingStock.get());
    // The helpers are handed the form, so setupUi has to come first, and they must all exist
    // before the end of this constructor, which already calls several of them.
    entryForm = std::make_unique<ItemEntryForm>(*this, *ui);
    codeInput = std::make_unique<CodeInput>(*this, *ui, statements.get());
    lineEdits = std::make_unique<LineEdits>(*this, *ui);
    closing = std::make_unique<PosClosing>(*this, statements.get());
    saleCustomer = std::make_unique<SaleCustomer>(*this, *ui);
    savedSales = std::make_unique<SavedSales>(*this, *ui, statements.get());
    saleModes = std::make_unique<SaleModes>(*this, *ui);
    productButtons = std::make_unique<ProductButtons>(*this, *ui);
    pendingPayments = std::make_unique<PendingPayments>(*this, *ui);

    // Captions, lists, tabs and dates.
    PosForm::dress(*this, *ui);

    // A fresh sale state.
    grandTotal = 0.0;
    totalTax = 0.0;
    totalDiscount = 0.0;
    // saveTransaction sets 2 after a successful save and 1 after a failed one, and it asks for the
    // sales management permission only when it finds 2.
    saleState = 1;
    pendingPaymentOpen = false;

    // Status line.
    blinkTimer = new QTimer(this);
    statusWatchDogTimer = new QTimer(this);
    statusShowTimer = new QTimer(this);
    connect(blinkTimer, &QTimer::timeout, this, &CPOS::OnBlinkingTimeout);
    connect(statusWatchDogTimer, &QTimer::timeout, this, &CPOS::OnStatusWatchDogTimeout);
    connect(statusShowTimer, &QTimer::timeout, this, &CPOS::OnStatusShowTimeout);
    ui->labelStatus->setStyleSheet(QStringLiteral("QLabel {background-color: gray }"));
    // A hidden status line keeps its room and a long text does not widen
    // it, so no other control ever moves for a message.
    QSizePolicy statusPolicy = ui->labelStatus->sizePolicy();
    statusPolicy.setHorizontalPolicy(QSizePolicy::Ignored);
    statusPolicy.setRetainSizeWhenHidden(true);
    ui->labelStatus->setSizePolicy(statusPolicy);

    // Cart.
    setUpCart();
    clearTotals();

    // Category filter and product buttons.
    PosForm::setUpCategoryFilter(*ui, this);
    loadProductButtons();

    // Product-name search.
    setUpProductSearch();
    reversalMode = false;

    // The code box carries codes but takes no room.
    ui->lineEditBarCode->hide();
    ui->lineEditBarCode->setMaximumSize(0, 0);
    ui->groupBox->updateGeometry();

    PosForm::showTip(PosForm::StartTip, context->mainWindow);

    // Mode button.
    // Checking the button in invoice mode runs the mode switch.
    invoiceMode = (posMode == 0);
    ui->pushInvoiceMode->setStyleSheet(invoiceMode ? QStringLiteral("color:white;  background-color: red;")
                                                   : QStringLiteral("color:black;  background-color: yellow;"));
    // setChecked emits toggled only on a change, so a button that is already unchecked stays as it
    // is in receipt mode and no mode switch runs.
    ui->pushInvoiceMode->setChecked(invoiceMode);
    ui->pushButtonPay->setEnabled(true);
    ui->labelStatus->hide();
    statusIsError = false;
    reversingReturnedLine = false;

    // Scanner line.
    connect(ui->lineBarcodeScannerInput, &ScannerInputEdit::SetCheckedScannerReady, this,
            &CPOS::on_SetCheckedScannerReady);
    connect(ui->lineBarcodeScannerInput, &ScannerInputEdit::SetFocusOnNextWidget, this,
            &CPOS::on_SetFocusOnNextWidget);

    // Keyboard shortcuts, and the focus after buttons and shortcuts.
    createShortcuts();
    new PosFocus(*this, *ui);

    // Pending payments.
    on_push_payments_refresh_clicked();
    if (settings->value(QStringLiteral("auto_refresh_pending_payments"), 0).toBool()) {
        connect(&pendingPaymentsRefreshTimer, &QTimer::timeout, this, &CPOS::on_PendingPaymentsRefreshTimerTimeOut);
        // The setting counts seconds: the default of 5 gives an interval of 5000 ms.
        pendingPaymentsRefreshTimer.start(settings->value(QStringLiteral("payments_refresh_rate"), 5).toInt() * 1000);
    }

    // Promotion text; the scanner line takes the focus once the screen stands.
    splitPromoMessage();
    QTimer::singleShot(200, this, &CPOS::SetFocusOnBarCode);

    // Full screen or central.
    hostedFullScreen = settings->value(QStringLiteral("launch_pos_full_screen"), true).toBool();
    // A central screen has no close button: it ends when the main window switches away, and the
    // destructor then does the work of closing.
    if (!hostedFullScreen) {
        ui->pushButtonClose->hide();
        ui->label_close->hide();
    }

    // Default buttons, and what the user's permissions lock.
    PosForm::finish(*this, *ui);
    codeInput->enablePickers();
    savedSales->enableSearch();
    ui->push_lock->setEnabled(PosClosing::lockAvailable());
    // The form's style sheet once more once the screen is shown: it then
    // looks as it does after the lock puts the style sheet back.
    QMetaObject::invokeMethod(
        this, [this]() { setStyleSheet(styleSheet()); }, Qt::QueuedConnection);
    // A sale this terminal left unsaved (a crash) comes back first; the sale
    // a restart for new settings handed over is opened.
    savedSales->recoverStartedSale();
    savedSales->openRestarted();
    QTimer::singleShot(1500, this, &CPOS::ShowOrHidePOSButtons);
}

CPOS::~CPOS()
{
    // A central screen goes with the main window's switch: its sale is stored
    // here, and a failure can only be reported.
    if (!hostedFullScreen && !closePrepared) {
        // prepareClose sets closePrepared when it succeeds, which keeps the sale from being stored
        // a second time here.
        if (!closing->prepareClose()) {
            qCDebug(corvaloPos) << "Sales screen closed without storing its changed sale" << transactionId;
            SavedSales::offerAgain(transactionId);
        }
        closing->tellCardCharges();
    }
    // A claimed held sale that is not paid is held again on every way out.
    pendingPayments->left(transactionId);
    // The base destructor still hides the window, and the focus leaving the
    // scanner box would call this screen's slots after its members are gone.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->blockSignals(true);
    }
    // Frees only the struct of pointers; the widgets are children of this screen and go with the
    // base destructor. The helpers held by unique_ptr are destroyed after this body, so their
    // destructors must not use ui.
    delete ui;
}

// Runs in the constructor before itemEntry, codeInput and the other helpers built after it exist,
// so nothing called from here may use them. The devices are not opened here but by single-shot
// timers.
void CPOS::readSettings()
{
    PosSettings::read(*this, *ui);
    auto value = [](const char* key, const QVariant& fallback) {
        return CAppContext::instance()->settings->value(QLatin1String(key), fallback);
    };

    numberPadShown = false;
    restartRequested = false;
    // While this is false, markModified ignores changes, so the form can be filled without the
    // sale counting as edited.
    saleLoaded = true;
    calculator = nullptr;
    numberPad = nullptr;

    // Devices, each started once the screen stands.
    customerScreenEnabled = false;
    poleDisplayEnabled = false;
    if (value("enable_customer_display", 0).toBool()) {
        // The customer display is one of two kinds, never both: a window of its own, which is also
        // the choice when the key is not stored, or a pole display. With the display disabled both
        // flags stay false and no timer is set.
        if (value("customer_screen_mode", 1).toBool()) {
            customerScreenEnabled = true;
        } else {
            poleDisplayEnabled = true;
        }
    }
    if (poleDisplayEnabled) {
        QTimer::singleShot(0, this, &CPOS::OnInitializePoleDisplay);
    }
    if (customerScreenEnabled) {
        customerScreen = new CustomerScreen(this);
        QTimer::singleShot(1000, this, &CPOS::OnInitializeCustomerScreen);
    }
    // A key that is not stored reads as "on the receipt printer", so the serial drawer is started
    // only when the setting says otherwise.
    serialCashDrawer = !value("cd_connected_to_receipt_printer", 1).toBool();
    if (serialCashDrawer) {
        QTimer::singleShot(200, this, &CPOS::OnInitializeCashDrawer);
    }
    scaleEnabled = value("es_enabled", 0).toBool();
    if (scaleEnabled) {
        QTimer::singleShot(400, this, &CPOS::OnInitializeElecScale);
    }
}

// A spacer of the tool column that follows a hidden caption takes no room.
void CPOS::collapseSpacerAfter(QWidget* widget)
{
    QLayout* layout = ui->verticalLayout;
    const int index = layout->indexOf(widget);
    // indexOf gives -1 for a widget outside the tool column, and the last item has nothing after
    // it; in both cases there is no spacer to shrink.
    if (index < 0 || index + 1 >= layout->count()) {
        return;
    }
    // spacerItem gives null when the next item is a widget or a nested layout, which then keeps
    // its room.
    if (QSpacerItem* spacer = layout->itemAt(index + 1)->spacerItem()) {
        spacer->changeSize(0, 0, QSizePolicy::Maximum, QSizePolicy::Maximum);
        // A layout keeps using the old size of a spacer until it is invalidated.
        layout->invalidate();
    }
}

void CPOS::setUpCart()
{
    auto* model = new SalesModel(this);
    // The ID -1 stands for no sale: the cart starts empty but with its columns, so the view can be
    // set up before a sale exists. refreshSalesTable uses the same ID while none is open.
    model->setQuery(QStringLiteral("SELECT * FROM tbl_22 WHERE TRANSACTION_ID = -1"),
                    *CDBManager::instance()->salesDatabase());
    model->setUpView(ui->tableViewItems, salesTaxName, taxEnabled, subItemsMode);
}

SalesModel* CPOS::cartModel() const
{
    // Relies on the table view holding a SalesModel; with a model of another class on it, this
    // cast would be undefined behaviour for each reader of the cart.
    return static_cast<SalesModel*>(ui->tableViewItems->model());
}

void CPOS::setUpProductSearch()
{
    // The query text is kept in a member so that refreshProductSearch can run the same search
    // again.
    productSearchQuery =
        ProductSearch::query(CAppContext::instance()->databaseType != 1, subItemsMode, showOutOfStockItems);
    qCDebug(corvaloPosSql).noquote() << productSearchQuery;
    ProductSearch::attach(
        ui->comboBoxProducts, productSearchQuery, this,
        !CAppContext::instance()->settings->value(QStringLiteral("start_with_search_term"), true).toBool());
    // Enter in the search makes the choice itself: the box would drop a text
    // that is none of its items without a word.
    ui->comboBoxProducts->setInsertPolicy(QComboBox::NoInsert);
    connect(ui->comboBoxProducts->lineEdit(), &QLineEdit::returnPressed, this, [this] { codeInput->productChosen(); });
    // The list is re-read when it is next used after an entry changed stock.
    ui->comboBoxProducts->installEventFilter(this);
    // The box and its line edit receive focus and keys as separate objects, so each needs the
    // filter; eventFilter checks for both.
    ui->comboBoxProducts->lineEdit()->installEventFilter(this);
}

void CPOS::refreshProductSearch()
{
    // Cleared before the refresh: events that the refresh itself causes on the box pass through
    // eventFilter, which would start another refresh while the flag is set.
    productSearchStale = false;
    ProductSearch::refresh(ui->comboBoxProducts, productSearchQuery, this);
}

void CPOS::createShortcuts()
{
    struct Binding
    {
        QKeySequence keys;
        void (CPOS::*slot)();
        // The slot moves the focus (or, Ctrl+0, does nothing): the focus
        // stays where the slot left it.
        bool keepsFocus = false;
    };
    // An entry without a third value gets keepsFocus = false. The slot names do not always follow
    // the key: Ctrl+G runs on_CtrlC, which goes to the category list.
    const Binding bindings[] = {
        {QKeySequence(Qt::CTRL + Qt::Key_0), &CPOS::on_CtrlZero, true},
        {QKeySequence(Qt::CTRL + Qt::Key_1), &CPOS::on_CtrlOne},
        {QKeySequence(Qt::CTRL + Qt::Key_2), &CPOS::on_CtrlTwo},
        {QKeySequence(Qt::CTRL + Qt::Key_3), &CPOS::on_CtrlThree},
        {QKeySequence(Qt::CTRL + Qt::Key_4), &CPOS::on_CtrlFour},
        {QKeySequence(Qt::CTRL + Qt::Key_5), &CPOS::on_CtrlFive},
        {QKeySequence(Qt::CTRL + Qt::Key_6), &CPOS::on_CtrlSix},
        {QKeySequence(Qt::CTRL + Qt::Key_7), &CPOS::on_CtrlSeven},
        {QKeySequence(Qt::CTRL + Qt::Key_8), &CPOS::on_CtrlEight},
        {QKeySequence(Qt::CTRL + Qt::Key_9), &CPOS::on_CtrlNine},
        {QKeySequence(Qt::CTRL + Qt::Key_P), &CPOS::on_CtrlP, true},
        {QKeySequence(Qt::CTRL + Qt::Key_D), &CPOS::on_CtrlD, true},
        {QKeySequence(Qt::CTRL + Qt::Key_Q), &CPOS::on_CtrlQ, true},
        {QKeySequence(Qt::CTRL + Qt::Key_G), &CPOS::on_CtrlC, true},
        {QKeySequence(Qt::CTRL + Qt::Key_T), &CPOS::on_CtrlT},
        {QKeySequence(Qt::CTRL + Qt::Key_L), &CPOS::on_CtrlL, true},
        {QKeySequence(Qt::CTRL + Qt::Key_S), &CPOS::on_CtrlS, true},
        {QKeySequence(Qt::CTRL + Qt::Key_N), &CPOS::on_CtrlN, true},
        {QKeySequence(Qt::CTRL + Qt::Key_R), &CPOS::on_CtrlR, true},
        {QKeySequence(Qt::CTRL + Qt::Key_X), &CPOS::on_CtrlX},
        {QKeySequence(Qt::CTRL + Qt::Key_K), &CPOS::on_CtrlK},
        {QKeySequence(Qt::CTRL + Qt::Key_Plus), &CPOS::on_Plus, true},
        {QKeySequence(Qt::CTRL + Qt::Key_Minus), &CPOS::on_Minus, true},
        {QKeySequence(Qt::CTRL + Qt::Key_F), &CPOS::on_CtrlF, true},
        {QKeySequence(Qt::CTRL + Qt::Key_E), &CPOS::on_CtrlE},
        {QKeySequence(Qt::CTRL + Qt::Key_A), &CPOS::on_CtrlA},
        {QKeySequence(Qt::CTRL + Qt::Key_Z), &CPOS::on_CtrlZ},
    };
    for (const Binding& binding : bindings) {
        auto* shortcut = new QShortcut(binding.keys, this);
        // The key works wherever the focus is within this screen's window, not only while the
        // screen itself has it.
        shortcut->setContext(Qt::WindowShortcut);
        // A dynamic property, so that code which has only the QShortcut object can still read the
        // choice.
        shortcut->setProperty("keepsFocus", binding.keepsFocus);
        connect(shortcut, &QShortcut::activated, this, binding.slot);
    }
}

// The details page of the mode and the pending page follow the product buttons.
void CPOS::showModeDetailsPage()
{
    // With the product buttons shown, page 0 is theirs and stays; without them all pages are
    // replaced.
    const int first = showPosButtons ? 1 : 0;
    while (ui->tabWidget->count() > first) {
        // The later pages move up after each removal, so the index stays the same: with three
        // pages and first = 1, index 1 is removed twice and one page is left. removeTab does not
        // delete the page, so the tabs can be added again later.
        ui->tabWidget->removeTab(first);
    }
    if (invoiceMode) {
        ui->tabWidget->addTab(invoiceTab, tr("Invoice Details"));
    } else {
        ui->tabWidget->addTab(receiptTab, tr("Receipt Details"));
    }
    ui->tabWidget->addTab(pendingPaymentsTab, tr("Pending Payments"));
}

// Slots of the form without a task on this screen.
void CPOS::OnProductSeleted(QString&) {}
void CPOS::on_checkOnAllItems_pressed() {}
void CPOS::on_checkOnAllItems_toggled(bool) {}
void CPOS::on_pushCustomers_clicked() {}
void CPOS::on_checkOnAllItems_clicked() {}
// The overload with the text does the work. One choice emits both signals, so handling it here too
// would run it twice.
void CPOS::on_comboBoxProducts_activated(int) {}
// The toggled slot switches the mode; a mouse click also emits clicked, which must not switch it
// again.
void CPOS::on_pushInvoiceMode_clicked() {}
void CPOS::OnCompletePopup(QModelIndex) {}
void CPOS::on_push_tax_rate_clicked() {}
void CPOS::on_lineEditBarCode_textChanged(QString) {}
void CPOS::on_push_pbuttons_toggled(bool) {}
void CPOS::on_comboBoxProducts_editTextChanged(QString) {}

// ---------------------------------------------------------------- companions

void CPOS::showNumberPad(QWidget* parent)
{
    QPoint lastPosition;
    // A pad that still exists is replaced at the same place on the screen and gets the given
    // parent. For the first pad the argument is dropped and this screen becomes the parent.
    const bool recreated = !numberPad.isNull();
    if (recreated) {
        lastPosition = numberPad->pos();
        delete numberPad.data();
    } else {
        parent = nullptr;
    }

    numberPad = new NumberPad(parent ? parent : this);
    connect(numberPad.data(), &NumberPad::numPadClosed, this, &CPOS::onNumPadClsoe);
    // This attribute, the window flags and the focus policy together keep the focus in the box
    // being filled; a pad that took the focus would take it away from the very field it types
    // into.
    numberPad->setAttribute(Qt::WA_ShowWithoutActivating);
    // setWindowFlags hides a window that is already visible, so it has to come before show.
    numberPad->setWindowFlags(numberPad->windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint
                              | Qt::WindowDoesNotAcceptFocus);
    numberPad->setFocusPolicy(Qt::NoFocus);
    numberPad->setModal(false);
    numberPad->show();
    if (recreated) {
        numberPad->move(lastPosition);
    }
    numberPadShown = true;
}

void CPOS::onNumPadClsoe()
{
    numberPadShown = false;
}

void CPOS::on_pushHelpShortCutKeys_clicked()
{
    PosForm::showTip(PosForm::ShortcutKeysTip, this);

    const QString target = PrintOutput::dataFilePath(QStringLiteral("pos_shortcut_keys.pdf"));
    PrintOutput(nullptr).preparePdfFile(
        target, true, tr("File %1 is already opened, or locked. Please close this PDF file and print again."));
    // A viewer holding the old file keeps the copy from working; the old file is opened then.
    if (QFile::copy(QStringLiteral(":/resources/help/pos_shortcut_keys.pdf"), target)) {
        // The copy takes the resource's read-only mode; the next copy must be able to replace it.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(target));
}

void CPOS::on_pushMore_clicked()
{
    MorePOSOptions menu(CAppContext::instance()->mainWindow);
    menu.pos = this;
    // Settings are offered only in full screen, and only once a settings dialog is registered.
    if (!hostedFullScreen || !DialogRegistry::instance().isRegistered(QStringLiteral("settings"))) {
        menu.setSettingsButtonVisible(false);
    }
    menu.exec();

    // openSettings may have set the flag while the menu was open. The delay lets the menu and this
    // slot end first, because closing can delete the screen through the main window's hook.
    if (restartRequested) {
        QTimer::singleShot(200, this, &CPOS::on_pushButtonClose_clicked);
    }
}

void CPOS::on_push_calculator_clicked()
{
    // Created on first use and kept, so the same window comes back each time; as a child of this
    // screen it is deleted with it.
    if (!calculator) {
        calculator = new Calculator(this);
    }
    calculator->show();
    calculator->raise();
}

void CPOS::openSettings()
{
    CAppContext* context = CAppContext::instance();
    if (!context->hasPermission(SETTINGS_MODULE)) {
        QMessageBox::information(this, tr("Module Permission"),
                                 tr("You are not allowed to access this function. Please contact ADMINISTRATOR user "
                                    "of Corvalo and request desired permissions."),
                                 QMessageBox::Ok);
        return;
    }

    // An empty runner means that no settings dialog is registered; the request then ends without a
    // message.
    const DialogRegistry::Runner settingsDialog = DialogRegistry::instance().runner(QStringLiteral("settings"));
    if (!settingsDialog) {
        restartRequested = false;
        return;
    }

    {
        Progress progress(parentWidget(), tr("Please wait..."), false);
        progress.show();
        // Lets the progress window paint but holds back keys and clicks, which could otherwise
        // start another action in between.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        progress.hide();
    }
    // The dialog returns 0 when it was left without saving, and no restart is needed then.
    const bool saved = settingsDialog(context->mainWindow, SETTINGS_POS_PAGE) != 0;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // Only a saved change in full screen requests the restart, which on_pushMore_clicked then
    // carries out. A central screen belongs to the main window, so the user is asked to load it
    // again.
    if (!saved) {
        restartRequested = false;
    } else if (hostedFullScreen) {
        QMessageBox::information(this, tr("Settings"), tr("In order for settings to take effect, POS will restart now."),
                                 QMessageBox::Ok);
        restartRequested = true;
    } else {
        QMessageBox::information(this, tr("Settings"),
                                 tr("In order for settings to take effect, please reload POS by pressing POS button."),
                                 QMessageBox::Ok);
        restartRequested = false;
    }
}

void CPOS::openSale(const QString& saleId, bool invoiceMode) { savedSales->openSale(saleId, invoiceMode); }
void CPOS::openInvoice(const QString& saleId) { savedSales->openInvoice(saleId); }
void CPOS::openReceipt(const QString& saleId) { savedSales->openReceipt(saleId); }
void CPOS::on_pushInvoiceSearch_clicked() { savedSales->search(true); }
void CPOS::on_pushSearchReceipt_clicked() { savedSales->search(false); }

void CPOS::on_pushSales_clicked()
{
    if (invoiceMode) {
        on_pushInvoiceSearch_clicked();
    } else {
        on_pushSearchReceipt_clicked();
    }
}

void CPOS::on_pushCustomers_toggled(bool checked) { saleCustomer->toggled(checked); }
void CPOS::on_pushInvoiceMode_toggled(bool checked) { saleModes->switchMode(checked); }
void CPOS::on_push_tax_rate_toggled(bool checked) { saleModes->customTaxRate(checked); }
void CPOS::on_pushPriceCheck_toggled(bool checked) { saleModes->priceCheck(checked); }
void CPOS::showPriceCheck() { saleModes->showPriceCheck(); }

void CPOS::on_checkReturnMode_toggled(bool checked)
{
    // Only checking the box acts here; unchecking it does not undo return mode in this slot.
    if (checked) {
        saleModes->enterReturnMode();
    }
}

void CPOS::on_pushButtonClose_clicked()
{
    // The question is asked only in full screen; for a central screen the first operand is false
    // and the close goes on at once.
    if (hostedFullScreen
        && QMessageBox::question(parentWidget(), tr("Close POS?"), closing->closeQuestion(),
                                 QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes) {
        return;
    }
    // A restart for new settings opens the sale in progress again, as stored now.
    if (!(restartRequested ? handOver() : prepareClose())) {
        // A close that could not be prepared leaves the screen open, and the main window is not
        // told.
        return;
    }

    close();

    // The hook may delete the host dialog and with it this screen: it is the
    // last thing done here, and nothing of the screen is used after it.
    MainWindow* mainWindow = CAppContext::instance()->mainWindow;
    if (!mainWindow) {
        return;
    }
    if (restartRequested) {
        mainWindow->onRestartPOS();
    } else {
        mainWindow->onPOSClosed();
    }
}

bool CPOS::prepareClose()
{
    // The result stays in closePrepared for the destructor. After a false result
    // pendingPayments->left is not called, because the sale is still on screen and in use.
    closePrepared = closing->prepareClose(true);
    if (closePrepared) {
        pendingPayments->left(transactionId);
        closing->tellCardCharges();
    }
    return closePrepared;
}

bool CPOS::handOver() { return closing->handOver(); }

void CPOS::on_push_lock_clicked() { closing->lock(); }

void CPOS::OnInitializeCustomerScreen()
{
    if (!customerScreen) {
        return;
    }
    customerScreen->show();
    // Page 0 is the welcome page; resetSale goes back to it after each sale.
    customerScreen->ui->stackedWidget->setCurrentIndex(0);
    customerScreen->ui->label_welcome->setText(customerScreen->welcomeMessage);
}

// ---------------------------------------------------------------- keys and status line

void CPOS::keyPressEvent(QKeyEvent* e)
{
    // Only keys that the focused child ignored arrive here, since Qt passes such a key on to the
    // parent. A key that an input box uses itself is therefore not seen.
    switch (e->key()) {
    case Qt::Key_PageUp:
        on_nextButton_clicked();
        break;
    case Qt::Key_PageDown:
        on_previousButton_clicked();
        break;
    case Qt::Key_F10:
        ui->comboBoxProducts->setFocus();
        break;
    case Qt::Key_F11:
        // The list of entries is emptied before the load, as in on_pushFavPages_clicked, so the
        // buttons are built from a fresh list.
        productButtonItems.clear();
        loadProductButtons();
        break;
    case Qt::Key_F12:
        ui->lineEditPaid->setFocus();
        break;
    default:
        break;
    }
    // Every key ends here; none goes on to the host dialog.
    e->accept();
}

bool CPOS::eventFilter(QObject* obj, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (obj == ui->lineEditPaid || obj == ui->lineEditAdjustment)) {
        static_cast<QLineEdit*>(obj)->selectAll();
        // Returning false lets the box handle the focus event too, so it still gets its cursor.
        return false;
    }
    // An entry only marks the list as out of date, and the first focus, key or click on the search
    // pays for the query. refreshProductSearch clears the flag, so the events after it pass
    // straight through.
    if (productSearchStale && (obj == ui->comboBoxProducts || obj == ui->comboBoxProducts->lineEdit())) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            refreshProductSearch();
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(obj, event);
}

void CPOS::showStatusMessage(const QString& text, bool isError, bool blink)
{
    statusIsError = isError;
    ui->labelStatus->show();
    ui->labelStatus->setText(text);
    if (blink) {
        // Blinking sets no colour here: the first change comes after 350 ms, and in the 3000 ms
        // until the watchdog fires there are about eight changes. Starting a running timer
        // restarts it, so a new message gets its full time.
        blinkTimer->start(350);
        statusWatchDogTimer->start(3000);
    } else {
        // A steady message has to stop the timers of an earlier blinking one, or they would turn
        // it gray and hide it.
        blinkTimer->stop();
        statusWatchDogTimer->stop();
        statusShowTimer->stop();
        ui->labelStatus->setStyleSheet(isError ? RED_STYLE : GREEN_STYLE);
        ui->labelStatus->show();
    }
}

void CPOS::OnBlinkingTimeout()
{
    if (blinkPhase) {
        ui->labelStatus->setStyleSheet(statusIsError ? RED_STYLE : GREEN_STYLE);
        blinkPhase = false;
    } else {
        ui->labelStatus->setStyleSheet(GRAY_STYLE);
        blinkPhase = true;
    }
}

void CPOS::OnStatusWatchDogTimeout()
{
    // Ends the blinking in whichever phase it is; the text then stays readable in gray for 4 s
    // until OnStatusShowTimeout.
    blinkTimer->stop();
    statusWatchDogTimer->stop();
    ui->labelStatus->setStyleSheet(GRAY_STYLE);
    statusShowTimer->start(4000);
}

void CPOS::OnStatusShowTimeout()
{
    // The line that names the selected product stays visible. The test uses the translated words,
    // so the code that writes that line has to use the same translation.
    if (!ui->labelStatus->text().contains(tr("Selected Product:"))) {
        ui->labelStatus->hide();
    }
    // QTimer repeats by default, so it is stopped here to make it fire once for each message.
    statusShowTimer->stop();
}

void CPOS::SetFocusOnBarCode()
{
    if (scannerInputEnabled) {
        ui->lineBarcodeScannerInput->setFocus();
        ui->lineBarcodeScannerInput->selectAll();
    } else {
        ui->comboBoxProducts->setFocus();
    }
}

void CPOS::on_SetFocusOnNextWidget()
{
    // A click in another box keeps the focus there.
    if (!ui->lineBarcodeScannerInput->leftByKeyboard()) {
        return;
    }
    if (ui->comboBoxProducts->isVisible()) {
        ui->comboBoxProducts->setFocus();
    } else {
        ui->lineSelectedSalePrice->setFocus();
    }
}

void CPOS::ResizeTableViewColumns()
{
    columnResizePending = false;
    ui->tableViewItems->resizeColumnsToContents();
    ui->tableViewItems->scrollToBottom();
}

void CPOS::on_CtrlZero() {}

void CPOS::on_CtrlP()
{
    ui->lineEditPaid->setFocus();
    ui->lineEditPaid->selectAll();
}

void CPOS::on_CtrlD()
{
    ui->lineEditDiscount->setFocus();
    ui->lineEditDiscount->selectAll();
}

void CPOS::on_CtrlQ()
{
    ui->lineEditItems->setFocus();
    ui->lineEditItems->selectAll();
}

void CPOS::on_CtrlC()
{
    ui->comboCategory->setFocus();
}

void CPOS::on_CtrlT()
{
    // Goes round the tabs: 0, 1, 2 and back to 0 with the product buttons shown, or 0, 1 and back
    // to 0 without them, when there are only two pages.
    const int index = ui->tabWidget->currentIndex();
    if (index == 0) {
        ui->tabWidget->setCurrentIndex(1);
    } else if (index == 1) {
        ui->tabWidget->setCurrentIndex(showPosButtons ? 2 : 0);
    } else {
        ui->tabWidget->setCurrentIndex(0);
    }
}

void CPOS::on_CtrlL()
{
    ui->comboPaymentType->setFocus();
}

void CPOS::on_CtrlS()
{
    ui->lineSelectedSalePrice->setFocus();
    ui->lineSelectedSalePrice->selectAll();
}

void CPOS::on_CtrlN()
{
    QTextEdit* notes = invoiceMode ? ui->textNotes : ui->textReceiptNotes;
    notes->setFocus();
    notes->selectAll();
}

void CPOS::on_CtrlR()
{
    // With the product buttons on page 0 the details are page 1, which has to be the current page
    // before its reference box can take the focus.
    if (showPosButtons) {
        ui->tabWidget->setCurrentIndex(1);
    }
    QLineEdit* reference = invoiceMode ? ui->lineRefNumber_invoice : ui->lineRefNumber_receipt;
    reference->setFocus();
    reference->selectAll();
}

void CPOS::on_CtrlF()
{
    ui->comboBoxProducts->setFocus();
}

void CPOS::on_CtrlK()
{
    on_pushHelpShortCutKeys_clicked();
}

void CPOS::on_CtrlX()
{
    on_pushButtonClose_clicked();
}

// ---------------------------------------------------------------- sale record

bool CPOS::startTransaction()
{
    // A sale left behind comes before a new one: once it is back on screen no new ID is taken, and
    // false tells the caller that no new sale began.
    if (savedSales->recoverStartedSale()) {
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    transactionId = saleRecord->start(CAppContext::instance()->userName(), invoiceMode, now);
    if (!transactionId.isEmpty()) {
        closing->saleStarted(transactionId);
        // A sale a crash could leave unknown to this terminal is not started.
        if (!pendingStock->noteStartedSale(transactionId.toLongLong())) {
            // Emptied so that the error branch below also reports this failure.
            transactionId.clear();
        }
    }
    // A failed start and a sale that could not be noted both end here. With the ID empty,
    // saveTransaction and markModified do nothing.
    if (transactionId.isEmpty()) {
        showStatusMessage(tr("Error occurred while logging transaction. Please check sales database connection."),
                          true, true);
        return false;
    }
    SavedSales::startedHere(transactionId);
    for (QDateTimeEdit* edit : {ui->dateTimeInvoiceTimeStamp, ui->dateTimeReceiptTimeStamp,
                                ui->dateTimeInvoiceLastUpdated, ui->dateTimeReceiptLastUpdated}) {
        // The same moment that was passed to start, so the form and the stored record agree.
        edit->setDateTime(now);
    }
    ui->lineInvoiceNumber->setText(transactionId);
    ui->lineReceiptNumber->setText(transactionId);
    // Cleared after the form is filled, so that writing the fields above does not count as an
    // edit.
    saleModified = false;
    return true;
}

// The order is fixed: lost claim, change flag, permission, amounts, payment plan, status, then the
// record. A step before the record can end the save without storing anything, and the codes
// returned are those described in PaymentScreen.
int CPOS::saveTransaction()
{
    claimTaken = false;
    if (transactionId.isEmpty()) {
        // No open sale counts as nothing to save, so callers go on as they do after a successful
        // save.
        return 0;
    }
    if (leaveIfClaimLost()) {
        // leaveIfClaimLost has already left the sale and shown its message; 4 keeps
        // on_pushNew_clicked from resetting the screen a second time.
        return 4;
    }
    if (!saleModified) {
        showStatusMessage(tr("Nothing changed and already saved."), false, true);
        return 0;
    }
    CAppContext* context = CAppContext::instance();
    if (saleState == 2 && !context->hasPermission(SALES_MANAGEMENT)) {
        QMessageBox::information(this, tr("Permission"),
                                 tr("You are not allowed to make any changes to already paid or saved invoices and "
                                    "receipts. Please contact ADMINISTRATOR user of Corvalo and request Sales "
                                    "Management permissions."),
                                 QMessageBox::Ok);
        return 2;
    }

    ui->labelStatus->clear();
    lastRefusal.clear();
    if (emptySalePayment()) {
        return refuseSave(tr("Empty invoice and nothing to pay."));
    }
    double paid = 0.0;
    double adjustment = 0.0;
    const int checked = checkAmounts(&paid, &adjustment);
    if (checked != 0) {
        return checked;
    }
    SalePayment::State before;
    SalePayment::Store payment;
    const int planned = planPayment(paid, adjustment, &before, &payment);
    if (planned != 0) {
        // A negative plan ends the save but is reported as 0, a positive one is passed on
        // unchanged: -1 gives 0, 2 gives 2.
        return planned < 0 ? 0 : planned;
    }

    if (invoiceMode) {
        // The status and the time of the update have to be in the form before saleHeader builds
        // the record from it.
        updateInvoiceStatus();
    } else {
        updateReceiptStatus();
    }

    const SaleRecord::Header header = PosForm::saleHeader(*this, *ui, payment.paid, adjustment);
    // The payment step is passed into save instead of run after it, as part of storing the sale.
    // It captures `before` and `payment` by reference, and payment is read again below.
    if (!saleRecord->save(transactionId, header,
                          [&]() { return SalePayment::record(before, payment, decimalPlaces); })) {
        // A conflict with another terminal gets its own handling in showConflict, while other
        // failures show the database text. Both return 4.
        if (saleRecord->conflict() != SaleRecord::Conflict::None) {
            saleState = 1;
            savedSales->showConflict(saleRecord->conflict() == SaleRecord::Conflict::Deleted);
            return 4;
        }
        showStatusMessage(
            CDBManager::instance()->failureText(tr("Error occurred while saving. Please check sales database."),
                                                QSqlError()),
            true, true);
        saleState = 1;
        return 4;
    }

    saleState = 2;
    // Reached only after the record was saved, so a failed save leaves the shift's figures alone.
    SalePayment::countShift(before, payment, decimalPlaces);
    if (payment.message.isEmpty()) {
        showStatusMessage(tr("Saved successfully"), false, true);
    } else {
        // A message at this point comes with a sale that is already stored, so the cashier is
        // warned but the result is still 0.
        showStatusMessage(payment.message, true, true);
        QMessageBox::warning(this, tr("Card payment"), payment.message);
    }
    showPaymentOnPole(ui->lineEditPaid->text(), ui->lineEditChange->text());
    if (customerScreenEnabled && customerScreen) {
        customerScreen->showPayment(ui->lineEditPaid->text(), ui->lineEditChange->text());
    }
    // updateInvoiceStatus and updateReceiptStatus set this flag themselves, so it can be cleared
    // only after the save.
    saleModified = false;
    return 0;
}

int CPOS::storeAsItStands()
{
    // True unless the stored status is 2, the paid one. applyPaymentStatus then holds the sale at
    // unpaid or part paid, even when the amount in the box covers the total.
    keepUnpaid = saleRecord->storedStatus(transactionId) != 2;
    const int result = saveTransaction();
    // The flag holds for this one save; left set, it would keep the next real payment from
    // becoming paid.
    keepUnpaid = false;
    return result;
}

bool CPOS::leaveIfClaimLost()
{
    if (!pendingPayments->claimLost(transactionId)) {
        return false;
    }
    // Taken over by another terminal: nothing of it is stored from here.
    claimTaken = true;
    // Cleared before the reset, which is also told not to save, so no path writes over the other
    // terminal's sale.
    saleModified = false;
    resetSale(true, false);
    // Shown after resetSale, because that clears the status line.
    showStatusMessage(tr("This sale has already been opened on another terminal."), true, true);
    return true;
}

int CPOS::checkAmounts(double* paid, double* adjustment)
{
    // An emptied box means that nothing was paid; the 0 is written into the box so that it reads
    // as a number.
    if (ui->lineEditPaid->text().isEmpty()) {
        ui->lineEditPaid->setText(QStringLiteral("0"));
    }
    SaleRecord::Limits limits;
    limits.grandTotal = grandTotal;
    // The stored amounts go along so that values accepted earlier still pass, for example an
    // adjustment stored before the cap was lowered.
    limits.storedAdjustment = saleRecord->storedAdjustment(transactionId);
    limits.storedPaid = saleRecord->storedPaid(transactionId);
    limits.maxDiscount = maxDiscount;
    limits.adjustmentEnabled = totalAdjustmentEnabled;
    limits.unlimitedDiscount = CAppContext::instance()->hasPermission(UNLIMITED_DISCOUNT);
    limits.decimals = decimalPlaces;
    bool paidOk = true;
    bool adjustmentOk = true;
    const double paidValue = typedAmount(ui->lineEditPaid, &paidOk);
    const double adjustmentValue = typedAmount(ui->lineEditAdjustment, &adjustmentOk);
    const SaleRecord::Amounts amounts =
        SaleRecord::checkAmounts(*locale, paidValue, paidOk, adjustmentValue, adjustmentOk, limits);
    if (amounts.result != 0) {
        lastRefusal = amounts.message;
        showStatusMessage(amounts.message, true, true);
        (amounts.adjustmentBox ? ui->lineEditAdjustment : ui->lineEditPaid)->setFocus();
    }
    *paid = amounts.paid;
    *adjustment = amounts.adjustment;
    // The amounts are written out even when they are refused; saveTransaction goes on with them
    // only after a result of 0.
    return amounts.result;
}

void CPOS::updateInvoiceStatus()
{
    applyPaymentStatus(ui->comboInvoiceStatus, ui->dateTimeInvoiceLastUpdated);
}

void CPOS::updateReceiptStatus()
{
    applyPaymentStatus(ui->comboReceiptStatus, ui->dateTimeReceiptLastUpdated);
}

void CPOS::applyPaymentStatus(QComboBox* combo, QDateTimeEdit* lastUpdated)
{
    // The total is the number held, never its text: the locale may have
    // changed since it was written (settings saved from this screen).
    const double paid = typedAmount(ui->lineEditPaid);
    // The status is 0 for unpaid, 1 for part paid and 2 for paid, the same as the entries' order
    // in the combo box.
    int status = SaleTotals::paymentStatus(grandTotal, typedAmount(ui->lineEditAdjustment), paid,
                                           finalAmountPrecision, decimalPlaces);
    // A sale not stored as PAID stays unpaid or part paid.
    if (keepUnpaid && status == 2) {
        // With 50 paid a status of 2 becomes 1, with nothing paid it becomes 0.
        status = paid != 0.0 ? 1 : 0;
    }
    // A negative status leaves the combo box on its present entry.
    if (status >= 0) {
        combo->setCurrentIndex(status);
    }
    lastUpdated->setDateTime(QDateTime::currentDateTime());
    // The combo's slot marks the sale only when the index changes, so the flag is set here for a
    // status that stays the same.
    saleModified = true;
}

int CPOS::resetSale(bool startNew, bool saveFirst)
{
    ui->labelStatus->clear();
    // Saves only a changed sale in state 2, and only for a user with the sales management
    // permission; otherwise the sale is left without a save. A result other than 0 ends the reset
    // before anything is cleared.
    if (saveFirst && saleModified && saleState == 2 && CAppContext::instance()->hasPermission(SALES_MANAGEMENT)) {
        const int result = on_pushButtonPay_clicked();
        if (result != 0) {
            return result;
        }
    }
    pendingPayments->left(transactionId);
    tellUnstoredCardCharges(transactionId);
    saleRecord->leave(transactionId);
    // The three calls above need the ID of the sale being left, so it is cleared after them. From
    // here on markModified returns at once, so emptying the fields does not count as an edit.
    transactionId.clear();
    PosForm::clearDetails(*ui);

    itemIndexes.clear();
    saleCustomer->clearRecord();
    if (ui->pushCustomers->isChecked()) {
        ui->pushCustomers->setChecked(false);
    }

    grandTotal = 0.0;
    totalTax = 0.0;
    totalDiscount = 0.0;
    // A custom rate lasts while its button is checked.
    if (!ui->push_tax_rate->isChecked()) {
        customTaxRate = 0.0;
    }
    // With the ID empty this asks for transaction -1 and so empties the cart.
    refreshSalesTable();

    ui->lineEditBarCode->clear();
    ui->lineEditAbsDiscount->setText(QStringLiteral("0"));
    ui->lineEditDiscount->setText(QStringLiteral("0"));
    ui->lineEditItems->setText(QStringLiteral("1"));
    ui->lineEditSubItems->setText(QStringLiteral("0"));

    saleState = 1;
    clearTotals();

    ui->pushPrint->setEnabled(true);
    ui->pushPrintPreview->setEnabled(true);
    TextLengthLimit::setText(ui->lineRefNumber_invoice, QString());
    TextLengthLimit::setText(ui->lineRefNumber_receipt, QString());

    if (scannerInputEnabled) {
        ui->lineBarcodeScannerInput->setFocus();
        ui->lineBarcodeScannerInput->selectAll();
    } else {
        ui->labelStatus->clear();
        ui->labelStatus->hide();
        ui->lineSelectedSalePrice->clear();
        ui->comboBoxProducts->setFocus();
    }

    showWelcomeOnPole();
    if (customerScreenEnabled && customerScreen) {
        customerScreen->ui->stackedWidget->setCurrentIndex(0);
        customerScreen->ui->label_welcome->setText(customerScreen->welcomeMessage);
    }

    saleModified = false;
    // Last: a left sale that comes back instead stays as opened.
    if (startNew) {
        // resetSale returns 0 whatever this gives; whether a sale is open afterwards shows in
        // transactionId.
        startTransaction();
    }
    return 0;
}

void CPOS::clearTotals()
{
    // The boxes get a whole 0, while the displays get the zero with its decimals: "0" against
    // "0.00" with two places and a decimal point in the locale.
    const QString zero = locale->toString(0);
    ui->lineEditTotal->setText(zero);
    ui->lineEditPaid->setText(zero);
    ui->lineEditPaid->selectAll();
    ui->lineEditTax->setText(zero);
    ui->lineEditAdjustment->setText(zero);
    ui->lineEditChange->setText(zero);

    const QString zeroAmount = locale->toString(0.0, 'f', decimalPlaces);
    showPriceOnPole(zeroAmount, zeroAmount);
    if (customerScreenEnabled && customerScreen) {
        customerScreen->showItem(QString(), QStringLiteral("0"), zeroAmount, zeroAmount, QString());
    }
}

void CPOS::refreshSalesTable()
{
    bool isNumber = false;
    qlonglong id = transactionId.toLongLong(&isNumber);
    if (!isNumber) {
        // toLongLong gives 0 for a text that is not a number; -1 is used instead, the ID that
        // stands for no sale.
        id = -1;
    }
    SqlStatement* query = statements->statement(CDBManager::instance()->salesDatabase(), ItemEntrySql::cartSelect());
    query->bindValue(QStringLiteral(":transaction_id"), id);
    if (!query->exec()) {
        logSqlError(query->lastQuery(), query->lastError());
    }
    SalesModel* model = cartModel();
    model->setQuery(query->resultQuery());
    // Every reader of the cart (totals, line edits, printing) sees all lines.
    while (model->canFetchMore()) {
        // A query model loads its rows in batches when the driver cannot tell the size of the
        // result, so a long cart can take several rounds.
        model->fetchMore();
    }
    ui->tableViewItems->setModel(model);
}

int CPOS::on_pushButtonPay_clicked()
{
    // A road already set by the caller is kept; only Other becomes Screen. The scope object lives
    // until the return, so the save runs with this road.
    const SalePayment::RoadScope road(
        &paymentRoad, paymentRoad == SalePayment::Road::Other ? SalePayment::Road::Screen : paymentRoad);
    return saveTransaction();
}

int CPOS::on_lineRefNumber_returnPressed()
{
    return saveTransaction();
}

void CPOS::on_pushNew_clicked()
{
    // A save that failed keeps the sale on screen, with its message.
    const int result = saveTransaction();
    // 1 and 4 keep the sale on screen. 2 goes on: the user may not store the changes, but can
    // still begin the next sale.
    if (result == 1 || result == 4) {
        return;
    }
    // After a successful save the change flag is clear, so the save inside resetSale does not
    // store the sale again.
    resetSale(true, true);
}

void CPOS::on_pushSaveInvoice_clicked()
{
    saveTransaction();
}

void CPOS::markModified()
{
    // Ignores changes while no sale is open, or while saleLoaded is false because code and not the
    // cashier is filling the fields.
    if (transactionId.isEmpty() || !saleLoaded) {
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    ui->dateTimeInvoiceLastUpdated->setDateTime(now);
    ui->dateTimeReceiptLastUpdated->setDateTime(now);
    saleModified = true;
}

namespace {
// The colours follow the status: red for 0 (unpaid), blue for 1 (part paid), green for 2 (paid).
// Another index, such as -1 for no selection, keeps the last colour.
void styleStatusCombo(QComboBox* combo, int index)
{
    switch (index) {
    case 0:
        combo->setStyleSheet(QStringLiteral("QComboBox { background-color: red; color:white }"));
        break;
    case 1:
        combo->setStyleSheet(QStringLiteral("QComboBox { background-color: rgb(97,173,226); color:white }"));
        break;
    case 2:
        combo->setStyleSheet(QStringLiteral("QComboBox { background-color: green; color:white }"));
        break;
    default:
        break;
    }
}
}

void CPOS::on_comboInvoiceStatus_currentIndexChanged(int index)
{
    styleStatusCombo(ui->comboInvoiceStatus, index);
    markModified();
}

void CPOS::on_comboReceiptStatus_currentIndexChanged(int index)
{
    styleStatusCombo(ui->comboReceiptStatus, index);
    markModified();
}

// A field that is stored with the sale needs a slot like these: without the mark, saveTransaction
// would answer that nothing changed and not store the edit.
void CPOS::on_comboPaymentType_currentIndexChanged(int) { markModified(); }
void CPOS::on_lineRefNumber_textChanged(QString) { markModified(); }
void CPOS::on_dateSentDate_dateChanged(QDate) { markModified(); }
void CPOS::on_dateDueDate_dateChanged(QDate) { markModified(); }
void CPOS::on_lineShipName_textChanged(QString) { markModified(); }
void CPOS::on_textShipAddress_textChanged() { markModified(); }
void CPOS::on_lineCustomerEmailInvoice_textChanged(QString) { markModified(); }
void CPOS::on_lineShipContact_textChanged(QString) { markModified(); }
void CPOS::on_lineShipVia_textChanged(QString) { markModified(); }
void CPOS::on_textNotes_textChanged() { markModified(); }
void CPOS::on_textReceiptNotes_textChanged() { markModified(); }
void CPOS::on_checkShipToCustomerAddress_toggled(bool) { markModified(); }

void CPOS::on_pushUpdateInvoiceTimestamp_clicked()
{
    updateTimestamp(ui->dateTimeInvoiceTimeStamp, tr("Invoice timestamp updated successfully"));
}

void CPOS::on_pushUpdateReceiptTimestamp_clicked()
{
    updateTimestamp(ui->dateTimeReceiptTimeStamp, tr("Receipt timestamp updated successfully"));
}

void CPOS::updateTimestamp(QDateTimeEdit* edit, const QString& success)
{
    // The timestamp is written to the record at once instead of with the next save, so the
    // permission is checked here separately.
    if (!CAppContext::instance()->hasPermission(SALES_MANAGEMENT)) {
        QMessageBox::information(this, tr("Permission"),
                                 tr("You are not allowed to access this function. Please contact ADMINISTRATOR user "
                                    "of Corvalo and request Sales Management permissions."),
                                 QMessageBox::Ok);
        return;
    }
    const bool updated = saleRecord->updateTimestamp(transactionId, edit->dateTime());
    QMessageBox::information(this, tr("Timestamp"), updated ? success : tr("Error occurred. Failed to update timestamp"));
    // After a failure without a conflict the sale stays on screen as it is; with one, showConflict
    // takes over once the message is closed.
    if (!updated && saleRecord->conflict() != SaleRecord::Conflict::None) {
        savedSales->showConflict(saleRecord->conflict() == SaleRecord::Conflict::Deleted);
    }
}

// ---------------------------------------------------------------- item entry

void CPOS::on_pushAddItem_clicked()
{
    // The code box is hidden but still carries the code of the chosen product, so an empty text
    // means that none is chosen.
    if (ui->lineEditBarCode->text().isEmpty()) {
        showStatusMessage(tr("No product selected. Please select by typing name or entering code."), true, true);
        return;
    }
    on_lineEditBarCode_returnPressed();
}

void CPOS::on_pushEnter_clicked()
{
    on_lineEditBarCode_returnPressed();
}

void CPOS::on_lineEditBarCode_returnPressed()
{
    // In price check mode the code goes to showPriceCheck instead of enterItem.
    if (priceCheckMode) {
        showPriceCheck();
        return;
    }
    ui->labelStatus->clear();
    // Scale readings write straight into the quantity boxes, so they are held back while the entry
    // is read and stored. They are resumed only if this call paused them.
    const bool scalePaused = pauseScaleReading();
    enterItem();
    if (scalePaused) {
        resumeScaleReading();
    }
}

ItemEntry::Input CPOS::entryInput() const { return entryForm->input(); }
void CPOS::enterItem() { entryForm->enter(); }
bool CPOS::validateInput() { return entryForm->validate(); }

int CPOS::nextItemIndex() const
{
    if (itemIndexes.empty()) {
        return 1;
    }
    // One above the highest index in use: 1, 2 and 4 give 5, so a gap left by a deleted line is
    // not filled. Deleting the line with the highest index does free its number.
    return *std::max_element(itemIndexes.begin(), itemIndexes.end()) + 1;
}

void CPOS::removeItemIndex(int index)
{
    // Removes each entry equal to index; an index that is not in the list changes nothing.
    itemIndexes.erase(std::remove(itemIndexes.begin(), itemIndexes.end(), index), itemIndexes.end());
}

void CPOS::recalculateTotals()
{
    SalesModel* model = cartModel();
    // rowCount covers only the rows fetched so far, so lines not yet loaded would be left out of
    // the totals.
    while (model->canFetchMore()) {
        model->fetchMore();
    }
    std::vector<SaleTotals::Line> lines;
    lines.reserve(model->rowCount());
    for (int row = 0; row < model->rowCount(); ++row) {
        SaleTotals::Line line;
        line.subTotal = model->data(model->index(row, COL_SUB_TOTAL), Qt::EditRole).toDouble();
        line.subTax = model->data(model->index(row, COL_SUB_TAX), Qt::EditRole).toDouble();
        line.discount = model->data(model->index(row, COL_DISCOUNT), Qt::EditRole).toDouble();
        lines.push_back(line);
    }
    const SaleTotals totals = SaleTotals::ofLines(lines);
    grandTotal = totals.grandTotal;
    totalTax = totals.totalTax;
    totalDiscount = totals.totalDiscount;
    // Only the text is rounded, grandTotal keeps the full number: 12.346 is shown with two
    // decimals as 12.35, while later calculations still use 12.346. The tax has its own number of
    // decimals.
    ui->lineEditTotal->setText(locale->toString(grandTotal, 'f', finalAmountPrecision));
    ui->lineEditTax->setText(locale->toString(totalTax, 'f', decimalPlaces));
    // Called directly because the paid text itself did not change, yet what depends on the total
    // has to be worked out again.
    on_lineEditPaid_textChanged(ui->lineEditPaid->text());
}

void CPOS::on_Plus()
{
    bool ok = false;
    int quantity = ui->lineEditItems->text().toInt(&ok);
    if (!ok) {
        // A text that is not a whole number counts as 0, so the shortcut then gives 1.
        quantity = 0;
    }
    ui->lineEditItems->setText(locale->toString(quantity + 1));
    ui->lineEditItems->setFocus();
}

void CPOS::on_Minus()
{
    bool ok = false;
    int quantity = ui->lineEditItems->text().toInt(&ok);
    if (!ok) {
        quantity = 0;
    }
    // The quantity stops at 0: 2 becomes 1, and both 1 and 0 give 0.
    ui->lineEditItems->setText(locale->toString(std::max(0, quantity - 1)));
    ui->lineEditItems->setFocus();
}

void CPOS::on_electronicScaleReadingChanged(QString qty, QString sub_qty)
{
    ui->lineEditItems->setText(qty);
    ui->lineEditSubItems->setText(sub_qty);
}

void CPOS::PosButtonClicked()
{
    // sender() is set only while a signal is being handled, so a direct call, or a sender of
    // another class, ends here.
    auto* button = qobject_cast<CPosButton*>(sender());
    if (!button) {
        return;
    }
    ui->lineBarcodeScannerInput->clear();
    // The hidden code box is the way into item entry: the button's code takes the same path as any
    // other code, including the price check.
    ui->lineEditBarCode->setText(button->code());
    PosForm::showTip(PosForm::ButtonsLayoutTip, this);
    on_lineEditBarCode_returnPressed();
    const QDateTime now = QDateTime::currentDateTime();
    ui->dateTimeInvoiceLastUpdated->setDateTime(now);
    ui->dateTimeReceiptLastUpdated->setDateTime(now);
    saleModified = true;
}

// ---------------------------------------------------------------- code input

void CPOS::on_lineBarcodeScannerInput_returnPressed() { codeInput->scanned(); }
void CPOS::selectCustomerById() { codeInput->selectCustomerById(); }
bool CPOS::parseEmbeddedBarcode() { return codeInput->parseEmbeddedBarcode(); }
void CPOS::on_pushEnterCode_clicked() { codeInput->enterCode(); }
void CPOS::showSelectedProduct(QString code) { codeInput->showSelectedProduct(code); }
void CPOS::on_comboBoxProducts_activated(QString) { codeInput->productChosen(); }
void CPOS::on_pushButtonLookUp_clicked() { codeInput->lookUp(); }
void CPOS::on_pushSelect_clicked() { codeInput->selectProduct(); }

void CPOS::on_SetCheckedScannerReady(bool val)
{
    // A change of the button fires on_pushReadyForScanner_toggled, which then shows the new state.
    ui->pushReadyForScanner->setChecked(val);
}

void CPOS::on_pushReadyForScanner_toggled(bool checked) { codeInput->showScannerReady(checked); }
void CPOS::on_pushReadyForScanner_clicked() { codeInput->focusScannerOrSearch(); }
void CPOS::UpdateCustomerSelection(bool invoice_mode, bool selected)
{
    codeInput->updateCustomerSelection(invoice_mode, selected);
}

// ---------------------------------------------------------------- line edits

void CPOS::on_pushDeleteItem_clicked() { lineEdits->deleteItem(); }
void CPOS::on_lineSelectedSalePrice_returnPressed() { lineEdits->edit(LineEdits::Edit::Price); }
void CPOS::on_lineEditDiscount_returnPressed() { lineEdits->edit(LineEdits::Edit::Discount); }
// Both discount boxes start the same edit, as do the two quantity boxes below; which box Enter was
// pressed in is not passed on.
void CPOS::on_lineEditAbsDiscount_returnPressed() { lineEdits->edit(LineEdits::Edit::Discount); }
void CPOS::on_lineEditItems_returnPressed() { lineEdits->edit(LineEdits::Edit::Quantity); }
void CPOS::on_lineEditSubItems_returnPressed() { lineEdits->edit(LineEdits::Edit::Quantity); }
bool CPOS::validateSalePrice() { return lineEdits->validateSalePrice(); }
bool CPOS::validateDiscount() { return lineEdits->validateDiscount(); }
bool CPOS::validateQuantity() { return lineEdits->validateQuantity(); }

// ---------------------------------------------------------------- product buttons

void CPOS::loadProductButtons() { productButtons->load(); }
void CPOS::createProductButtons(const QList<ProductButtonEntry>& items, int first, int last)
{
    productButtons->createPage(items, first, last);
}
void CPOS::clearProductButtons() { productButtons->clear(); }
void CPOS::showCategoryButtons() { productButtons->showCategory(); }
void CPOS::on_nextButton_clicked() { productButtons->nextPage(); }
void CPOS::on_previousButton_clicked() { productButtons->previousPage(); }

void CPOS::on_pushFavPages_clicked()
{
    productButtonItems.clear();
    loadProductButtons();
}

void CPOS::on_comboCategory_currentIndexChanged(QString)
{
    // The index is -1 while the list is empty, for example when it is being filled again, and
    // there is no category to show then.
    if (ui->comboCategory->currentIndex() != -1) {
        showCategoryButtons();
    }
}

// ---------------------------------------------------------------- pending payments

void CPOS::on_pushPayLater_clicked() { pendingPayments->hold(); }
void CPOS::on_push_payments_refresh_clicked() { pendingPayments->refresh(); }
void CPOS::on_PendingPaymentsRefreshTimerTimeOut()
{
    // Never waits on a server found lost; the cashier's next action tries it.
    if (CDBManager::instance()->linkKnownGood()) {
        // A skipped tick needs no retry of its own, because the timer keeps running and the next
        // tick checks the link again.
        pendingPayments->refresh();
    }
}
void CPOS::clearPendingPaymentButtons() { pendingPayments->clearButtons(); }
void CPOS::createPendingPaymentButtons() { pendingPayments->createButtons(); }

void CPOS::PendingPaymentButtonClicked()
{
    // One slot serves all the buttons of the list: the code carried by the button tells open which
    // pending payment was chosen.
    if (auto* button = qobject_cast<CPosButton*>(sender())) {
        pendingPayments->open(button->code());
    }
}
