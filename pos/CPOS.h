#pragma once

#include "HeldAmount.h"
#include "ItemEntry.h"
#include "PaymentScreen.h"
#include "PendingPaymentEntry.h"
#include "ProductButtonEntry.h"
#include "SalePayment.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QMutex>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <memory>
#include <vector>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QString>
#include <QWidget>

class Calculator;
class CashDrawer;
class CodeInput;
class ItemEntryForm;
class LineEdits;
class PendingPayments;
class PosClosing;
class ProductButtons;
class SaleCustomer;
class SaleModes;
class SavedSales;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class CustomerScreen;
class ElectronicScale;
class NumberPad;
class PoleDisplay;
class PosDevices;
class PendingStock;
class SaleRecord;
class PreparedQueries;
class QLocale;
class QPrinter;
class QResizeEvent;
class QSqlQueryModel;
class SalesModel;

namespace Ui {
class CPOS;
}

// The point-of-sale screen: the cart, the entry boxes, the totals, the
// function keys and the side tab panel, hosted full screen in the main
// window's host dialog or set as the main window's central widget.
// It owns its calculator, number pad and customer screen.
//
// The screen is the form and its wiring: each slot reads the boxes, calls the
// class that owns the rule and shows the outcome on the status line or in a
// message box. The rules live beside it in classes that need no form:
// SaleRecord (the tbl_21 row: start, save, time stamp, adjustment cap, kept
// card approval), ItemEntry (input check, price, discount, tax, the line and
// its stock change through PendingStock) with ItemEntryForm (the entry
// boxes read for it and a line's effect on the form), SaleTotals (sums, amount due,
// payment status), with PosSettings (settings read once), PosForm (the form's
// one-time setup), ProductSearch (the name search list) and SalesModel (the
// cart), CodeInput with CodeLookup (scanner line, code dialog, name search,
// pickers), LineEdits (deletes as reverse transactions through
// PendingStock::changeStock with Kind::Deletion, and the line edits),
// PosClosing (closing and locking), PosDevices (the serial devices: start-up
// and the steps of a sale) and the printing classes SaleTemplate,
// SmallReceipt and ReceiptOutput, SaleCustomer (the sale's customer),
// SavedSales (opening saved sales), SaleModes (the mode toggles and the
// price check through PriceCheckDialog), ProductButtons (the product page)
// and PendingPayments (held sales). Later sales-screen work adds its own
// concern the same way rather than growing this class.
class CPOS : public QScrollArea, public PaymentScreen
{
    Q_OBJECT

public:
    explicit CPOS(QWidget* parent);
    ~CPOS() override;

    // Shows the on-screen number pad over `parent` (the screen when null).
    // A pad that was shown before is re-created at its last position.
    void showNumberPad(QWidget* parent);
    // The settings dialog on its point-of-sale page, for users with the
    // settings module; a saved change while hosted asks for a restart.
    void openSettings();

    // Status line: red for errors, green otherwise; a blinking message
    // alternates with gray for 3 s, stays gray for 4 s and then hides.
    void showStatusMessage(const QString& text, bool isError, bool blink);

    // Sale record.
    // Opens the sale's tbl_21 row; transactionId stays empty when that fails.
    // A sale this terminal left comes back instead when there is one. True
    // when a new sale was started.
    bool startTransaction();
    // 0 saved or nothing to save; 1 refused after its message, the sale kept
    // on screen (an amount not a number, over the discount cap, a paid total
    // of the wrong sign); 2 refused for lack of module 3 (the user was told
    // why); 4 database error.
    int saveTransaction() override;
    int savePayment(double otherTender, const QString& otherType) override;
    QString saveRefusal() const override;
    int storedConflict() override;
    // The same save for a sale the screen lets go (another sale opened): it
    // is stored as it stands and never becomes PAID by this save.
    int storeAsItStands();
    // The checks of a save on the paid and adjustment boxes (an empty paid
    // box becomes "0"): 0 with both amounts, else 1 after its message.
    int checkAmounts(double* paid, double* adjustment);
    // Clears the screen for the next sale; returns the save's result when the
    // save that comes first fails (nothing is reset then), else 0.
    int resetSale(bool startNew, bool saveFirst);
    // The sale on screen was claimed here and taken over elsewhere: the
    // cashier is told and a new sale starts. True when it was.
    bool leaveIfClaimLost();
    void clearTotals();
    void refreshSalesTable();
    void updateInvoiceStatus();
    void updateReceiptStatus();

    // Item entry.
    bool validateInput();
    void recalculateTotals();
    int nextItemIndex() const;
    void removeItemIndex(int index);

    // Price and stock check of the code box (sale modes).
    void showPriceCheck();

    // Saved sales: load the sale with that ID when it is of the kind.
    void openInvoice(const QString& saleId);
    void openReceipt(const QString& saleId);
    // Pending payments: the buttons of pendingPaymentIds, and their removal.
    void clearPendingPaymentButtons();
    void createPendingPaymentButtons();

    // Product buttons: entries [first, last) of `items` as the page (fillers
    // complete it), the page's removal, and page 1 of the combo's category.
    void createProductButtons(const QList<ProductButtonEntry>& items, int first, int last);
    void clearProductButtons();
    void showCategoryButtons();

    // Code input: a customer card in the scanner line (sets
    // customerCardScanned); the scanner line's code into the code box, with
    // an embedded value into the quantity boxes (false: the road stops); the
    // preview of a stock code.
    void selectCustomerById();
    bool parseEmbeddedBarcode();
    void showSelectedProduct(QString code);
    // The customer label of the invoice or the receipt page.
    void UpdateCustomerSelection(bool invoice_mode, bool selected);

    // Checks of the line edits; each shows its message and focuses its box.
    bool validateSalePrice();
    bool validateDiscount();
    bool validateQuantity();

    // Paying: what the payment dialog hands back and uses.
    void setPaymentDetails(QString paymentType, QString adjustment, QString paid, QString reference) override;
    // Whether a drawer command went out through the receipt printer.
    bool openCashDrawerViaPrinter() override;

    // Printing (the small receipt, its printer and PDF file).
    void printReceiptDirect(bool preview, bool secondary);
    bool setupPrinter(QPrinter* printer, bool preview, bool secondary, bool drawerJob);
    QString preparePdfOutput(bool secondary);
    bool usesSerialCashDrawer() const override;
    CashDrawer* cashDrawerDevice() const override;
    void setPaymentNotes(const QString& notes) override;
    double storedAdjustment() override;
    QString saleId() const override;
    int saveConflict() const override;
    // The sale leaves the screen: card charges approved for it and not
    // stored with it are named to the cashier, with their transactions.
    void tellUnstoredCardCharges(const QString& saleId);

    // Created the first time it is asked for, kept until the screen goes.
    Calculator* calculator = nullptr;
    QPointer<NumberPad> numberPad;
    bool numberPadShown = false;
    // Settings were saved from a hosted screen: closing asks the main window
    // to build the screen again.
    bool restartRequested = false;
    // Runs inside the main window's full-screen host dialog.
    bool hostedFullScreen = true;
    bool customerScreenEnabled = false;
    CustomerScreen* customerScreen = nullptr;

    // State of the sale.
    QString transactionId;
    int saleState = 1; // 1 changed since the last save (or new), 2 saved
    bool saleModified = false;
    // While set, a save does not turn the sale PAID (it was not stored so).
    bool keepUnpaid = false;
    // The last save was refused because another terminal took the sale over.
    bool claimTaken = false;
    bool saleLoaded = true;
    bool invoiceMode = false;
    double grandTotal = 0.0;
    double totalTax = 0.0;
    double totalDiscount = 0.0;
    std::vector<int> itemIndexes;
    QString customerId;
    QString customerName;
    QString customerAddress;
    QString customerEmail;
    QString customerContact;
    float customerDiscount = 0.0f;
    bool suppressCustomerPicker = false;
    bool customerCardScanned = false;
    bool reversalMode = false;
    bool reversingReturnedLine = false;
    bool lastEntryAdded = false;
    double customTaxRate = 0.0;
    bool priceCheckMode = false;
    QList<PendingPaymentEntry> pendingPaymentIds;
    bool pendingPaymentOpen = false;
    QMutex pendingPaymentsLock;
    QList<ProductButtonEntry> productButtonItems;
    QList<ProductButtonEntry> categoryButtonItems;
    int buttonPageCount = 0;
    int buttonPage = 0;
    int categoryPageCount = 0;
    int categoryPage = 0;
    bool printUpsideDown = false;
    double printSubTotal = 0.0;
    bool lineInSubUnitsOnly = false;
    int promoLineCount = 0;
    int addressLineCount = 0;

    // State of the shell.
    QTimer pendingPaymentsRefreshTimer;
    QWidget* invoiceTab = nullptr;
    QWidget* receiptTab = nullptr;
    QWidget* pendingPaymentsTab = nullptr;
    QWidget* productButtonsTab = nullptr;
    PoleDisplay* poleDisplay = nullptr;
    CashDrawer* cashDrawer = nullptr;
    ElectronicScale* electronicScale = nullptr;
    QString welcomeMessage;
    QStringList quickPayAmounts;
    QString productSearchQuery;
    QLocale* locale = nullptr;

    // Status line.
    QTimer* blinkTimer = nullptr;
    QTimer* statusWatchDogTimer = nullptr;
    QTimer* statusShowTimer = nullptr;
    bool statusIsError = false;

    // Settings read at construction.
    bool receiptFontBold = false;
    double maxDiscount = 100.0;
    int taxDecimalPlaces = 3;
    bool totalAdjustmentEnabled = false;
    bool embeddedCodeEnabled = false;
    bool priceEmbedded = true;
    QString embeddedCodePrefix;
    int embeddedCodePos = 3;
    int embeddedCodeLength = 5;
    int subCodePos = 9;
    int subCodeLength = 4;
    int subDivisor = 100;
    bool poleDisplayEnabled = false;
    bool serialCashDrawer = false;
    bool scaleEnabled = false;
    int taxRounding = 0; // 0 nearest, 1 round down, 2 round up
    bool autoPrintSecondary = false;
    int receiptMarginLeft = 5;
    int receiptMarginBottom = 15;
    int receiptMarginRight = 5;
    int receiptMarginTop = 5;
    int receiptPaperWidth = 76;
    QString receiptPrinterName;
    QString secondaryPrinterName;
    int productTextMargin = 12;
    int unitPriceTextMargin = 40;
    bool logoPosRight = true;
    int receiptFontSize = 7;
    bool scannerInputEnabled = true;
    bool forceOutOfStockSale = true;
    bool warnOutOfStock = true;
    bool showOutOfStockItems = true;
    bool resetQuantity = true;
    bool showPosButtons = true;
    int decimalPlaces = 2;
    int finalAmountPrecision = 2;
    QString invoiceTitle;
    QString receiptTitle;
    int posMode = 1;
    int buttonSize = 90;
    int buttonColumns = 4;
    int buttonRows = 4;
    int buttonsPerPage = 16;
    bool showNamesUnderButtons = false;
    QString imagesFolder;
    QString promoText;
    QString companyName;
    QString companyAddress;
    QString companyPhone;
    QString additionalLine1;
    QString additionalLine2;
    QString storeId;
    QString terminalId;
    QString companyLogoPath;
    QImage companyLogo;
    bool showImageOnPos = true;
    bool subItemsMode = true;
    bool receiptPrintToPdf = true;
    bool secondaryPrintToPdf = true;
    QString currencySymbol;
    bool taxEnabled = true;
    QString salesTaxName;
    bool unitPriceTaxExclusive = true;
    bool customPriceTaxExclusive = true;
    bool printCompanyInfoLarge = true;
    bool printCompanyLogoLarge = true;
    bool printLogo = true;
    int logoSize = 10;
    int logoSizeLarge = 20;
    QString timeFormat;
    int largeSizeReceiptConfig = 1;

signals:
    void restartPOS();
    void posClosed();

public slots:
    // Loads a saved sale onto the screen, ready to be completed or corrected.
    void openSale(const QString& saleId, bool invoiceMode);

    // Do nothing.
    void OnProductSeleted(QString& image_file);
    void on_checkOnAllItems_pressed();
    void on_checkOnAllItems_toggled(bool checked);
    void on_pushCustomers_clicked();
    void on_checkOnAllItems_clicked();
    void on_comboBoxProducts_activated(int index);
    void on_pushInvoiceMode_clicked();
    void OnCompletePopup(QModelIndex index);
    void on_push_tax_rate_clicked();
    void on_lineEditBarCode_textChanged(QString arg1);
    void on_push_pbuttons_toggled(bool checked);
    void on_comboBoxProducts_editTextChanged(QString arg1);

    // Keys, status line and number pad.
    void keyPressEvent(QKeyEvent* e) override;
    void OnStatusWatchDogTimeout();
    void OnBlinkingTimeout();
    void OnStatusShowTimeout();
    bool eventFilter(QObject* obj, QEvent* event) override;
    void SetFocusOnBarCode();
    void on_CtrlZero();
    void on_CtrlP();
    void on_CtrlD();
    void on_CtrlT();
    void on_CtrlC();
    void on_CtrlQ();
    void on_CtrlR();
    void on_CtrlL();
    void on_CtrlS();
    void on_CtrlN();
    void on_CtrlF();
    void ResizeTableViewColumns();
    void onNumPadClsoe();
    void on_SetFocusOnNextWidget();

    // Screen tools.
    void on_pushHelpShortCutKeys_clicked();
    void on_CtrlK();
    void AdjustSizes();
    void on_pushButton_clicked();
    void on_pushMore_clicked();
    void on_push_pbuttons_clicked(bool checked);
    void ShowOrHidePOSButtons();
    void on_push_calculator_clicked();

    // Item entry.
    void on_lineEditBarCode_returnPressed();
    void on_pushEnter_clicked();
    void on_pushAddItem_clicked();
    void PosButtonClicked();
    void on_Plus();
    void on_Minus();
    void on_electronicScaleReadingChanged(QString qty, QString sub_qty);

    // Code input.
    void on_lineBarcodeScannerInput_returnPressed();
    void on_SetCheckedScannerReady(bool val);
    void on_pushEnterCode_clicked();
    void on_comboBoxProducts_activated(QString arg1);
    void on_pushButtonLookUp_clicked();
    void on_pushSelect_clicked();
    void on_pushReadyForScanner_toggled(bool checked);
    void on_pushReadyForScanner_clicked();

    // Line edits and reverse transactions.
    void on_pushDeleteItem_clicked();
    void on_lineSelectedSalePrice_returnPressed();
    void on_lineEditDiscount_returnPressed();
    void on_lineEditAbsDiscount_returnPressed();
    void on_lineEditItems_returnPressed();
    void on_lineEditSubItems_returnPressed();

    // Customer of the sale, saved sales and sale modes.
    void on_pushCustomers_toggled(bool checked);
    void on_pushInvoiceSearch_clicked();
    void on_pushSearchReceipt_clicked();
    void on_pushSales_clicked();
    void on_pushInvoiceMode_toggled(bool checked);
    void on_checkReturnMode_toggled(bool checked);
    void on_pushPriceCheck_toggled(bool checked);
    void on_push_tax_rate_toggled(bool checked);

    // Sale record.
    int on_pushButtonPay_clicked();
    int on_lineRefNumber_returnPressed();
    void on_pushNew_clicked();
    void on_pushSaveInvoice_clicked();
    void on_comboInvoiceStatus_currentIndexChanged(int index);
    void on_comboReceiptStatus_currentIndexChanged(int index);
    void on_pushUpdateInvoiceTimestamp_clicked();
    void on_pushUpdateReceiptTimestamp_clicked();
    void on_comboPaymentType_currentIndexChanged(int index);
    void on_lineRefNumber_textChanged(QString arg1);
    void on_dateSentDate_dateChanged(QDate date);
    void on_dateDueDate_dateChanged(QDate date);
    void on_lineShipName_textChanged(QString arg1);
    void on_textShipAddress_textChanged();
    void on_lineCustomerEmailInvoice_textChanged(QString arg1);
    void on_lineShipContact_textChanged(QString arg1);
    void on_lineShipVia_textChanged(QString arg1);
    void on_textNotes_textChanged();
    void on_textReceiptNotes_textChanged();
    void on_checkShipToCustomerAddress_toggled(bool checked);

    // Closing and locking. prepareClose removes this screen's empty open
    // sales and saves a changed sale; false keeps the screen (a failed save).
    void on_pushButtonClose_clicked();
    void on_CtrlX();
    bool prepareClose();
    // prepareClose for a restart or a rebuild: a sale in progress is handed
    // over to the next sales screen, which opens it again.
    bool handOver();
    void on_push_lock_clicked();

    // Paying.
    void on_lineEditPaid_textChanged(QString arg1);
    void on_lineEditAdjustment_textChanged(QString arg1);
    void on_lineEditPaid_returnPressed();
    void on_pushButtonPAID_clicked();
    void on_CtrlOne();
    void on_CtrlTwo();
    void on_CtrlThree();
    void on_CtrlFour();
    void on_CtrlFive();
    void on_CtrlSix();
    void on_CtrlSeven();
    void on_CtrlEight();
    void on_CtrlNine();

    // Printing: every print request of the screen comes here.
    void on_pushPrint_clicked() override;
    void on_pushPrintPreview_clicked();
    void on_pushEmailReceiptToCustomer_clicked();
    void on_pushEmailInvoiceToCustomer_clicked();
    // The sale through a report template; `open_afer_printing` has no effect.
    void printTemplate(bool preview, QString file_name, bool open_afer_printing, bool secondary_print);
    void printTemplate(bool preview, QString file_name, bool open_afer_printing);
    void printTemplate(bool preview, QString file_name);
    void printTemplate(bool preview);
    // The template's questions.
    void setValue(int& recNo, QString& paramName, QVariant& paramValue, int reportPage);
    void setValueImage(int& recNo, QString& paramName, QImage& paramValue, int reportPage);

    // Cash drawer.
    void on_CtrlE();

    // Pending payments.
    void on_push_payments_refresh_clicked();
    void on_PendingPaymentsRefreshTimerTimeOut();
    void on_pushPayLater_clicked();
    void PendingPaymentButtonClicked();

    // Product buttons.
    void on_nextButton_clicked();
    void on_previousButton_clicked();
    void on_pushFavPages_clicked();
    void on_comboCategory_currentIndexChanged(QString arg1);

    // Devices.
    void OnInitializeCustomerScreen();
    void OnInitializePoleDisplay();
    void OnInitializeCashDrawer();
    void OnInitializeElecScale();
    void on_CtrlA();
    void on_CtrlZ();
    void on_push_EnableScaleReading_toggled(bool checked);

protected:
    // Schedules a layout pass (AdjustSizes) 300 ms after each resize.
    void resizeEvent(QResizeEvent* event) override;

private:
    // The one-time setup that hides a caption collapses its spacer.
    friend class PosForm;
    friend class PosSettings;
    // Printing reads the form as it stands.
    friend class SaleTemplate;
    friend class SmallReceipt;
    friend class ReceiptOutput;
    // The concerns of item entry, code input, line edits and closing work on the form.
    friend class ItemEntryForm;
    friend class CodeInput;
    friend class LineEdits;
    friend class PosClosing;
    // The customer, saved sales and modes work on the form too.
    friend class SaleCustomer;
    friend class SavedSales;
    friend class SaleModes;
    // Product buttons and held sales too.
    friend class ProductButtons;
    friend class PendingPayments;

    // Puts quick-pay amount `index` into the paid box and saves.
    void payQuickAmount(int index);

    void readSettings();
    void setUpCart();
    void setUpProductSearch();
    void createShortcuts();
    void showModeDetailsPage();
    void collapseSpacerAfter(QWidget* widget);
    void applyPaymentStatus(QComboBox* combo, QDateTimeEdit* lastUpdated);
    // A paid or adjustment box's amount in the application locale; 0 when it is not a number.
    double typedAmount(const QLineEdit* edit, bool* ok = nullptr) const;
    // What the save of `paid` may store (refusals shown): 0 go on, -1 store
    // nothing, else the save's result.
    int planPayment(double paid, double adjustment, SalePayment::State* before, SalePayment::Store* store);
    // A save refused with `message`, which the payment dialog shows too.
    int refuseSave(const QString& message);
    // A payment on a sale with no lines and nothing paid.
    bool emptySalePayment();
    // Who the next saves are for, and what the dialog's other tender paid.
    SalePayment::Road paymentRoad = SalePayment::Road::Other;
    double dialogOtherTender = 0.0;
    QString dialogOtherType;
    QString lastRefusal;
    // The paid and adjustment boxes as numbers.
    mutable HeldAmount heldPaid;
    mutable HeldAmount heldAdjustment;
    void updateTimestamp(QDateTimeEdit* edit, const QString& success);
    void markModified();
    SalesModel* cartModel() const;
    void refreshProductSearch();

    // Item entry: the boxes read for ItemEntry, and the entry itself.
    ItemEntry::Input entryInput() const;
    void enterItem();

    // Product buttons (appended to productButtonItems, page 1) and the
    // promotion text.
    void loadProductButtons();
    void splitPromoMessage();

    // Device steps of the sale; each does nothing while its device is absent.
    bool pauseScaleReading();
    void resumeScaleReading();
    void showPriceOnPole(const QString& price, const QString& total);
    void showPaymentOnPole(const QString& paid, const QString& due);
    void showWelcomeOnPole();
    // The print routine's last step: a serial drawer opens after printing.
    void openDrawerAfterPrinting();

    Ui::CPOS* ui;
    // Statements of item entry and the cart, prepared once per connection.
    std::unique_ptr<PreparedQueries> statements;
    // Stock changes recorded until their lines are written (crash recovery).
    std::unique_ptr<PendingStock> pendingStock;
    std::unique_ptr<SaleRecord> saleRecord;
    std::unique_ptr<ItemEntry> itemEntry;
    std::unique_ptr<ItemEntryForm> entryForm;
    std::unique_ptr<PosDevices> devices;
    std::unique_ptr<CodeInput> codeInput;
    std::unique_ptr<LineEdits> lineEdits;
    std::unique_ptr<PosClosing> closing;
    std::unique_ptr<SaleCustomer> saleCustomer;
    std::unique_ptr<SavedSales> savedSales;
    std::unique_ptr<SaleModes> saleModes;
    std::unique_ptr<ProductButtons> productButtons;
    std::unique_ptr<PendingPayments> pendingPayments;
    // The line a reverse transaction takes back (tbl_22 ID and ITEM_INDEX).
    qlonglong reversalLineId = 0;
    int reversalItemIndex = 0;
    // The re-entry of a line edit stays in the sale on screen, saved or not.
    bool lineEditReentry = false;
    // Closing steps 2-3 have run and allowed the close.
    bool closePrepared = false;
    bool productSearchStale = false;
    bool columnResizePending = false;
};
