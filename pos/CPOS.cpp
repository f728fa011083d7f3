#include "CPOS.h"

#include "ui_CPOS.h"
#include "ui_CustomerScreen.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CPosButton.h"
#include "Calculator.h"
#include "ConfigSettings.h"
#include "CustomerScreen.h"
#include "DialogRegistry.h"
#include "ErrorDialog.h"
#include "ItemEntrySql.h"
#include "MainWindow.h"
#include "MorePOSOptions.h"
#include "NumberPad.h"
#include "PayDialog.h"
#include "PendingStock.h"
#include "PreparedQueries.h"
#include "Progress.h"
#include "SalesModel.h"

#include <QCompleter>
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
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {
const int SALES_MANAGEMENT = 3;
const int SETTINGS_MODULE = 13;
const int RETURNS_MANAGEMENT = 18;
const int UNLIMITED_DISCOUNT = 19;
const int SETTINGS_POS_PAGE = 6;

// Cart columns (tbl_22).
const int COL_DISCOUNT = 8;
const int COL_SUB_TOTAL = 9;
const int COL_SUB_TAX = 11;

const QString RED_STYLE = QStringLiteral("QLabel {background-color: red; color:white; }");
const QString GREEN_STYLE = QStringLiteral("QLabel {background-color: green; color:white; }");
const QString GRAY_STYLE = QStringLiteral("QLabel {background-color: gray; color:white; }");

// One blink phase for every sales screen of the process.
bool blinkPhase = false;

QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Printable ASCII, blank to tilde, 1 to 50 characters.
bool isValidStockCode(const QString& code)
{
    if (code.isEmpty() || code.size() > 50) {
        return false;
    }
    for (const QChar c : code) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            return false;
        }
    }
    return true;
}

void logSqlError(const QString& what, const QSqlError& error)
{
    qDebug().noquote() << what << error.databaseText() + QStringLiteral("    ") + error.driverText();
}

}

// ---------------------------------------------------------------- shell

CPOS::CPOS(QWidget* parent)
    : QScrollArea(parent)
    , ui(new Ui::CPOS)
    , statements(std::make_unique<PreparedQueries>())
    , pendingStock(std::make_unique<PendingStock>(statements.get()))
{
    CAppContext* context = CAppContext::instance();
    QSettings* settings = context->settings;
    locale = context->locale;

    // Form and touch scrolling.
    ui->setupUi(this);
    for (QWidget* viewport : {viewport(), ui->tableViewItems->viewport(), ui->scrollAreaInvoiceData->viewport(),
                              ui->scrollAreaPosButtons->viewport(), ui->scrollAreaReceiptData->viewport()}) {
        QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    }

    // Page buttons.
    const QString pageButtonStyle =
        QStringLiteral(" QPushButton { max-width: 80px; max-height:40px; border: 2px; background: transparent; "
                       "border-image: url(%1);}")
        + QStringLiteral(" QPushButton:pressed { margin: 5px; }")
        + QStringLiteral(" QPushButton:hover { border: 4px solid QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, "
                         "stop: 0 #ffa02f, stop: 1 #d7801a); }");
    ui->nextButton->setLayoutDirection(Qt::LeftToRight);
    ui->previousButton->setLayoutDirection(Qt::LeftToRight);
    ui->nextButton->setStyleSheet(pageButtonStyle.arg(QStringLiteral(":/resources/images/pos/Next-icon.png")));
    ui->previousButton->setStyleSheet(pageButtonStyle.arg(QStringLiteral(":/resources/images/pos/Previous.png")));

    // Focus selection on the amount boxes; a fresh state.
    ui->lineEditPaid->installEventFilter(this);
    ui->lineEditAdjustment->installEventFilter(this);
    lineInSubUnitsOnly = false;
    priceCheckMode = false;
    lastEntryAdded = false;
    saleModified = false;
    customTaxRate = 0.0;
    transactionId.clear();

    // Settings, with the widgets they show or hide, and the devices.
    readSettings();

    // Custom price box.
    if (taxEnabled) {
        if (customPriceTaxExclusive) {
            ui->lineSelectedSalePrice->setPlaceholderText(tr("Without %1").arg(salesTaxName));
            ui->lineSelectedSalePrice->setToolTip(tr("Enter sales unit price without tax"));
        } else {
            ui->lineSelectedSalePrice->setPlaceholderText(tr("With %1").arg(salesTaxName));
            ui->lineSelectedSalePrice->setToolTip(tr("Enter sales unit price including tax"));
        }
    } else {
        ui->lineSelectedSalePrice->setPlaceholderText(tr("Custom price"));
        ui->lineSelectedSalePrice->setToolTip(tr("Enter custom sales unit price"));
    }
    if (salesTaxName.isEmpty()) {
        salesTaxName = QStringLiteral("Sales Tax");
    }

    // Payment types.
    ui->comboPaymentType->addItems({tr("CASH"), tr("CREDIT CARD"), tr("DEBIT CARD"), tr("CHECK"),
                                    tr("BANK TRANSFER"), tr("PayPal"), tr("ONLINE"), tr("OTHER")});

    // Captions.
    ui->labelTax->setText(tr("Total ") + salesTaxName);
    ui->labelTotal->setText(tr("Grand Total"));
    ui->labelPaid->setText(tr("Paid Amount"));
    ui->labelChange->setText(tr("Due Amount"));
    ui->label_adjustment->setText(tr("Adjustment"));
    ui->labelAbsDiscount->setText(tr("Discount %1").arg(currencySymbol));
    if (taxEnabled) {
        ui->lineEdit_disabled_tax->hide();
    } else {
        ui->lineEditTax->hide();
        ui->push_tax_rate->hide();
        ui->label_tax_rate->hide();
    }
    if (!subItemsMode) {
        ui->lineEditSubItems->hide();
        ui->labelSubQty->hide();
    }

    // Time format.
    switch (settings->value(QStringLiteral("time_format"), 0).toInt()) {
    case 0:
        timeFormat = QStringLiteral("hh:mm:ss");
        break;
    case 1:
        timeFormat = QStringLiteral("h:mm:ss AP");
        break;
    default:
        timeFormat = QStringLiteral("h:mm:ss ap");
        break;
    }

    // Payment status combos.
    const QColor statusColours[] = {QColor(Qt::red), QColor(97, 173, 226), QColor(Qt::green)};
    for (QComboBox* combo : {ui->comboInvoiceStatus, ui->comboReceiptStatus}) {
        combo->addItems({tr("NOT PAID"), tr("PARTIALLY PAID"), tr("PAID")});
        for (int i = 0; i < 3; ++i) {
            combo->setItemData(i, statusColours[i], Qt::BackgroundRole);
            combo->setItemData(i, QColor(Qt::white), Qt::ForegroundRole);
        }
        combo->setCurrentIndex(0);
    }

    // Tabs: the product buttons, the details page of receipt mode and the
    // pending payments; the invoice page waits outside.
    invoiceTab = ui->tabWidget->widget(1);
    receiptTab = ui->tabWidget->widget(2);
    pendingPaymentsTab = ui->tabWidget->widget(3);
    ui->tabWidget->removeTab(1);
    if (showPosButtons) {
        ui->tabWidget->setCurrentIndex(0);
    } else {
        productButtonsTab = ui->tabWidget->widget(0);
        ui->tabWidget->removeTab(0);
        ui->push_pbuttons->hide();
        ui->label_product_buttons->hide();
        collapseSpacerAfter(ui->label_product_buttons);
    }

    // Dates.
    const QString dateTimeFormat = context->dateFormat() + QStringLiteral(" ") + context->timeFormat();
    const QDateTime now = QDateTime::currentDateTime();
    for (QDateEdit* edit : {ui->dateDueDate, ui->dateSentDate}) {
        edit->setDisplayFormat(context->dateFormat());
        edit->setDate(now.date());
    }
    for (QDateTimeEdit* edit : {ui->dateTimeReceiptTimeStamp, ui->dateTimeInvoiceTimeStamp,
                                ui->dateTimeReceiptLastUpdated, ui->dateTimeInvoiceLastUpdated}) {
        edit->setDisplayFormat(dateTimeFormat);
        edit->setDateTime(now);
    }

    // A fresh sale state.
    grandTotal = 0.0;
    totalTax = 0.0;
    totalDiscount = 0.0;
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

    // Cart.
    setUpCart();
    clearTotals();

    // Category filter and product buttons.
    setUpCategoryFilter();
    loadProductButtons();

    // Product-name search.
    setUpProductSearch();
    reversalMode = false;

    // The code box carries codes but takes no room.
    ui->lineEditBarCode->hide();
    ui->lineEditBarCode->setMaximumSize(0, 0);
    ui->groupBox->updateGeometry();

    // Tip.
    ErrorDialog tip(
        QStringLiteral("err_msg_13"), tr("Point of Sale"),
        tr("<p><b>POS Settings</b> You can launch settings dialog from More Options button, or by pressing F1. Please "
           "customize according to your use and requirements with the help of settings dialog.</p><p><b>Out of Stock "
           "Items: </b> You can configure via POS settings whether to show out of stock items in POS or not.</p><p><b>"
           "Total Adjustment Feature: </b> You can enable or disable this feature via POS settings. When enabled, "
           "allows to adjust the total payable amount at POS. This is useful to apply special discounts and round off "
           "to exact amounts.</p><p><b>On-Screen Number Pad</b> For touch screen terminal, we have provided a virtual "
           "on-screen number pad. You can show this virtual number pad by clicking on More button (pressing F1), then "
           "on Show on-screen number pad button.</p><p><b>POS Shortcut Keys</b> Different keys are associated with "
           "different functions in POS. You can view all shortcut keys by clicking on <b>More</b> button, or F1, then "
           "on <b>Show Shortcut Keys</b> button. If you press <b>Ctrl+K</b>, it will also open guide in PDF viewer."
           "</p><p><b>Quick Pay Settings: </b> Please configure quick pay settings from settings dialog or Tools "
           "menu.</p><p><b>Barcode Scanner: </b>If you are using barcode scanner, please attach to your computer or "
           "device. Point of Sale screen will capture barcodes generated from the scanner. Please configure the "
           "scanner according to the instructions provided on POS settings dialog. If you are not using barcode "
           "scanner, then you can disable it from POS settings.</p><p><b>Product Selection: </b>You can use product "
           "buttons with images on the screen for product selection, or type the name of product in product "
           "selection box.</p>"),
        context->mainWindow, false, true);
    tip.exec();

    // Mode button.
    invoiceMode = (posMode == 0);
    ui->pushInvoiceMode->setChecked(invoiceMode);
    ui->pushInvoiceMode->setStyleSheet(invoiceMode ? QStringLiteral("color:white;  background-color: red;")
                                                   : QStringLiteral("color:black;  background-color: yellow;"));
    if (invoiceMode) {
        ui->pushInvoiceMode->setText(tr("INVOICE\nMODE"));
        showModeDetailsPage();
    }
    ui->pushButtonPay->setEnabled(true);
    ui->labelStatus->hide();
    statusIsError = false;
    reversingReturnedLine = false;

    // Scanner line.
    connect(ui->lineBarcodeScannerInput, &ScannerInputEdit::SetCheckedScannerReady, this,
            &CPOS::on_SetCheckedScannerReady);
    connect(ui->lineBarcodeScannerInput, &ScannerInputEdit::SetFocusOnNextWidget, this,
            &CPOS::on_SetFocusOnNextWidget);

    // Quick-pay amounts.
    quickPayAmounts = QStringList{QStringLiteral("NO AMOUNT")};
    const char* quickKeys[] = {"ctrl_plus_one", "ctrl_plus_two", "ctrl_plus_three", "ctrl_plus_four",
                               "ctrl_plus_five", "ctrl_plus_six", "ctrl_plus_seven", "ctrl_plus_eight",
                               "ctrl_plus_nine"};
    const char* quickDefaults[] = {"1", "2", "5", "10", "20", "50", "100", "500", "1000"};
    for (int i = 0; i < 9; ++i) {
        quickPayAmounts << settings->value(QLatin1String(quickKeys[i]), QLatin1String(quickDefaults[i])).toString();
    }

    // Keyboard shortcuts.
    createShortcuts();

    // Pending payments.
    on_push_payments_refresh_clicked();
    if (settings->value(QStringLiteral("auto_refresh_pending_payments"), 0).toBool()) {
        connect(&pendingPaymentsRefreshTimer, &QTimer::timeout, this, &CPOS::on_PendingPaymentsRefreshTimerTimeOut);
        pendingPaymentsRefreshTimer.start(settings->value(QStringLiteral("payments_refresh_rate"), 5).toInt() * 1000);
    }

    // Promotion text; the scanner line takes the focus once the screen stands.
    splitPromoMessage();
    QTimer::singleShot(200, this, &CPOS::SetFocusOnBarCode);

    // Full screen or central.
    hostedFullScreen = settings->value(QStringLiteral("launch_pos_full_screen"), true).toBool();
    if (!hostedFullScreen) {
        ui->pushButtonClose->hide();
        ui->label_close->hide();
    }

    // Default buttons.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setDefault(false);
        button->setAutoDefault(true);
    }
    ui->push_default_button->setDefault(true);
    ui->push_default_button->setAutoDefault(true);
    ui->push_default_button->hide();

    // Without sales management: no saving here, and the amounts are locked.
    if (!context->hasPermission(SALES_MANAGEMENT)) {
        ui->pushButtonPay->hide();
        ui->labelF6->hide();
        ui->labelPay->hide();
        for (QLineEdit* edit : {ui->lineEditAdjustment, ui->lineEditPaid}) {
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
        }
        ui->comboPaymentType->setEnabled(false);
    }
    // Returns need the returns permission.
    ui->checkReturnMode->setEnabled(context->hasPermission(RETURNS_MANAGEMENT));

    // Payment type: chosen in the payment dialog.
    ui->comboPaymentType->setCurrentText(
        settings->value(QStringLiteral("default_payment_method"), tr("CASH")).toString());
    ui->comboPaymentType->setEnabled(false);

    largeSizeReceiptConfig = settings->value(QStringLiteral("large_size_receipt_print_config"), 1).toBool();
    QTimer::singleShot(1500, this, &CPOS::ShowOrHidePOSButtons);
}

CPOS::~CPOS()
{
    delete ui;
}

void CPOS::readSettings()
{
    CAppContext* context = CAppContext::instance();
    QSettings* settings = context->settings;
    auto value = [settings](const char* key, const QVariant& fallback) {
        return settings->value(QLatin1String(key), fallback);
    };

    receiptFontBold = value("receipt_font_bold", false).toBool();
    maxDiscount = value("pos_max_discount", QStringLiteral("100")).toDouble();
    taxDecimalPlaces = value("tax_decimal_places", 3).toInt();
    totalAdjustmentEnabled = value("enable_total_adjustment", 0).toBool();
    if (!value("pos_allow_change_custom_price", 0).toBool() && context->userRole() != QLatin1String("ADMINISTRATOR")) {
        ui->lineSelectedSalePrice->setReadOnly(true);
    }
    if (!value("pos_pdf_printing_enabeld", 1).toBool()) {
        ui->pushPrintPreview->hide();
        ui->label_pdf->hide();
        ui->label_f4->hide();
    }
    if (!value("pos_more_button_enabeld", 1).toBool()) {
        ui->pushMore->hide();
        ui->labelF1->hide();
        ui->label_more->hide();
    }
    if (!value("pos_search_button_enabeld", 0).toBool()) {
        ui->pushButtonLookUp->hide();
        ui->label_f9->hide();
        ui->label_search->hide();
    }
    if (!value("pos_customers_button_enabeld", 1).toBool()) {
        ui->pushCustomers->hide();
        ui->label_13->hide();
        ui->label_customers->hide();
    }
    if (!value("pos_pos_mode_button_enabeld", 1).toBool()) {
        ui->pushInvoiceMode->hide();
        ui->label_pos_mode->hide();
        collapseSpacerAfter(ui->label_pos_mode);
    }
    if (!value("pos_stock_check_button_enabeld", 1).toBool()) {
        ui->pushPriceCheck->hide();
        ui->label_f11->hide();
        ui->label_check->hide();
    }
    if (!value("pos_set_custom_rate_enabeld", 1).toBool()) {
        ui->push_tax_rate->hide();
        ui->label_tax_rate->hide();
    }
    if (!value("pos_show_electronic_scale_button", 0).toBool()) {
        ui->push_EnableScaleReading->hide();
        ui->label_e_scale->hide();
    }
    if (!value("pos_show_print_button", 1).toBool()) {
        ui->pushPrint->hide();
        ui->label_print->hide();
        ui->label_f3->hide();
    }
    if (!value("pos_show_return_button", 1).toBool()) {
        ui->checkReturnMode->hide();
        ui->label_return->hide();
        ui->label_f7->hide();
    }
    embeddedCodeEnabled = value("enable_embedded_code", 0).toBool();
    priceEmbedded = value("price_embedded", 1).toBool();
    embeddedCodePrefix = value("embedded_code_prefix", QStringLiteral("20")).toString();
    embeddedCodePos = value("embedded_code_pos", 3).toInt();
    embeddedCodeLength = value("embedded_code_length", 5).toInt();
    subCodePos = value("sub_code_pos", 9).toInt();
    subCodeLength = value("sub_code_length", 4).toInt();
    subDivisor = value("sub_divisor", 100).toInt();

    numberPadShown = false;
    restartRequested = false;
    saleLoaded = true;
    calculator = nullptr;
    numberPad = nullptr;

    // Devices, each started once the screen stands.
    customerScreenEnabled = false;
    poleDisplayEnabled = false;
    if (value("enable_customer_display", 0).toBool()) {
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
    serialCashDrawer = !value("cd_connected_to_receipt_printer", 1).toBool();
    if (serialCashDrawer) {
        QTimer::singleShot(200, this, &CPOS::OnInitializeCashDrawer);
    }
    scaleEnabled = value("es_enabled", 0).toBool();
    if (scaleEnabled) {
        QTimer::singleShot(400, this, &CPOS::OnInitializeElecScale);
    }

    // Company data, printing and tax.
    const QString rounding = value("tax_rounding_off", QStringLiteral("nearest")).toString();
    taxRounding = rounding == QLatin1String("round_down") ? 1 : rounding == QLatin1String("round_up") ? 2 : 0;
    autoPrintSecondary = value("auto_print_to_secondary_printer", false).toBool();
    receiptMarginLeft = value("marginLeft", 5).toInt();
    receiptMarginBottom = value("marginBottom", 15).toInt();
    receiptMarginRight = value("marginRight", 5).toInt();
    receiptMarginTop = value("marginTop", 5).toInt();
    receiptPaperWidth = value("paperWidth", 76).toInt();
    receiptPrinterName = value("receiptPrinter", QString()).toString();
    secondaryPrinterName = value("secondaryPrinter", QString()).toString();
    productTextMargin = value("product_text_margin", 12).toInt();
    unitPriceTextMargin = value("unit_price_text_margin", 40).toInt();
    logoPosRight = value("logo_pos_right", 1).toBool();
    receiptFontSize = value("receipt_font_size", 7).toInt();
    if (!value("enable_product_selection", 1).toBool()) {
        ui->labelProducts->hide();
        ui->pushSelect->hide();
    }
    scannerInputEnabled = value("enable_scanner_input", 1).toBool();
    if (!scannerInputEnabled) {
        ui->lineBarcodeScannerInput->hide();
        ui->pushReadyForScanner->hide();
    }
    forceOutOfStockSale = value("force_out_of_stock_item_sale", 1).toBool();
    warnOutOfStock = value("show_warning_for_out_of_stock_item", 1).toBool();
    showOutOfStockItems = value("show_out_of_stock_items", 1).toBool();
    resetQuantity = value("reset_qty", 1).toBool();
    showPosButtons = value("show_pos_buttons", 1).toBool();
    decimalPlaces = value("decimal_places", QStringLiteral("2")).toInt();
    finalAmountPrecision = value("final_amount_precision", QStringLiteral("2")).toInt();
    invoiceTitle = value("invoice_title", tr("SALES INVOICE")).toString();
    receiptTitle = value("receipt_title", tr("SALES RECEIPT")).toString();
    posMode = value("POS_MODE", 1).toInt();
    buttonSize = value("POS_BUTTON_SIZE", 5).toInt() * 14 + 20;
    buttonColumns = buttonRows = value("POS_ROWS", 4).toInt();
    buttonsPerPage = buttonColumns * buttonRows;
    showNamesUnderButtons = value("show_product_names_under_buttons", 0).toBool();
    imagesFolder = value("IMAGES_FOLDER", QString()).toString();
    promoText = value("promo", QString()).toString();
    companyName = value("REPORT_COMPANY_NAME", QStringLiteral("My Company")).toString();
    companyAddress = value("REPORT_COMPANY_ADDRESS", QStringLiteral("Street Line \nPost Code\nCity Name")).toString();
    companyPhone = value("REPORT_PHONE_NUMBER", QStringLiteral("Ph: 111-222-333")).toString();
    additionalLine1 = value("additional_line_1", QString()).toString();
    additionalLine2 = value("additional_line_2", QString()).toString();
    storeId = value("store_id", QString()).toString();
    terminalId = value("terminal_id", QString()).toString();
    companyLogoPath = value("REPORT_COMPANY_LOGO", QStringLiteral(":/resources/images/logos/sample_logo.png")).toString();
    if (companyLogoPath.isEmpty()) {
        companyLogoPath = QStringLiteral(":/resources/images/logos/sample_logo.png");
    }
    companyLogo = QImage(companyLogoPath);
    showImageOnPos = value("SHOW_IMAGE_ON_POS", QStringLiteral("y")).toString() == QLatin1String("y");
    subItemsMode = value("SUB_ITEMS_MODE", QStringLiteral("y")).toString() == QLatin1String("y");
    receiptPrintToPdf = value("ReceiptPrintToPDF", 1).toBool();
    secondaryPrintToPdf = value("SecondaryPrintToPDF", 1).toBool();
    currencySymbol = value("CURRENCY_SYMBOL", QStringLiteral("$")).toString();
    taxEnabled = value("enable_tax", 1).toBool();
    salesTaxName = value("SALES_TAX_NAME", QStringLiteral("Sales Tax")).toString();
    unitPriceTaxExclusive = value("pos_unit_price_tax_exclusive", 1).toBool();
    customPriceTaxExclusive = value("pos_custom_price_tax_exclusive", 1).toBool();
    printCompanyInfoLarge = value("printCompanyInfoLarge", 1).toBool();
    printCompanyLogoLarge = value("printCompanyLogoLarge", 1).toBool();
    printLogo = value("printLogo", 1).toBool();
    logoSize = value("logoSize", 10).toInt();
    logoSizeLarge = value("logoSizeLarge", 20).toInt();
}

// A spacer of the tool column that follows a hidden caption takes no room.
void CPOS::collapseSpacerAfter(QWidget* widget)
{
    QLayout* layout = ui->verticalLayout;
    const int index = layout->indexOf(widget);
    if (index < 0 || index + 1 >= layout->count()) {
        return;
    }
    if (QSpacerItem* spacer = layout->itemAt(index + 1)->spacerItem()) {
        spacer->changeSize(0, 0, QSizePolicy::Maximum, QSizePolicy::Maximum);
        layout->invalidate();
    }
}

void CPOS::setUpCart()
{
    auto* model = new SalesModel(this);
    model->setQuery(QStringLiteral("SELECT * FROM tbl_22 WHERE TRANSACTION_ID = -1"),
                    *CDBManager::instance()->salesDatabase());

    QTableView* view = ui->tableViewItems;
    view->setModel(model);
    view->setAlternatingRowColors(true);
    view->resizeColumnsToContents();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);

    ConfigSettings* captions = ConfigSettings::instance();
    auto header = [model](int column, const QString& text) {
        model->setHeaderData(column, Qt::Horizontal, text, Qt::EditRole);
    };
    view->hideColumn(0);
    view->hideColumn(1);
    header(2, tr("Index"));
    header(3, tr("Product"));
    header(4, tr("Qty"));
    view->hideColumn(5);
    header(6, tr("Unit Price"));
    header(7, tr("Sub Qty"));
    header(8, tr("Discount"));
    header(9, tr("Line Total"));
    view->hideColumn(10);
    header(11, tr("Line %1").arg(salesTaxName));
    if (!taxEnabled) {
        view->hideColumn(11);
    }
    for (int column = 12; column <= 19; ++column) {
        view->hideColumn(column);
    }
    header(20, captions->subCategoryCaption());
    header(21, captions->attribute1Caption());
    header(22, captions->attribute2Caption());
    header(23, captions->attribute3Caption());
    header(24, tr("Batch Number"));
    header(25, tr("Product"));
    for (int column = 20; column <= 25; ++column) {
        view->hideColumn(column);
    }
    if (subItemsMode) {
        view->horizontalHeader()->moveSection(view->horizontalHeader()->visualIndex(7), 6);
    } else {
        view->hideColumn(7);
    }
    view->resizeColumnsToContents();
}

SalesModel* CPOS::cartModel() const
{
    return static_cast<SalesModel*>(ui->tableViewItems->model());
}

void CPOS::setUpCategoryFilter()
{
    auto* model = new QSqlTableModel(this, *CDBManager::instance()->inventoryDatabase());
    model->setTable(QStringLiteral("tbl_2"));
    if (CAppContext::instance()->databaseType == 1) {
        model->setFilter(QStringLiteral("1=1 ORDER BY NAME COLLATE NOCASE ASC"));
        ui->push_payments_refresh->hide();
    } else {
        model->setSort(1, Qt::AscendingOrder);
    }
    ui->comboCategory->setModel(model);
    ui->comboCategory->setModelColumn(1);
    model->select();
}

void CPOS::setUpProductSearch()
{
    QSettings* settings = CAppContext::instance()->settings;
    const bool network = CAppContext::instance()->databaseType != 1;
    QString name;
    if (network) {
        name = QStringLiteral("CONCAT(p.NAME, ' ', a1.NAME, ' ', a2.NAME, ' ', a3.NAME, ' [', i.BAR_CODE, ']', "
                              "' [QTY: ', i.QUANTITY, ")
               + (subItemsMode ? QStringLiteral("' + SUB: ', i.SUB_ITEMS, ") : QString()) + QStringLiteral("']')");
    } else {
        name = QStringLiteral("p.NAME || ' ' || a1.NAME || ' ' || a2.NAME || ' ' || a3.NAME || ' [' || i.BAR_CODE || "
                              "']' || ' [QTY: ' || i.QUANTITY")
               + (subItemsMode ? QStringLiteral(" || ' + SUB: ' || i.SUB_ITEMS") : QString())
               + QStringLiteral(" || ']'");
    }
    productSearchQuery = QStringLiteral("SELECT i.BAR_CODE, ") + name
                         + QStringLiteral(" FROM tbl_10 i INNER JOIN tbl_3 p ON i.PRODUCT_ID = p.ID "
                                          "INNER JOIN tbl_2_1 a1 ON p.ATTRIB_1_ID = a1.ID "
                                          "INNER JOIN tbl_2_2 a2 ON p.ATTRIB_2_ID = a2.ID "
                                          "INNER JOIN tbl_2_3 a3 ON p.ATTRIB_3_ID = a3.ID");
    if (!showOutOfStockItems) {
        productSearchQuery += QStringLiteral(" WHERE (i.QUANTITY + i.SUB_ITEMS) > 0 OR p.SERVICE_ITEM = 1");
    }
    qDebug().noquote() << productSearchQuery;

    QSqlQueryModel* model = readProductSearch();
    auto* completer = new QCompleter(this);
    completer->setModel(model);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionColumn(1);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    if (!settings->value(QStringLiteral("start_with_search_term"), true).toBool()) {
        completer->setFilterMode(Qt::MatchContains);
    }
    QComboBox* combo = ui->comboBoxProducts;
    combo->setEditable(true);
    combo->setCompleter(completer);
    combo->setModel(model);
    combo->setModelColumn(1);
    combo->setCurrentIndex(-1);
    combo->lineEdit()->setPlaceholderText(tr("Search product and press Enter to select"));
    combo->lineEdit()->setStyleSheet(searchEditStyleSheet());
    combo->setMinimumHeight(combo->lineEdit()->height() + 15);
    // The list is re-read when it is next used after an entry changed stock.
    combo->installEventFilter(this);
    combo->lineEdit()->installEventFilter(this);
}

QSqlQueryModel* CPOS::productSearchModel() const
{
    return qobject_cast<QSqlQueryModel*>(ui->comboBoxProducts->model());
}

// The search list, read to its end: on SQLite a partly read list would keep
// a read open and every later stock change in the write-ahead log.
QSqlQueryModel* CPOS::readProductSearch()
{
    auto* model = new QSqlQueryModel(this);
    model->setQuery(productSearchQuery, *CDBManager::instance()->inventoryDatabase());
    while (model->canFetchMore()) {
        model->fetchMore();
    }
    return model;
}

void CPOS::refreshProductSearch()
{
    productSearchStale = false;
    QSqlQueryModel* old = productSearchModel();
    if (!old) {
        return;
    }
    QComboBox* combo = ui->comboBoxProducts;
    const QString text = combo->currentText();
    QSqlQueryModel* model = readProductSearch();
    combo->completer()->setModel(model);
    combo->setModel(model);
    combo->setModelColumn(1);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
    old->deleteLater();
}

void CPOS::createShortcuts()
{
    struct Binding
    {
        QKeySequence keys;
        void (CPOS::*slot)();
    };
    const Binding bindings[] = {
        {QKeySequence(Qt::CTRL + Qt::Key_0), &CPOS::on_CtrlZero},
        {QKeySequence(Qt::CTRL + Qt::Key_1), &CPOS::on_CtrlOne},
        {QKeySequence(Qt::CTRL + Qt::Key_2), &CPOS::on_CtrlTwo},
        {QKeySequence(Qt::CTRL + Qt::Key_3), &CPOS::on_CtrlThree},
        {QKeySequence(Qt::CTRL + Qt::Key_4), &CPOS::on_CtrlFour},
        {QKeySequence(Qt::CTRL + Qt::Key_5), &CPOS::on_CtrlFive},
        {QKeySequence(Qt::CTRL + Qt::Key_6), &CPOS::on_CtrlSix},
        {QKeySequence(Qt::CTRL + Qt::Key_7), &CPOS::on_CtrlSeven},
        {QKeySequence(Qt::CTRL + Qt::Key_8), &CPOS::on_CtrlEight},
        {QKeySequence(Qt::CTRL + Qt::Key_9), &CPOS::on_CtrlNine},
        {QKeySequence(Qt::CTRL + Qt::Key_P), &CPOS::on_CtrlP},
        {QKeySequence(Qt::CTRL + Qt::Key_D), &CPOS::on_CtrlD},
        {QKeySequence(Qt::CTRL + Qt::Key_Q), &CPOS::on_CtrlQ},
        {QKeySequence(Qt::CTRL + Qt::Key_G), &CPOS::on_CtrlC},
        {QKeySequence(Qt::CTRL + Qt::Key_T), &CPOS::on_CtrlT},
        {QKeySequence(Qt::CTRL + Qt::Key_L), &CPOS::on_CtrlL},
        {QKeySequence(Qt::CTRL + Qt::Key_S), &CPOS::on_CtrlS},
        {QKeySequence(Qt::CTRL + Qt::Key_N), &CPOS::on_CtrlN},
        {QKeySequence(Qt::CTRL + Qt::Key_R), &CPOS::on_CtrlR},
        {QKeySequence(Qt::CTRL + Qt::Key_X), &CPOS::on_CtrlX},
        {QKeySequence(Qt::CTRL + Qt::Key_K), &CPOS::on_CtrlK},
        {QKeySequence(Qt::CTRL + Qt::Key_Plus), &CPOS::on_Plus},
        {QKeySequence(Qt::CTRL + Qt::Key_Minus), &CPOS::on_Minus},
        {QKeySequence(Qt::CTRL + Qt::Key_F), &CPOS::on_CtrlF},
        {QKeySequence(Qt::CTRL + Qt::Key_E), &CPOS::on_CtrlE},
        {QKeySequence(Qt::CTRL + Qt::Key_A), &CPOS::on_CtrlA},
        {QKeySequence(Qt::CTRL + Qt::Key_Z), &CPOS::on_CtrlZ},
    };
    for (const Binding& binding : bindings) {
        auto* shortcut = new QShortcut(binding.keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, binding.slot);
    }
}

// The details page of the mode and the pending page follow the product buttons.
void CPOS::showModeDetailsPage()
{
    const int first = showPosButtons ? 1 : 0;
    while (ui->tabWidget->count() > first) {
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
void CPOS::on_comboBoxProducts_activated(int) {}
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
    const bool recreated = !numberPad.isNull();
    if (recreated) {
        lastPosition = numberPad->pos();
        delete numberPad.data();
    } else {
        parent = nullptr;
    }

    numberPad = new NumberPad(parent ? parent : this);
    connect(numberPad.data(), &NumberPad::numPadClosed, this, &CPOS::onNumPadClsoe);
    numberPad->setAttribute(Qt::WA_ShowWithoutActivating);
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
    ErrorDialog tip(QStringLiteral("err_msg_3"), tr("Quick Star Guide"),
                    tr("<p><b>Shortcut Keys & Quick Start Guide: </b> Corvalo POS will now open Quick Start Guide and "
                       "POS Shortcut Keys in default  PDF viewer. You can print it for your reference. There is also "
                       "a quick way to open the same document by pressing <b>Ctrl+K</b> keys combination. Pressing "
                       "Ctrl and K keys on your keyboard will open the quick start guide.</p>"),
                    this, false, true);
    tip.exec();

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/pos_shortcut_keys.pdf");
    if (QFile::exists(target) && !QFile::remove(target)) {
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ReadOther | QFileDevice::WriteOther
                                          | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(target);
    }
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

    if (restartRequested) {
        QTimer::singleShot(200, this, &CPOS::on_pushButtonClose_clicked);
    }
}

void CPOS::on_push_calculator_clicked()
{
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

    const DialogRegistry::Runner settingsDialog = DialogRegistry::instance().runner(QStringLiteral("settings"));
    if (!settingsDialog) {
        restartRequested = false;
        return;
    }

    {
        Progress progress(parentWidget(), tr("Please wait..."), false);
        progress.show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        progress.hide();
    }
    const bool saved = settingsDialog(context->mainWindow, SETTINGS_POS_PAGE) != 0;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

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

void CPOS::on_pushButtonClose_clicked()
{
    if (hostedFullScreen
        && QMessageBox::question(parentWidget(), tr("Close POS?"), tr("Do you really want to close POS?"),
                                 QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes) {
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

void CPOS::OnInitializeCustomerScreen()
{
    if (!customerScreen) {
        return;
    }
    customerScreen->show();
    customerScreen->ui->stackedWidget->setCurrentIndex(0);
    customerScreen->ui->label_welcome->setText(customerScreen->welcomeMessage);
}

// ---------------------------------------------------------------- keys and status line

void CPOS::keyPressEvent(QKeyEvent* e)
{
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
        return false;
    }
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
    ui->gridLayoutLeftBox->setContentsMargins(9, 9, 9, 9);
    ui->labelStatus->setText(text);
    if (blink) {
        blinkTimer->start(350);
        statusWatchDogTimer->start(3000);
    } else {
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
    blinkTimer->stop();
    statusWatchDogTimer->stop();
    ui->labelStatus->setStyleSheet(GRAY_STYLE);
    statusShowTimer->start(4000);
}

void CPOS::OnStatusShowTimeout()
{
    if (!ui->labelStatus->text().contains(tr("Selected Product:"))) {
        ui->labelStatus->hide();
    }
    statusShowTimer->stop();
    ui->gridLayoutLeftBox->setContentsMargins(9, 0, 9, 9);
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

void CPOS::startTransaction()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QSqlQuery* query = CDBManager::instance()->salesQuery();
    query->prepare(ItemEntrySql::saleInsert());
    query->bindValue(QStringLiteral(":user_id"), CAppContext::instance()->userName());
    query->bindValue(QStringLiteral(":time_stamp"), stamp);
    query->bindValue(QStringLiteral(":grand_total"), 0.0);
    query->bindValue(QStringLiteral(":paid"), 0.0);
    query->bindValue(QStringLiteral(":amount_due"), 0.0);
    query->bindValue(QStringLiteral(":total_tax"), 0.0);
    query->bindValue(QStringLiteral(":invoice_mode"), invoiceMode ? 1 : 0);
    query->bindValue(QStringLiteral(":status"), -1);
    query->bindValue(QStringLiteral(":total_adjustment"), 0.0);
    query->bindValue(QStringLiteral(":last_modified"), stamp);
    const QVariant id = query->exec() ? query->lastInsertId() : QVariant();
    if (!id.isValid()) {
        logSqlError(query->lastQuery(), query->lastError());
        transactionId.clear();
        showStatusMessage(tr("Error occurred while logging transaction. Please check sales database connection."),
                          true, true);
        return;
    }
    transactionId = QString::number(id.toLongLong());
    for (QDateTimeEdit* edit : {ui->dateTimeInvoiceTimeStamp, ui->dateTimeReceiptTimeStamp,
                                ui->dateTimeInvoiceLastUpdated, ui->dateTimeReceiptLastUpdated}) {
        edit->setDateTime(now);
    }
    ui->lineInvoiceNumber->setText(transactionId);
    ui->lineReceiptNumber->setText(transactionId);
    saleModified = false;
}

int CPOS::saveTransaction()
{
    if (transactionId.isEmpty()) {
        return 0;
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

    if (ui->lineEditPaid->text().isEmpty()) {
        ui->lineEditPaid->setText(QStringLiteral("0"));
    }
    ui->labelStatus->clear();
    bool ok = false;
    const double paid = locale->toDouble(ui->lineEditPaid->text(), &ok);
    if (!ok) {
        showStatusMessage(tr("Paid amount is not valid. Example 50%175").replace(QStringLiteral("%1"), locale->decimalPoint()), true, true);
        ui->lineEditPaid->setFocus();
        return 1;
    }
    double adjustment = 0.0;
    if (!ui->lineEditAdjustment->text().isEmpty()) {
        adjustment = locale->toDouble(ui->lineEditAdjustment->text(), &ok);
        if (!ok) {
            showStatusMessage(tr("Adjustment is not valid. Example 50%175").replace(QStringLiteral("%1"), locale->decimalPoint()), true, true);
            ui->lineEditAdjustment->setFocus();
            return 1;
        }
    }
    if (!context->hasPermission(UNLIMITED_DISCOUNT)) {
        const double cap = totalAdjustmentEnabled ? grandTotal * maxDiscount / 100.0 : 0.0;
        if (adjustment > cap && adjustment - cap > 0.01) {
            showStatusMessage(
                tr("You are not allowed to enter more than %1% discount").arg(locale->toString(maxDiscount, 'f', 2)),
                true, true);
            ui->lineEditAdjustment->setFocus();
            return 2;
        }
    }

    if (invoiceMode) {
        updateInvoiceStatus();
    } else {
        updateReceiptStatus();
    }

    auto amount = [this](QLineEdit* edit) { return locale->toDouble(edit->text()); };
    QSqlQuery* query = CDBManager::instance()->salesQuery();
    query->prepare(ItemEntrySql::saleUpdate());
    query->bindValue(QStringLiteral(":user_id"), context->userName());
    query->bindValue(QStringLiteral(":customer"),
                     customerName.isEmpty() ? QStringLiteral("NOT SELECTED") : customerName);
    query->bindValue(QStringLiteral(":grand_total"), amount(ui->lineEditTotal));
    query->bindValue(QStringLiteral(":paid"), paid);
    query->bindValue(QStringLiteral(":amount_due"), amount(ui->lineEditChange));
    query->bindValue(QStringLiteral(":total_tax"), amount(ui->lineEditTax));
    query->bindValue(QStringLiteral(":invoice_mode"), invoiceMode ? 1 : 0);
    query->bindValue(QStringLiteral(":status"), invoiceMode ? ui->comboInvoiceStatus->currentIndex()
                                                           : ui->comboReceiptStatus->currentIndex());
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    if (invoiceMode) {
        query->bindValue(QStringLiteral(":sent_date"), ui->dateSentDate->date().toString(dateFormat));
        query->bindValue(QStringLiteral(":due_date"), ui->dateDueDate->date().toString(dateFormat));
        query->bindValue(QStringLiteral(":ship_to_customer_addr"), ui->checkShipToCustomerAddress->isChecked() ? 1 : 0);
        query->bindValue(QStringLiteral(":ship_name"), ui->lineShipName->text());
        query->bindValue(QStringLiteral(":ship_address"), ui->textShipAddress->toPlainText());
        query->bindValue(QStringLiteral(":ship_contact"), ui->lineShipContact->text());
        query->bindValue(QStringLiteral(":ship_via"), ui->lineShipVia->text());
        query->bindValue(QStringLiteral(":notes"), ui->textNotes->toPlainText());
        query->bindValue(QStringLiteral(":reference_number"), ui->lineRefNumber_invoice->text());
    } else {
        const QString receiptDate = ui->dateTimeReceiptTimeStamp->date().toString(dateFormat);
        query->bindValue(QStringLiteral(":sent_date"), receiptDate);
        query->bindValue(QStringLiteral(":due_date"), receiptDate);
        query->bindValue(QStringLiteral(":ship_to_customer_addr"), 1);
        query->bindValue(QStringLiteral(":ship_name"), ui->lineCustomerName->text());
        query->bindValue(QStringLiteral(":ship_address"), ui->textCustomerAddress->toPlainText());
        query->bindValue(QStringLiteral(":ship_contact"), ui->lineCustomerContact->text());
        query->bindValue(QStringLiteral(":ship_via"), QStringLiteral(" "));
        query->bindValue(QStringLiteral(":notes"), ui->textReceiptNotes->toPlainText());
        query->bindValue(QStringLiteral(":reference_number"), ui->lineRefNumber_receipt->text());
    }
    // The server's integer column takes no empty text: no customer is NULL there.
    if (customerId.isEmpty() && context->databaseType != 1) {
        query->bindValue(QStringLiteral(":customer_id"), QVariant(QVariant::LongLong));
    } else {
        query->bindValue(QStringLiteral(":customer_id"), customerId);
    }
    query->bindValue(QStringLiteral(":total_discount"),
                     QString::number(totalDiscount, 'f', decimalPlaces).toDouble());
    query->bindValue(QStringLiteral(":payment_type"), ui->comboPaymentType->currentText());
    query->bindValue(QStringLiteral(":store_id"), storeId);
    query->bindValue(QStringLiteral(":terminal_id"), terminalId);
    query->bindValue(QStringLiteral(":total_adjustment"), adjustment);
    query->bindValue(QStringLiteral(":last_modified"), nowText());
    query->bindValue(QStringLiteral(":id"), transactionId.toLongLong());

    bool saved = query->exec();
    if (!saved) {
        logSqlError(QString(), query->lastError());
    } else if (query->numRowsAffected() == 0) {
        // A server counts only changed rows: make sure the sale is still there.
        saved = saleRowExists();
        if (!saved) {
            qDebug() << "Sale" << transactionId << "no such row";
        }
    }
    if (!saved) {
        showStatusMessage(tr("Error occurred while saving. Please check sales database."), true, true);
        saleState = 1;
        return 4;
    }

    saleState = 2;
    keptCardApproval = CardApproval();
    // The saved sale's stock records are settled in one go.
    pendingStock->settle(transactionId.toLongLong());
    showStatusMessage(tr("Saved successfully"), false, true);
    showPaymentOnPole(ui->lineEditPaid->text(), ui->lineEditChange->text());
    if (customerScreenEnabled && customerScreen) {
        customerScreen->showPayment(ui->lineEditPaid->text(), ui->lineEditChange->text());
    }
    saleModified = false;
    return 0;
}

bool CPOS::saleRowExists()
{
    QSqlQuery* query = CDBManager::instance()->salesQuery();
    query->prepare(ItemEntrySql::saleExists());
    query->bindValue(QStringLiteral(":id"), transactionId.toLongLong());
    if (!query->exec() || !query->next()) {
        logSqlError(QString(), query->lastError());
        return false;
    }
    return query->value(0).toLongLong() > 0;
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
    const double payable = locale->toDouble(ui->lineEditTotal->text()) - locale->toDouble(ui->lineEditAdjustment->text());
    const QString payableText = locale->toString(payable, 'f', finalAmountPrecision);
    const QString paidText = locale->toString(locale->toDouble(ui->lineEditPaid->text()), 'f', finalAmountPrecision);
    const double p = locale->toDouble(payableText);
    const double a = locale->toDouble(paidText);
    const double due = locale->toDouble(ui->lineEditChange->text());

    int status = -1; // -1 leaves the combo as it is
    if (payableText == paidText) {
        status = 2;
    } else if (p > 0) {
        if (a == 0) {
            status = 0;
        } else if (a < p) {
            status = 1;
        } else if (a > p) {
            status = 2;
        }
    } else if (a == 0) {
        status = 0;
    } else if (due < 0) {
        status = 1;
    } else if (due > 0) {
        status = 2;
    }
    if (status >= 0) {
        combo->setCurrentIndex(status);
    }
    lastUpdated->setDateTime(QDateTime::currentDateTime());
    saleModified = true;
}

int CPOS::resetSale(bool startNew, bool saveFirst)
{
    ui->labelStatus->clear();
    if (saveFirst && saleModified && saleState == 2 && CAppContext::instance()->hasPermission(SALES_MANAGEMENT)) {
        const int result = on_pushButtonPay_clicked();
        if (result != 0) {
            return result;
        }
    }
    if (!transactionId.isEmpty()) {
        pendingStock->settle(transactionId.toLongLong());
    }
    transactionId.clear();
    keptCardApproval = CardApproval();

    ui->textReceiptNotes->clear();
    ui->comboInvoiceStatus->setCurrentIndex(0);
    ui->comboReceiptStatus->setCurrentIndex(0);
    ui->dateDueDate->setDate(QDate::currentDate());
    ui->dateSentDate->setDate(QDate::currentDate());
    ui->dateTimeInvoiceTimeStamp->clear();
    ui->dateTimeReceiptTimeStamp->clear();
    ui->checkShipToCustomerAddress->setChecked(true);
    for (QLineEdit* edit : {ui->lineShipContact, ui->lineShipName, ui->lineShipVia}) {
        edit->clear();
    }
    ui->textNotes->clear();
    ui->textShipAddress->clear();
    for (QLineEdit* edit : {ui->lineInvoiceNumber, ui->lineCustomerEmailInvoice, ui->lineReceiptNumber,
                            ui->lineCustomerContact, ui->lineCustomerName, ui->lineCustomerEmail}) {
        edit->clear();
    }
    ui->textCustomerAddress->clear();

    itemIndexes.clear();
    customerId.clear();
    customerName.clear();
    customerAddress.clear();
    customerEmail.clear();
    customerContact.clear();
    customerDiscount = 0.0f;
    if (ui->pushCustomers->isChecked()) {
        ui->pushCustomers->setChecked(false);
    }

    if (startNew) {
        startTransaction();
    }

    grandTotal = 0.0;
    totalTax = 0.0;
    totalDiscount = 0.0;
    customTaxRate = 0.0;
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
    ui->lineRefNumber_invoice->clear();
    ui->lineRefNumber_receipt->clear();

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
    return 0;
}

void CPOS::clearTotals()
{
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
        id = -1;
    }
    QSqlQuery* query = statements->get(CDBManager::instance()->salesDatabase(), ItemEntrySql::cartSelect());
    query->bindValue(QStringLiteral(":transaction_id"), id);
    if (!query->exec()) {
        logSqlError(query->lastQuery(), query->lastError());
    }
    SalesModel* model = cartModel();
    model->setQuery(*query);
    ui->tableViewItems->setModel(model);
}

int CPOS::on_pushButtonPay_clicked()
{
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
    if (result == 1 || result == 4) {
        return;
    }
    resetSale(true, true);
}

void CPOS::on_pushSaveInvoice_clicked()
{
    saveTransaction();
}

void CPOS::markModified()
{
    if (transactionId.isEmpty() || !saleLoaded) {
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    ui->dateTimeInvoiceLastUpdated->setDateTime(now);
    ui->dateTimeReceiptLastUpdated->setDateTime(now);
    saleModified = true;
}

namespace {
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
    if (!CAppContext::instance()->hasPermission(SALES_MANAGEMENT)) {
        QMessageBox::information(this, tr("Permission"),
                                 tr("You are not allowed to access this function. Please contact ADMINISTRATOR user "
                                    "of Corvalo and request Sales Management permissions."),
                                 QMessageBox::Ok);
        return;
    }
    bool updated = false;
    if (!transactionId.isEmpty()) {
        QSqlQuery* query = CDBManager::instance()->salesQuery();
        query->prepare(QStringLiteral("UPDATE tbl_21 SET TIME_STAMP = :time_stamp, LAST_MODIFIED = :last_modified "
                                      "WHERE ID = :id"));
        query->bindValue(QStringLiteral(":time_stamp"),
                         edit->dateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        query->bindValue(QStringLiteral(":last_modified"), nowText());
        query->bindValue(QStringLiteral(":id"), transactionId.toLongLong());
        updated = query->exec();
        if (!updated) {
            logSqlError(QString(), query->lastError());
        } else if (query->numRowsAffected() == 0) {
            updated = saleRowExists();
        }
    }
    QMessageBox::information(this, tr("Timestamp"), updated ? success : tr("Error occurred. Failed to update timestamp"));
}

// ---------------------------------------------------------------- item entry

void CPOS::on_pushAddItem_clicked()
{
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
    if (priceCheckMode) {
        showPriceCheck();
        return;
    }
    ui->labelStatus->clear();
    const bool scalePaused = pauseScaleReading();
    enterItem();
    if (scalePaused) {
        resumeScaleReading();
    }
}

void CPOS::enterItem()
{
    CAppContext* context = CAppContext::instance();
    const bool returnMode = ui->checkReturnMode->isChecked();
    const bool reversal = reversalMode || reversingReturnedLine;
    const bool negative = returnMode || reversalMode;

    // An item after a save starts the next sale.
    if (saleState == 2) {
        const QString code = ui->lineEditBarCode->text();
        const QString amountDiscount = ui->lineEditAbsDiscount->text();
        const QString percentDiscount = ui->lineEditDiscount->text();
        const QString quantityText = ui->lineEditItems->text();
        const QString subQuantityText = ui->lineEditSubItems->text();
        if (resetSale(true, true) != 0) {
            return;
        }
        ui->lineEditBarCode->setText(code);
        ui->lineEditAbsDiscount->setText(amountDiscount);
        ui->lineEditDiscount->setText(percentDiscount);
        ui->lineEditItems->setText(quantityText);
        ui->lineEditSubItems->setText(subQuantityText);
    }

    if (!validateInput()) {
        return;
    }
    if (transactionId.isEmpty()) {
        startTransaction();
        if (transactionId.isEmpty()) {
            return;
        }
    }

    const QString code = ui->lineEditBarCode->text();
    QSqlQuery* stock = statements->get(CDBManager::instance()->inventoryDatabase(),
                                       ItemEntrySql::stockLookup(ui->push_pricing->isChecked()));
    stock->bindValue(QStringLiteral(":bar_code"), code);
    qDebug().noquote() << stock->lastQuery();
    if (!stock->exec()) {
        logSqlError(QString(), stock->lastError());
        showStatusMessage(tr("Could not retrieve data from inventory"), true, true);
        return;
    }
    if (!stock->next()) {
        stock->finish();
        showStatusMessage(tr("No stock found with code ") + code, true, true);
        return;
    }
    const QSqlRecord row = stock->record();
    stock->finish();
    const qlonglong stockId = row.value(QStringLiteral("ID")).toLongLong();
    const QString productName = row.value(QStringLiteral("NAME")).toString();
    // A product without sub-units may carry 0 here: it counts as 1.
    const int itemsPerUnit = std::max(1, row.value(QStringLiteral("ITEMS_PER_UNIT")).toInt());
    const double price = row.value(QStringLiteral("PRICE")).toDouble();
    const double purchasePrice = row.value(QStringLiteral("PURCHASE_PRICE")).toDouble();
    const qint64 stockQuantity = row.value(QStringLiteral("QUANTITY")).toLongLong();
    const qint64 stockSubItems = row.value(QStringLiteral("SUB_ITEMS")).toLongLong();
    const QString imageFile = row.value(QStringLiteral("IMAGE_FILE")).toString();
    const double productTaxRate = row.value(QStringLiteral("TAX_RATE")).toDouble();
    const double stockDiscount = row.value(QStringLiteral("DISCOUNT")).toDouble();
    const bool service = row.value(QStringLiteral("SERVICE_ITEM")).toInt() == 1;
    const QString attribute1 = row.value(QStringLiteral("A1_NAME")).toString();
    const QString attribute2 = row.value(QStringLiteral("A2_NAME")).toString();
    const QString attribute3 = row.value(QStringLiteral("A3_NAME")).toString();

    const qint64 inStock = stockQuantity * itemsPerUnit + stockSubItems;
    const int quantity = locale->toInt(ui->lineEditItems->text());
    const int subQuantity = locale->toInt(ui->lineEditSubItems->text());
    const qint64 requested = qint64(quantity) * itemsPerUnit + subQuantity;
    const QString quantityText = locale->toString(double(subQuantity) / itemsPerUnit + quantity, 'f',
                                                  QString::number(itemsPerUnit).size() - 1);

    bool outOfStockNotice = false;
    if (!service && !returnMode && !reversalMode && inStock <= 0 && forceOutOfStockSale) {
        if (warnOutOfStock) {
            const auto answer = QMessageBox::warning(
                this, tr("Out of Stock Item"),
                tr("This item is out of stock. Do you still want to proceed with the sale? Press Yes to proceed, "
                   "and No to cancel."),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
            if (answer != QMessageBox::Yes) {
                showStatusMessage(tr("This item is out of stock"), true, true);
                return;
            }
        } else {
            showStatusMessage(tr("Out of stock item sale. Please update stock."), true, true);
            outOfStockNotice = true;
        }
    }
    if (itemsPerUnit == 1 && subQuantity != 0) {
        showStatusMessage(tr("This item can only be sold as a whole. Sub Quantity should be 0."), true, true);
        return;
    }
    const bool availabilityRule = !service && !returnMode && !reversalMode && !forceOutOfStockSale;
    if (availabilityRule && inStock < requested) {
        showStatusMessage(tr("Requested quantity is not available. There are %1 items, and %2 sub items in the stock.")
                              .arg(stockQuantity)
                              .arg(stockSubItems),
                          true, true);
        return;
    }

    double taxRate = 0.0;
    if (taxEnabled) {
        taxRate = ui->push_tax_rate->isChecked() ? customTaxRate : productTaxRate;
    }
    if (reversal) {
        taxRate = customTaxRate;
    }

    double unitPrice = price;
    if (!ui->lineSelectedSalePrice->text().isEmpty()) {
        const double custom = locale->toDouble(ui->lineSelectedSalePrice->text());
        unitPrice = customPriceTaxExclusive ? custom : custom / (taxRate / 100.0 + 1.0);
    }

    const double gross = subQuantity * (unitPrice / itemsPerUnit) + quantity * unitPrice;

    double discount = 0.0;
    const double amountDiscount = locale->toDouble(ui->lineEditAbsDiscount->text());
    const double percentDiscount = locale->toDouble(ui->lineEditDiscount->text());
    if (amountDiscount > 0) {
        const double cap = maxDiscount / 100.0 * gross;
        if (!context->hasPermission(UNLIMITED_DISCOUNT) && amountDiscount > cap
            && std::fabs(amountDiscount - cap) > 0.01) {
            showStatusMessage(
                tr("You are not allowed to enter more than %1% discount").arg(locale->toString(maxDiscount, 'f', 2)),
                true, true);
            ui->lineEditAbsDiscount->setFocus();
            return;
        }
        // No line pays money out: the discount stays within the gross amount.
        if (!reversal && amountDiscount > gross && amountDiscount - gross > 0.01) {
            showStatusMessage(tr("Discount is invalid. Please enter valid discount value. Example %1 2%250")
                                  .arg(currencySymbol)
                                  .arg(locale->decimalPoint()),
                              true, true);
            ui->lineEditAbsDiscount->setFocus();
            return;
        }
        discount = amountDiscount;
    } else if (percentDiscount > 0) {
        discount = percentDiscount / 100.0 * gross;
    } else if (ui->pushCustomers->isChecked() && customerDiscount > 0) {
        discount = customerDiscount / 100.0 * gross;
    } else {
        discount = stockDiscount / 100.0 * gross;
    }

    double net = gross - discount;
    if (negative) {
        net = -net;
    }
    double tax = net * taxRate / 100.0;
    tax = taxRounding == 2   ? CAppContext::roundUp(tax, decimalPlaces)
          : taxRounding == 1 ? CAppContext::roundDown(tax, decimalPlaces)
                             : CAppContext::roundNearest(tax, decimalPlaces);
    const double lineAmount = net + tax;
    double cost = subQuantity * (purchasePrice / itemsPerUnit) + quantity * purchasePrice;
    if (negative) {
        cost = -cost;
    }
    auto stored = [this](double value) {
        return QString::number(CAppContext::roundNearest(value, decimalPlaces), 'f', decimalPlaces).toDouble();
    };

    QString lineName = productName;
    ConfigSettings* captions = ConfigSettings::instance();
    if (captions->isAttribute1Printed()) {
        lineName += QLatin1Char(' ') + attribute1;
    }
    if (captions->isAttribute2Printed()) {
        lineName += QLatin1Char(' ') + attribute2;
    }
    if (captions->isAttribute3Printed()) {
        lineName += QLatin1Char(' ') + attribute3;
    }

    const int itemIndex = nextItemIndex();
    // The line is written after its stock change (and the change's record)
    // committed, so a crash in between is undone on the next start.
    QString lineError;
    auto insertLine = [&]() {
        QSqlQuery* line = statements->get(CDBManager::instance()->salesDatabase(), ItemEntrySql::lineInsert());
        line->bindValue(QStringLiteral(":transaction_id"), transactionId.toLongLong());
        line->bindValue(QStringLiteral(":item_index"), itemIndex);
        line->bindValue(QStringLiteral(":product_name"), lineName);
        line->bindValue(QStringLiteral(":quantity"), quantity);
        line->bindValue(QStringLiteral(":purchase_price"), purchasePrice);
        line->bindValue(QStringLiteral(":sale_price"), unitPrice);
        line->bindValue(QStringLiteral(":sub_items"), subQuantity);
        line->bindValue(QStringLiteral(":discount"), returnMode ? -stored(discount) : stored(discount));
        line->bindValue(QStringLiteral(":sub_total"), stored(net));
        line->bindValue(QStringLiteral(":purchase_sub_total"), stored(cost));
        line->bindValue(QStringLiteral(":sub_tax"), stored(tax));
        line->bindValue(QStringLiteral(":bar_code"), code);
        line->bindValue(QStringLiteral(":items_per_unit"), itemsPerUnit);
        line->bindValue(QStringLiteral(":unit_name"), row.value(QStringLiteral("UNIT_NAME")));
        line->bindValue(QStringLiteral(":sub_unit_name"), row.value(QStringLiteral("SUB_UNIT_NAME")));
        line->bindValue(QStringLiteral(":print_unit_name"), row.value(QStringLiteral("PRINT_UNIT_NAME")).toInt());
        line->bindValue(QStringLiteral(":category"), row.value(QStringLiteral("CATEGORY")));
        line->bindValue(QStringLiteral(":tax_rate"), taxRate);
        line->bindValue(QStringLiteral(":returned"), negative ? 1 : 0);
        line->bindValue(QStringLiteral(":sub_cat"), row.value(QStringLiteral("SUB_CATEGORY")));
        line->bindValue(QStringLiteral(":attrib_1"), attribute1);
        line->bindValue(QStringLiteral(":attrib_2"), attribute2);
        line->bindValue(QStringLiteral(":attrib_3"), attribute3);
        line->bindValue(QStringLiteral(":batch_number"), row.value(QStringLiteral("BATCH_NUMBER")));
        line->bindValue(QStringLiteral(":p_orig_name"), productName);
        if (line->exec()) {
            return true;
        }
        qDebug().noquote() << line->lastQuery();
        logSqlError(QString(), line->lastError());
        return false;
    };
    // A reversal writes no line: the line delete has already removed it.
    auto noLine = []() { return true; };

    PendingStock::Result result = PendingStock::Result::Done;
    qint64 quantityNow = 0;
    qint64 subItemsNow = 0;
    if (service) {
        if (!reversal && !insertLine()) {
            result = PendingStock::Result::LineFailed;
        }
    } else {
        PendingStock::Change change;
        change.stockId = stockId;
        change.itemsPerUnit = itemsPerUnit;
        change.change = negative ? requested : -requested;
        change.requireAvailable = availabilityRule;
        change.requested = requested;
        change.saleId = transactionId.toLongLong();
        change.itemIndex = itemIndex;
        if (reversal) {
            change.kind = PendingStock::Kind::Deletion;
            result = pendingStock->changeStock(change, noLine, &quantityNow, &subItemsNow);
        } else {
            result = pendingStock->changeStock(change, insertLine, &quantityNow, &subItemsNow);
        }
    }
    if (result == PendingStock::Result::LineFailed) {
        showStatusMessage(tr("Error occurred while logging transaction. Please check sales database connection."),
                          true, true);
        return;
    }
    if (result == PendingStock::Result::Unavailable) {
        showStatusMessage(tr("Requested quantity is not available. There are %1 items, and %2 sub items in the stock.")
                              .arg(quantityNow)
                              .arg(subItemsNow),
                          true, true);
        return;
    }
    if (result == PendingStock::Result::Failed) {
        showStatusMessage(tr("Error occurred while updating stock. Please check inventory database."), true, true);
        return;
    }

    refreshSalesTable();
    // Columns sized to their contents and the last line in view: once the
    // entry is done, before the cart is painted again.
    if (!columnResizePending) {
        columnResizePending = true;
        QMetaObject::invokeMethod(this, &CPOS::ResizeTableViewColumns, Qt::QueuedConnection);
    }
    recalculateTotals();

    showPriceOnPole(locale->toString(lineAmount, 'f', decimalPlaces), ui->lineEditTotal->text());
    if (customerScreenEnabled && customerScreen) {
        customerScreen->showItem(lineName, quantityText, locale->toString(lineAmount, 'f', decimalPlaces),
                                 ui->lineEditTotal->text(), imageFile);
    }
    on_lineEditPaid_textChanged(ui->lineEditPaid->text());
    if (!reversal) {
        itemIndexes.push_back(itemIndex);
    }

    ui->lineEditBarCode->clear();
    saleState = 1;
    if (!outOfStockNotice) {
        ui->labelStatus->clear();
        ui->labelStatus->hide();
    }
    ui->comboBoxProducts->clearEditText();
    if (resetQuantity) {
        ui->lineEditAbsDiscount->setText(QStringLiteral("0"));
        ui->lineEditDiscount->setText(QStringLiteral("0"));
        ui->lineEditItems->setText(QStringLiteral("1"));
        ui->lineEditSubItems->setText(QStringLiteral("0"));
        ui->lineSelectedSalePrice->clear();
        ui->lineEdit_unit_cost->clear();
    }

    const QDateTime now = QDateTime::currentDateTime();
    ui->dateTimeInvoiceLastUpdated->setDateTime(now);
    ui->dateTimeReceiptLastUpdated->setDateTime(now);
    saleModified = true;
    lastEntryAdded = true;

    // The search list shows stock; it is read again when next used.
    if (!ui->comboBoxProducts->isHidden()) {
        productSearchStale = true;
    }
}

bool CPOS::validateInput()
{
    const bool reversal = reversalMode || reversingReturnedLine;
    const QString code = ui->lineEditBarCode->text();
    if (!isValidStockCode(code)) {
        ui->lineEditBarCode->clear();
        showStatusMessage(QStringLiteral("Stock code ") + code + QStringLiteral(" is invalid."), true, true);
        return false;
    }

    bool ok = false;
    const QString priceText = ui->lineSelectedSalePrice->text();
    if (!priceText.isEmpty()) {
        const double price = locale->toDouble(priceText, &ok);
        if (!ok || (!reversal && price < 0)) {
            showStatusMessage(tr("Please enter valid value for sale price."), true, true);
            ui->lineSelectedSalePrice->setFocus();
            return false;
        }
    }

    if (locale->toDouble(ui->lineEditDiscount->text()) != 0 && locale->toDouble(ui->lineEditAbsDiscount->text()) != 0) {
        showStatusMessage(tr("Enter discount either in % or in %1 amount, and not both.").arg(currencySymbol), true,
                          true);
        ui->lineEditDiscount->setFocus();
        return false;
    }

    const double percent = locale->toDouble(ui->lineEditDiscount->text(), &ok);
    if (!ok || (!reversal && (percent < 0 || percent > 100))) {
        showStatusMessage(tr("Discount is invalid. Please enter numeric 0 to 99%199 (%) discount value.")
                              .arg(locale->decimalPoint()),
                          true, true);
        ui->lineEditDiscount->setFocus();
        return false;
    }
    if (!CAppContext::instance()->hasPermission(UNLIMITED_DISCOUNT) && percent > maxDiscount) {
        showStatusMessage(
            tr("You are not allowed to enter more than %1% discount").arg(locale->toString(maxDiscount, 'f', 2)), true,
            true);
        ui->lineEditDiscount->setFocus();
        return false;
    }

    const double amount = locale->toDouble(ui->lineEditAbsDiscount->text(), &ok);
    if (!ok || (!reversal && amount < 0)) {
        showStatusMessage(tr("Discount is invalid. Please enter valid discount value. Example %1 2%250")
                              .arg(currencySymbol)
                              .arg(locale->decimalPoint()),
                          true, true);
        ui->lineEditAbsDiscount->setFocus();
        return false;
    }

    const int quantity = locale->toInt(ui->lineEditItems->text(), &ok);
    if (!ok || (!reversal && quantity < 0)) {
        showStatusMessage(QStringLiteral("Quantity is invalid. Please enter numeric quantity value."), true, true);
        ui->lineEditItems->setFocus();
        return false;
    }
    const int subQuantity = locale->toInt(ui->lineEditSubItems->text(), &ok);
    if (!ok || (!reversal && subQuantity < 0)) {
        showStatusMessage(QStringLiteral("Sub items is invalid. Please enter numeric sub items value."), true, true);
        ui->lineEditSubItems->setFocus();
        return false;
    }
    return true;
}

int CPOS::nextItemIndex() const
{
    if (itemIndexes.empty()) {
        return 1;
    }
    return *std::max_element(itemIndexes.begin(), itemIndexes.end()) + 1;
}

void CPOS::removeItemIndex(int index)
{
    itemIndexes.erase(std::remove(itemIndexes.begin(), itemIndexes.end(), index), itemIndexes.end());
}

void CPOS::recalculateTotals()
{
    SalesModel* model = cartModel();
    while (model->canFetchMore()) {
        model->fetchMore();
    }
    double total = 0.0;
    double tax = 0.0;
    double discount = 0.0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const double lineTotal = model->data(model->index(row, COL_SUB_TOTAL), Qt::EditRole).toDouble();
        const double lineTax = model->data(model->index(row, COL_SUB_TAX), Qt::EditRole).toDouble();
        total += lineTotal + lineTax;
        tax += lineTax;
        discount += model->data(model->index(row, COL_DISCOUNT), Qt::EditRole).toDouble();
    }
    grandTotal = total;
    totalTax = tax;
    totalDiscount = discount;
    ui->lineEditTotal->setText(locale->toString(grandTotal, 'f', finalAmountPrecision));
    ui->lineEditTax->setText(locale->toString(totalTax, 'f', decimalPlaces));
    on_lineEditPaid_textChanged(ui->lineEditPaid->text());
}

void CPOS::on_Plus()
{
    bool ok = false;
    int quantity = ui->lineEditItems->text().toInt(&ok);
    if (!ok) {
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
    auto* button = qobject_cast<CPosButton*>(sender());
    if (!button) {
        return;
    }
    ui->lineBarcodeScannerInput->clear();
    ui->lineEditBarCode->setText(button->code());
    ErrorDialog tip(QStringLiteral("err_msg_44"), tr("Buttons Layout"),
                    tr("<p><b>Product Buttons Layout and Size</b><br><br>These buttons are fully customizable. You "
                       "can hide or show this Product Buttons tab from Settings dialog under Point of Sale settings. "
                       "There is also an option to change the size of buttons. You can also increase , or decrease "
                       "the number of rows and columns of buttons. You can open POS settings by pressing More button "
                       "or F1, then by clicking on POS settings button.</p>"),
                    this, false, true);
    tip.exec();
    on_lineEditBarCode_returnPressed();
    const QDateTime now = QDateTime::currentDateTime();
    ui->dateTimeInvoiceLastUpdated->setDateTime(now);
    ui->dateTimeReceiptLastUpdated->setDateTime(now);
    saleModified = true;
}

// ---------------------------------------------------------------- code input (scanner road)

void CPOS::on_lineBarcodeScannerInput_returnPressed()
{
    ui->lineEditBarCode->setText(ui->lineBarcodeScannerInput->text());
    on_pushAddItem_clicked();
    ui->lineBarcodeScannerInput->setFocus();
    ui->lineBarcodeScannerInput->selectAll();
}

void CPOS::on_SetCheckedScannerReady(bool val)
{
    ui->pushReadyForScanner->setChecked(val);
}

// ---------------------------------------------------------------- filled by later parts

void CPOS::showPriceCheck() {}
void CPOS::loadProductButtons() {}
void CPOS::splitPromoMessage() {}
void CPOS::AdjustSizes() {}
void CPOS::ShowOrHidePOSButtons() {}
void CPOS::on_nextButton_clicked() {}
void CPOS::on_previousButton_clicked() {}
void CPOS::on_push_payments_refresh_clicked() {}
void CPOS::on_PendingPaymentsRefreshTimerTimeOut() {}
void CPOS::on_CtrlE() {}
void CPOS::OnInitializePoleDisplay() {}
void CPOS::OnInitializeCashDrawer() {}
void CPOS::OnInitializeElecScale() {}

void CPOS::on_CtrlA()
{
    ui->push_EnableScaleReading->setChecked(true);
}

void CPOS::on_CtrlZ()
{
    ui->push_EnableScaleReading->setChecked(false);
}

// Device steps of a sale. The pole display and the scale are created by the
// device start-up; while one is absent its step does nothing.

// Stops scale readings reaching the quantity boxes during an entry; true
// when this call stopped them.
bool CPOS::pauseScaleReading()
{
    return false;
}

void CPOS::resumeScaleReading() {}

// The line's amount and the total on the pole display.
void CPOS::showPriceOnPole(const QString&, const QString&) {}

// What was paid and what is due, or the change, on the pole display.
void CPOS::showPaymentOnPole(const QString&, const QString&) {}

void CPOS::showWelcomeOnPole() {}

// ---------------------------------------------------------------- paying

void CPOS::on_lineEditPaid_textChanged(QString)
{
    auto amount = [this](QLineEdit* edit) {
        bool ok = false;
        const double value = locale->toDouble(edit->text(), &ok);
        return ok ? value : 0.0;
    };
    const double due = grandTotal - amount(ui->lineEditPaid) - amount(ui->lineEditAdjustment);
    const QString text = locale->toString(due, 'f', finalAmountPrecision);
    ui->lineEditChange->setText(locale->toString(locale->toDouble(text), 'f', finalAmountPrecision));
    if (invoiceMode) {
        updateInvoiceStatus();
    } else {
        updateReceiptStatus();
    }
}

void CPOS::on_lineEditAdjustment_textChanged(QString)
{
    on_lineEditPaid_textChanged(QString());
}

void CPOS::on_lineEditPaid_returnPressed()
{
    // One counter for the whole process: the first Enter saves, the next prints.
    static int enterCount = 0;
    if (enterCount == 0) {
        // Only a stored sale may be printed by the next Enter.
        if (on_pushButtonPay_clicked() == 0) {
            enterCount = 1;
        }
        return;
    }
    on_pushPrint_clicked();
    enterCount = 0;
    ui->comboBoxProducts->setFocus();
}

void CPOS::payQuickAmount(int index)
{
    ui->lineEditPaid->setText(quickPayAmounts.value(index));
    if (invoiceMode) {
        updateInvoiceStatus();
    } else {
        updateReceiptStatus();
    }
    saveTransaction();
}

void CPOS::on_CtrlOne() { payQuickAmount(1); }
void CPOS::on_CtrlTwo() { payQuickAmount(2); }
void CPOS::on_CtrlThree() { payQuickAmount(3); }
void CPOS::on_CtrlFour() { payQuickAmount(4); }
void CPOS::on_CtrlFive() { payQuickAmount(5); }
void CPOS::on_CtrlSix() { payQuickAmount(6); }
void CPOS::on_CtrlSeven() { payQuickAmount(7); }
void CPOS::on_CtrlEight() { payQuickAmount(8); }
void CPOS::on_CtrlNine() { payQuickAmount(9); }

void CPOS::setPaymentDetails(QString paymentType, QString adjustment, QString paid, QString reference)
{
    // Types are matched without regard to case: the dialog spells some of them differently.
    const int index = ui->comboPaymentType->findText(paymentType, Qt::MatchFixedString);
    if (index >= 0) {
        ui->comboPaymentType->setCurrentIndex(index);
    }
    ui->lineEditAdjustment->setText(adjustment);
    ui->lineEditPaid->setText(paid);
    if (invoiceMode) {
        ui->lineRefNumber_invoice->setText(reference);
    } else {
        ui->lineRefNumber_receipt->setText(reference);
    }
}

void CPOS::on_pushButtonPAID_clicked()
{
    if (transactionId.isEmpty()) {
        showStatusMessage(tr("Empty invoice and nothing to pay."), true, true);
        return;
    }
    if (saleState == 2 && !CAppContext::instance()->hasPermission(SALES_MANAGEMENT)) {
        QMessageBox::information(this, tr("Permission"),
                                 tr("You are not allowed to make any changes to already paid or saved invoices and "
                                    "receipts. Please contact ADMINISTRATOR user of Corvalo and request Sales "
                                    "Management permissions."));
        return;
    }
    const QString discount = locale->toString(totalDiscount, 'f', decimalPlaces);
    const QString reference = invoiceMode ? ui->lineRefNumber_invoice->text() : ui->lineRefNumber_receipt->text();

    PayDialog dialog(CAppContext::instance()->mainWindow);
    dialog.pos = this;
    dialog.setPaymentData(ui->comboPaymentType->currentText(), ui->lineEditTotal->text(), ui->lineEditTax->text(),
                          ui->lineEditAdjustment->text(), ui->lineEditPaid->text(), ui->lineEditChange->text(),
                          discount, reference);
    dialog.setModal(true);
    dialog.exec();
}

void CPOS::on_pushPrint_clicked()
{
    // Printing the sale comes with the receipt output.
    qDebug().noquote() << "Print requested for sale" << transactionId;
}

bool CPOS::openCashDrawerViaPrinter()
{
    // The drawer command goes out with the receipt printer's output.
    return false;
}

bool CPOS::usesSerialCashDrawer() const
{
    return serialCashDrawer;
}

void CPOS::setPaymentNotes(const QString& notes)
{
    if (invoiceMode) {
        ui->textNotes->setPlainText(notes);
    } else {
        ui->textReceiptNotes->setPlainText(notes);
    }
}

bool CPOS::cardApproval(CardApproval* approval) const
{
    if (transactionId.isEmpty() || keptCardApproval.saleId != transactionId) {
        return false;
    }
    *approval = keptCardApproval;
    return true;
}

void CPOS::keepCardApproval(double paidBefore, double amount, const QString& cardTransactionId,
                            const QString& maskedAccount)
{
    keptCardApproval.saleId = transactionId;
    keptCardApproval.paidBefore = paidBefore;
    keptCardApproval.amount = amount;
    keptCardApproval.transactionId = cardTransactionId;
    keptCardApproval.maskedAccount = maskedAccount;
}
