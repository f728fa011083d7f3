/*
 * Compares the sales screen's form with tables of what other code relies on: object names,
 * classes, key bindings, Tab order and signals. The tables come first, and the test slots loop
 * over them, looking each name up in a freshly built screen. Tests of the finished screen build a
 * CPOS, while tests of the form alone run Ui::CPOS::setupUi on a plain QScrollArea, so the
 * screen's own settings cannot interfere. Key tests need the window shown and active before any
 * key is sent. A change to the form that touches a listed name, shortcut or focus position
 * therefore needs the matching table row changed too.
 */
#include "Artifacts.h"
#include "CPOS.h"
#include "ui_CPOS.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTranslator>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QKeySequence>
#include <QLatin1String>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QScrollArea>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace {

// One row of the form table. The shortcut test reads the same rows as the name test, so a key
// binding is stated once, next to the class of its button.
struct FormObject
{
    // Must be unique among all descendants of the screen, at any depth, because the name test asks
    // for exactly one match. It doubles as the failure message.
    const char* name;
    // The exact meta-object class name, not a base class: a QDateEdit listed as QDateTimeEdit
    // would fail although it inherits from it, and ScannerInputEdit may not be listed as a line
    // edit.
    const char* className;
    // Null means that no binding is checked for this object. Otherwise it is text that
    // QKeySequence can parse, such as "Ctrl+B" or "PgDown".
    const char* shortcut;
};

// The form as the sales logic knows it: object names, classes and key bindings.
const FormObject formObjects[] = {
    // screen
    {"scrollAreaWidgetContents", "QWidget", nullptr},
    {"gridLayout_9", "QGridLayout", nullptr},
    // left column
    {"groupBox", "QGroupBox", nullptr},
    {"gridLayoutLeftBox", "QGridLayout", nullptr},
    {"labelStatus", "QLabel", nullptr},
    {"frameBarCode", "QFrame", nullptr},
    {"gridLayout_17", "QGridLayout", nullptr},
    {"lineEditBarCode", "QLineEdit", nullptr},
    {"groupBox_5", "QGroupBox", nullptr},
    {"gridLayout_6", "QGridLayout", nullptr},
    {"pushReadyForScanner", "QPushButton", "Ctrl+B"},
    {"lineBarcodeScannerInput", "ScannerInputEdit", nullptr},
    {"labelProducts", "QLabel", nullptr},
    {"comboBoxProducts", "QComboBox", nullptr},
    {"pushSelect", "QPushButton", nullptr},
    {"label_sale_price", "QLabel", nullptr},
    {"frame_pricing", "QFrame", nullptr},
    {"gridLayout_10", "QGridLayout", nullptr},
    {"lineSelectedSalePrice", "QLineEdit", nullptr},
    {"label_unit_cost", "QLabel", nullptr},
    {"lineEdit_unit_cost", "QLineEdit", nullptr},
    {"pushEnterCode", "QPushButton", "Ctrl+I"},
    {"label_18", "QLabel", nullptr},
    {"lineEditDiscount", "QLineEdit", nullptr},
    {"labelAbsDiscount", "QLabel", nullptr},
    {"lineEditAbsDiscount", "QLineEdit", nullptr},
    {"pushDeleteItem", "QPushButton", "Del"},
    {"label_2", "QLabel", nullptr},
    {"lineEditItems", "QLineEdit", nullptr},
    {"labelSubQty", "QLabel", nullptr},
    {"lineEditSubItems", "QLineEdit", nullptr},
    {"pushAddItem", "QPushButton", "Ctrl+Return"},
    {"push_default_button", "QPushButton", nullptr},
    {"groupBox_6", "QGroupBox", nullptr},
    {"gridLayout_5", "QGridLayout", nullptr},
    {"tableViewItems", "QTableView", nullptr},
    {"groupBox_7", "QGroupBox", nullptr},
    {"gridLayout_7", "QGridLayout", nullptr},
    {"labelTax", "QLabel", nullptr},
    {"frame_tax", "QFrame", nullptr},
    {"gridLayout_34", "QGridLayout", nullptr},
    {"lineEditTax", "QLineEdit", nullptr},
    {"lineEdit_disabled_tax", "QLineEdit", nullptr},
    {"labelTotal", "QLabel", nullptr},
    {"lineEditTotal", "QLineEdit", nullptr},
    {"frame_adjustment", "QFrame", nullptr},
    {"gridLayout_15", "QGridLayout", nullptr},
    {"labelType", "QLabel", nullptr},
    {"comboPaymentType", "QComboBox", nullptr},
    {"label_adjustment", "QLabel", nullptr},
    {"lineEditAdjustment", "QLineEdit", nullptr},
    {"labelPaid", "QLabel", nullptr},
    {"lineEditPaid", "QLineEdit", nullptr},
    {"labelChange", "QLabel", nullptr},
    {"lineEditChange", "QLineEdit", nullptr},
    // tool column
    {"groupBox_4", "QGroupBox", nullptr},
    {"gridLayout", "QGridLayout", nullptr},
    {"scrollArea", "QScrollArea", nullptr},
    {"scrollAreaWidgetContents_4", "QWidget", nullptr},
    {"verticalLayout", "QVBoxLayout", nullptr},
    {"push_pbuttons", "QPushButton", nullptr},
    {"label_product_buttons", "QLabel", nullptr},
    {"push_pricing", "QPushButton", nullptr},
    {"label_pricing", "QLabel", nullptr},
    {"pushInvoiceMode", "QPushButton", nullptr},
    {"label_pos_mode", "QLabel", nullptr},
    {"push_calculator", "QPushButton", nullptr},
    {"label_6", "QLabel", nullptr},
    {"push_lock", "QPushButton", nullptr},
    {"label_lock", "QLabel", nullptr},
    {"pushButtonClose", "QPushButton", nullptr},
    {"label_close", "QLabel", nullptr},
    // function-key bar
    {"group_pos_buttons", "QGroupBox", nullptr},
    {"gridLayout_8", "QGridLayout", nullptr},
    {"line", "QFrame", nullptr},
    {"line_2", "QFrame", nullptr},
    {"line_3", "QFrame", nullptr},
    {"line_mode", "QFrame", nullptr},
    {"labelF1", "QLabel", nullptr},
    {"pushMore", "QPushButton", "F1"},
    {"label_more", "QLabel", nullptr},
    {"label_3", "QLabel", nullptr},
    {"pushNew", "QPushButton", "F2"},
    {"label_11", "QLabel", nullptr},
    {"label_f3", "QLabel", nullptr},
    {"pushPrint", "QPushButton", "F3"},
    {"label_print", "QLabel", nullptr},
    {"label_f4", "QLabel", nullptr},
    {"pushPrintPreview", "QPushButton", "F4"},
    {"label_pdf", "QLabel", nullptr},
    {"labelF5_", "QLabel", nullptr},
    {"pushButtonPAID", "QPushButton", "F5"},
    {"label_pay_due", "QLabel", nullptr},
    {"labelF6", "QLabel", nullptr},
    {"pushButtonPay", "QPushButton", "F6"},
    {"labelPay", "QLabel", nullptr},
    {"label_f7", "QLabel", nullptr},
    {"checkReturnMode", "QPushButton", "F7"},
    {"label_return", "QLabel", nullptr},
    {"label_f8", "QLabel", nullptr},
    {"pushPayLater", "QPushButton", "F8"},
    {"label_PayLater", "QLabel", nullptr},
    {"label_f9", "QLabel", nullptr},
    {"pushButtonLookUp", "QPushButton", "F9"},
    {"label_search", "QLabel", nullptr},
    {"label_13", "QLabel", nullptr},
    {"pushCustomers", "QPushButton", "F10"},
    {"label_customers", "QLabel", nullptr},
    {"label_f11", "QLabel", nullptr},
    {"pushPriceCheck", "QPushButton", "F11"},
    {"label_check", "QLabel", nullptr},
    {"push_tax_rate", "QPushButton", nullptr},
    {"label_tax_rate", "QLabel", nullptr},
    {"push_EnableScaleReading", "QPushButton", nullptr},
    {"label_e_scale", "QLabel", nullptr},
    // side tab panel
    {"groupBoxButtons", "QGroupBox", nullptr},
    {"gridLayout_4", "QGridLayout", nullptr},
    {"tabWidget", "QTabWidget", nullptr},
    {"tab", "QWidget", nullptr},
    {"gridLayout_28", "QGridLayout", nullptr},
    {"label_7", "QLabel", nullptr},
    {"comboCategory", "QComboBox", nullptr},
    {"pushFavPages", "QPushButton", "Home"},
    {"scrollAreaPosButtons", "QScrollArea", nullptr},
    {"scrollAreaPosButtonsContents", "QWidget", nullptr},
    {"gridLayout_12", "QGridLayout", nullptr},
    {"pushButton", "QPushButton", nullptr},
    {"pushButton_2", "QPushButton", nullptr},
    {"pushButton_3", "QPushButton", nullptr},
    {"pushButton_4", "QPushButton", nullptr},
    {"pushButton_5", "QPushButton", nullptr},
    {"pushButton_6", "QPushButton", nullptr},
    {"pushButton_7", "QPushButton", nullptr},
    {"pushButton_8", "QPushButton", nullptr},
    {"pushButton_9", "QPushButton", nullptr},
    {"pushButton_10", "QPushButton", nullptr},
    {"pushButton_11", "QPushButton", nullptr},
    {"pushButton_12", "QPushButton", nullptr},
    {"pushButton_13", "QPushButton", nullptr},
    {"pushButton_14", "QPushButton", nullptr},
    {"pushButton_15", "QPushButton", nullptr},
    {"pushButton_16", "QPushButton", nullptr},
    {"framePages", "QFrame", nullptr},
    {"gridLayout_13", "QGridLayout", nullptr},
    {"frame_6", "QFrame", nullptr},
    {"gridLayout_2", "QGridLayout", nullptr},
    {"frame_5", "QFrame", nullptr},
    {"gridLayout_14", "QGridLayout", nullptr},
    {"previousButton", "QPushButton", "PgDown"},
    {"labelFavPages", "QLabel", nullptr},
    {"nextButton", "QPushButton", "PgUp"},
    {"tab_2", "QWidget", nullptr},
    {"gridLayout_23", "QGridLayout", nullptr},
    {"scrollAreaInvoiceData", "QScrollArea", nullptr},
    {"scrollAreaWidgetContents_2", "QWidget", nullptr},
    {"gridLayout_19", "QGridLayout", nullptr},
    {"frame_7", "QFrame", nullptr},
    {"gridLayout_22", "QGridLayout", nullptr},
    {"label", "QLabel", nullptr},
    {"lineInvoiceNumber", "QLineEdit", nullptr},
    {"label_15", "QLabel", nullptr},
    {"comboInvoiceStatus", "QComboBox", nullptr},
    {"label_27", "QLabel", nullptr},
    {"dateSentDate", "QDateEdit", nullptr},
    {"label_28", "QLabel", nullptr},
    {"dateDueDate", "QDateEdit", nullptr},
    {"label_22", "QLabel", nullptr},
    {"dateTimeInvoiceTimeStamp", "QDateTimeEdit", nullptr},
    {"pushUpdateInvoiceTimestamp", "QPushButton", nullptr},
    {"label_8", "QLabel", nullptr},
    {"dateTimeInvoiceLastUpdated", "QDateTimeEdit", nullptr},
    {"frame_3", "QFrame", nullptr},
    {"gridLayout_30", "QGridLayout", nullptr},
    {"pushEmailInvoiceToCustomer", "QPushButton", nullptr},
    {"pushInvoiceSearch", "QPushButton", nullptr},
    {"pushSaveInvoice", "QPushButton", nullptr},
    {"groupBox_2", "QGroupBox", nullptr},
    {"gridLayout_21", "QGridLayout", nullptr},
    {"frame_2", "QFrame", nullptr},
    {"gridLayout_29", "QGridLayout", nullptr},
    {"checkShipToCustomerAddress", "QCheckBox", nullptr},
    {"label_invoice_customer_notification", "QLabel", nullptr},
    {"label_23", "QLabel", nullptr},
    {"lineShipName", "QLineEdit", nullptr},
    {"label_24", "QLabel", nullptr},
    {"textShipAddress", "QTextEdit", nullptr},
    {"label_21", "QLabel", nullptr},
    {"frame_9", "QFrame", nullptr},
    {"gridLayout_32", "QGridLayout", nullptr},
    {"lineCustomerEmailInvoice", "QLineEdit", nullptr},
    {"label_25", "QLabel", nullptr},
    {"lineShipContact", "QLineEdit", nullptr},
    {"label_26", "QLabel", nullptr},
    {"lineShipVia", "QLineEdit", nullptr},
    {"groupBox_3", "QGroupBox", nullptr},
    {"gridLayout_20", "QGridLayout", nullptr},
    {"textNotes", "QTextEdit", nullptr},
    {"groupBox_11", "QGroupBox", nullptr},
    {"gridLayout_33", "QGridLayout", nullptr},
    {"lineRefNumber_invoice", "QLineEdit", nullptr},
    {"tab_3", "QWidget", nullptr},
    {"gridLayout_25", "QGridLayout", nullptr},
    {"scrollAreaReceiptData", "QScrollArea", nullptr},
    {"scrollAreaWidgetContents_3", "QWidget", nullptr},
    {"gridLayout_27", "QGridLayout", nullptr},
    {"frame_8", "QFrame", nullptr},
    {"gridLayout_24", "QGridLayout", nullptr},
    {"label_14", "QLabel", nullptr},
    {"lineReceiptNumber", "QLineEdit", nullptr},
    {"label_4", "QLabel", nullptr},
    {"comboReceiptStatus", "QComboBox", nullptr},
    {"label_29", "QLabel", nullptr},
    {"dateTimeReceiptTimeStamp", "QDateTimeEdit", nullptr},
    {"pushUpdateReceiptTimestamp", "QPushButton", nullptr},
    {"label_5", "QLabel", nullptr},
    {"dateTimeReceiptLastUpdated", "QDateTimeEdit", nullptr},
    {"frame_4", "QFrame", nullptr},
    {"gridLayout_31", "QGridLayout", nullptr},
    {"pushEmailReceiptToCustomer", "QPushButton", nullptr},
    {"pushSearchReceipt", "QPushButton", nullptr},
    {"groupBox_customer", "QGroupBox", nullptr},
    {"gridLayout_26", "QGridLayout", nullptr},
    {"label_receipt_customer_notification", "QLabel", nullptr},
    {"label_30", "QLabel", nullptr},
    {"lineCustomerName", "QLineEdit", nullptr},
    {"label_31", "QLabel", nullptr},
    {"textCustomerAddress", "QTextEdit", nullptr},
    {"label_32", "QLabel", nullptr},
    {"lineCustomerEmail", "QLineEdit", nullptr},
    {"label_33", "QLabel", nullptr},
    {"lineCustomerContact", "QLineEdit", nullptr},
    {"groupBox_9", "QGroupBox", nullptr},
    {"gridLayout_3", "QGridLayout", nullptr},
    {"textReceiptNotes", "QTextEdit", nullptr},
    {"groupBox_10", "QGroupBox", nullptr},
    {"gridLayout_16", "QGridLayout", nullptr},
    {"lineRefNumber_receipt", "QLineEdit", nullptr},
    {"tab_pending_payments", "QWidget", nullptr},
    {"gridLayout_11", "QGridLayout", nullptr},
    {"scrollAreaPendingPayments", "QScrollArea", nullptr},
    {"scrollAreaPendingPaymentsContents", "QWidget", nullptr},
    {"gridLayout_18", "QGridLayout", nullptr},
    {"push_payments_refresh", "QPushButton", nullptr},
};

// The Tab chain of the screen and of its side panel.
const char* const focusChain[] = {
    "pushReadyForScanner", "lineBarcodeScannerInput", "comboBoxProducts", "pushSelect", "lineSelectedSalePrice",
    "lineEdit_unit_cost", "pushEnterCode", "lineEditDiscount", "lineEditAbsDiscount", "pushDeleteItem",
    "lineEditItems", "lineEditSubItems", "pushAddItem", "comboPaymentType", "lineEditAdjustment", "lineEditPaid",
    "pushMore", "pushNew", "pushPrint", "pushPrintPreview", "pushButtonPAID", "pushButtonPay", "checkReturnMode",
    "pushPayLater", "pushButtonLookUp", "pushCustomers", "pushPriceCheck", "push_tax_rate",
    "push_EnableScaleReading", "pushButtonClose", "push_lock", "push_calculator", "pushInvoiceMode", "push_pricing",
    "push_pbuttons", "scrollArea",
    "comboCategory", "pushFavPages", "previousButton", "nextButton", "scrollAreaInvoiceData", "lineInvoiceNumber",
    "comboInvoiceStatus", "dateSentDate", "dateDueDate", "dateTimeInvoiceTimeStamp", "pushUpdateInvoiceTimestamp",
    "dateTimeInvoiceLastUpdated", "pushEmailInvoiceToCustomer", "pushInvoiceSearch", "pushSaveInvoice",
    "checkShipToCustomerAddress", "lineShipName", "textShipAddress", "lineCustomerEmailInvoice", "lineShipContact",
    "lineShipVia", "textNotes", "lineRefNumber_invoice", "scrollAreaReceiptData", "lineReceiptNumber",
    "comboReceiptStatus", "dateTimeReceiptTimeStamp", "pushUpdateReceiptTimestamp", "dateTimeReceiptLastUpdated",
    "pushEmailReceiptToCustomer", "pushSearchReceipt", "lineCustomerName", "textCustomerAddress",
    "lineCustomerEmail", "lineCustomerContact", "textReceiptNotes", "lineRefNumber_receipt",
    "scrollAreaPendingPayments", "pushButton_13", "pushButton_14", "pushButton_15", "pushButton_8", "pushButton_16",
    "pushButton_10", "pushButton_6", "pushButton_2", "pushButton_11", "pushButton_12", "pushButton_9",
    "pushButton_5", "push_payments_refresh", "pushButton_3", "pushButton_4", "pushButton", "pushButton_7",
};

// The signals the screen's slots are bound to by name.
const char* const boundSignals[][2] = {
    {"pushButtonClose", "clicked()"},
    {"pushPrint", "clicked()"},
    {"lineEditBarCode", "returnPressed()"},
    {"lineEditBarCode", "textChanged(QString)"},
    {"pushButtonPay", "clicked()"},
    {"pushButtonLookUp", "clicked()"},
    {"pushPrintPreview", "clicked()"},
    {"checkReturnMode", "toggled(bool)"},
    {"pushCustomers", "clicked()"},
    {"pushCustomers", "toggled(bool)"},
    {"comboBoxProducts", "activated(int)"},
    {"comboBoxProducts", "activated(QString)"},
    {"comboBoxProducts", "editTextChanged(QString)"},
    {"pushDeleteItem", "clicked()"},
    {"pushEnterCode", "clicked()"},
    {"pushSelect", "clicked()"},
    {"pushInvoiceMode", "toggled(bool)"},
    {"pushInvoiceMode", "clicked()"},
    {"lineEditPaid", "textChanged(QString)"},
    {"lineEditPaid", "returnPressed()"},
    {"pushAddItem", "clicked()"},
    {"lineBarcodeScannerInput", "returnPressed()"},
    {"pushReadyForScanner", "toggled(bool)"},
    {"pushReadyForScanner", "clicked()"},
    {"pushButtonPAID", "clicked()"},
    {"pushNew", "clicked()"},
    {"pushPayLater", "clicked()"},
    {"comboPaymentType", "currentIndexChanged(int)"},
    {"pushMore", "clicked()"},
    {"lineSelectedSalePrice", "returnPressed()"},
    {"lineEditDiscount", "returnPressed()"},
    {"lineEditAbsDiscount", "returnPressed()"},
    {"lineEditItems", "returnPressed()"},
    {"lineEditSubItems", "returnPressed()"},
    {"pushPriceCheck", "toggled(bool)"},
    {"lineEditAdjustment", "textChanged(QString)"},
    {"push_tax_rate", "clicked()"},
    {"push_tax_rate", "toggled(bool)"},
    {"push_EnableScaleReading", "toggled(bool)"},
    {"push_lock", "clicked()"},
    {"push_pbuttons", "clicked(bool)"},
    {"push_pbuttons", "toggled(bool)"},
    {"push_pricing", "clicked(bool)"},
    {"push_calculator", "clicked()"},
    {"comboCategory", "currentIndexChanged(QString)"},
    {"pushFavPages", "clicked()"},
    {"nextButton", "clicked()"},
    {"previousButton", "clicked()"},
    {"pushButton", "clicked()"},
    {"pushInvoiceSearch", "clicked()"},
    {"pushSearchReceipt", "clicked()"},
    {"comboInvoiceStatus", "currentIndexChanged(int)"},
    {"comboReceiptStatus", "currentIndexChanged(int)"},
    {"pushEmailReceiptToCustomer", "clicked()"},
    {"pushEmailInvoiceToCustomer", "clicked()"},
    {"pushUpdateInvoiceTimestamp", "clicked()"},
    {"pushUpdateReceiptTimestamp", "clicked()"},
    {"dateSentDate", "dateChanged(QDate)"},
    {"dateDueDate", "dateChanged(QDate)"},
    {"lineShipName", "textChanged(QString)"},
    {"textShipAddress", "textChanged()"},
    {"lineCustomerEmailInvoice", "textChanged(QString)"},
    {"lineShipContact", "textChanged(QString)"},
    {"lineShipVia", "textChanged(QString)"},
    {"textNotes", "textChanged()"},
    {"textReceiptNotes", "textChanged()"},
    {"checkShipToCustomerAddress", "toggled(bool)"},
    {"push_payments_refresh", "clicked()"},
    {"pushSaveInvoice", "clicked()"},
};

// Looks through all levels below the screen for an object with this name that can be cast to T. T
// may be a base class: QWidget finds any widget, and QObject also finds layouts. The first match
// is returned, so the name has to be unique for the answer to be definite.
template <typename T>
T* child(QWidget* screen, const char* name)
{
    // The result still belongs to the form; callers must not delete it or keep it longer than the
    // screen, which the tests build on the stack.
    T* w = screen->findChild<T*>(QLatin1String(name));
    if (!w) {
        qWarning("no %s", name);
    }
    // Null when nothing matches. The warning has been printed by then, so the log names the object
    // even where the caller uses the pointer straight away.
    return w;
}

}

// Qt Test runs the private slots in the order they are declared, with init() before each of them.
// Every test builds its own screen as a local object, so no widget state passes from one test to
// the next and a new test can be put anywhere.
class TestPosForm : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Done before each test rather than once, so that a screen is built on a reset context
        // whichever test ran before it.
        PosFixture::resetContext();
    }

    // Works from the table to the form only: a listed object that is missing, doubled or of
    // another class fails, while an object added to the form without a row goes unnoticed. A new
    // object that other code depends on needs its own row.
    void everyObjectHasItsNameAndClass()
    {
        CPOS screen(nullptr);
        QCOMPARE(screen.objectName(), QString("CPOS"));
        for (const FormObject& o : formObjects) {
            // Searching for QObject rather than QWidget brings in the layouts, which are not
            // widgets. Taking the whole list instead of the first hit reveals duplicates: two
            // objects called "label" give a size of 2 and fail.
            const QList<QObject*> found = screen.findChildren<QObject*>(QLatin1String(o.name));
            QVERIFY2(found.size() == 1, o.name);
            // Compares class names as text, so an inherited class does not pass. The first() call
            // is valid because the size was just checked to be 1.
            QVERIFY2(QLatin1String(found.first()->metaObject()->className()) == QLatin1String(o.className),
                     qPrintable(QString("%1 is a %2").arg(o.name, found.first()->metaObject()->className())));
        }
    }

    // Checks each binding twice: the stored key sequence of the button, then a real key press that
    // has to end in exactly one click.
    void shortcutsAreBoundToTheirButtons()
    {
        // The form alone: the screen hides buttons by its settings.
        QScrollArea screen;
        // Holds only pointers to the widgets; setupUi makes them children of the scroll area,
        // which deletes them when the test ends.
        Ui::CPOS form;
        form.setupUi(&screen);
        // Qt delivers a shortcut only to a visible, enabled widget in the active window, so
        // without this step the presses below would click nothing.
        QVERIFY(PosFixture::showActive(&screen));
        // The page switcher lives on the product-button page.
        child<QTabWidget>(&screen, "tabWidget")->setCurrentIndex(0);
        // The form leaves this button disabled, as stateAfterSetup() checks, and a disabled button
        // ignores its F6.
        child<QPushButton>(&screen, "pushButtonPay")->setEnabled(true);
        // Keeps the focus on a button that has no shortcut in the table. A focused QLineEdit
        // claims keys such as Del and Home for editing, and both are bindings tested here.
        child<QPushButton>(&screen, "push_lock")->setFocus();

        for (const FormObject& o : formObjects) {
            if (!o.shortcut) {
                continue;
            }
            // The base class is enough for shortcut() and clicked(). A row that gives a shortcut
            // to something other than a button yields null and stops at the next check.
            auto* button = child<QAbstractButton>(&screen, o.name);
            QVERIFY(button);
            // Compared as key sequences, so the spelling in the table does not matter, only the
            // keys. The table puts previousButton on PgDown and nextButton on PgUp; swapping the
            // two fails here.
            QCOMPARE(button->shortcut(), QKeySequence(QLatin1String(o.shortcut)));

            // The bare form has no slots: a key only clicks its button.
            ModalAnswerer answerer;
            // A new spy for each button starts its count at 0, so clicks of earlier rows do not
            // count. Checkable buttons stay pressed in after their turn, which is harmless because
            // clicked() is emitted whether a click switches them on or off.
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            // Sent to the window and not to the button, so the shortcut itself has to find its
            // target. If two active buttons shared a key, Qt would treat it as ambiguous and click
            // neither, and the wait below would run out.
            QTest::keySequence(&screen, QKeySequence(QLatin1String(o.shortcut)));
            // A button's shortcut clicks it the way animateClick() does, a moment later.
            QTRY_VERIFY2(clicked.count() == 1, o.shortcut);
            QVERIFY(answerer.records().isEmpty());
        }
    }

    // Walks the focus chain once round and keeps the listed names in the order they are met. The
    // screen need not be shown, because hidden widgets are part of the chain as well.
    void focusChainFollowsTheForm()
    {
        CPOS screen(nullptr);
        // The chain is a ring without a beginning, so the walk starts at the first listed name.
        // That way both lists begin with pushReadyForScanner and can be compared directly, with no
        // rotation to allow for.
        QWidget* first = child<QWidget>(&screen, focusChain[0]);
        QVERIFY(first);
        QStringList expected;
        for (const char* name : focusChain) {
            expected << QLatin1String(name);
        }
        QStringList seen;
        QWidget* w = first;
        // The condition comes last because w equals first at the start; a plain while loop would
        // end before its first step.
        do {
            // The ring also holds labels, frames and Qt's internal child widgets, which are passed
            // over. A chain of A, a label, B gives just A, B. A name already seen is not added
            // again.
            if (expected.contains(w->objectName()) && !seen.contains(w->objectName())) {
                seen << w->objectName();
            }
            w = w->nextInFocusChain();
        } while (w && w != first);
        // Covers order and completeness together: a listed widget that is missing from the ring
        // makes the list shorter, and a swapped pair makes it differ at that position.
        QCOMPARE(seen, expected);
    }

    // Pins down the values the form starts with, which code that runs after setupUi can build on.
    // Nothing is shown here, so the checks use properties that do not depend on visibility, such
    // as enabled, read-only, checked and text.
    void stateAfterSetup()
    {
        // The form as setupUi leaves it, before the screen adjusts anything.
        QScrollArea screen;
        Ui::CPOS form;
        form.setupUi(&screen);
        // Tabs count from 0, so index 2 is the third page; its title is checked next, so that
        // reordering the tabs cannot go unnoticed behind an unchanged index.
        QCOMPARE(child<QTabWidget>(&screen, "tabWidget")->currentIndex(), 2);
        QCOMPARE(child<QTabWidget>(&screen, "tabWidget")->tabText(2), QString("Receipt Details"));
        // The value -1 means that nothing is selected, so even choosing entry 0 later is a change
        // and emits currentIndexChanged(int), one of the bound signals.
        QCOMPARE(child<QComboBox>(&screen, "comboPaymentType")->currentIndex(), -1);
        // A disabled button does not react to its shortcut either, so F6 does nothing until some
        // code enables it.
        QVERIFY(!child<QWidget>(&screen, "pushButtonPay")->isEnabled());
        QVERIFY(!child<QWidget>(&screen, "lineEdit_unit_cost")->isEnabled());
        QVERIFY(child<QPushButton>(&screen, "push_default_button")->isDefault());
        QVERIFY(child<QTableView>(&screen, "tableViewItems")->verticalHeader()->isHidden());

        // All of these must be checkable, because a button that is not never emits toggled(bool),
        // which the screen's slots expect from pushPriceCheck and others. They also have to start
        // switched off.
        for (const char* name : {"checkReturnMode", "pushCustomers", "pushPriceCheck", "push_tax_rate",
                                 "push_EnableScaleReading", "push_pbuttons", "push_pricing", "pushInvoiceMode",
                                 "pushReadyForScanner"}) {
            auto* toggle = child<QAbstractButton>(&screen, name);
            QVERIFY2(toggle->isCheckable() && !toggle->isChecked(), name);
        }
        // Read-only blocks typing but not setText(), so code can still fill these fields, and
        // textChanged(QString) still fires for lineEditPaid and lineEditAdjustment.
        for (const char* name : {"lineEditPaid", "lineEditAdjustment", "lineEditTax", "lineEditTotal", "lineEditChange"}) {
            QVERIFY2(child<QLineEdit>(&screen, name)->isReadOnly(), name);
        }
        // The start values are compared as plain text, so "0" and "0.00" count as different here
        // even though they are the same number.
        const struct { const char* name; const char* text; } startTexts[] = {
            {"lineEditItems", "1"}, {"lineEditSubItems", "0"}, {"lineEditDiscount", "0"},
            {"lineEditAbsDiscount", "0"}, {"lineEdit_disabled_tax", "DISABLED"}};
        for (const auto& t : startTexts) {
            QCOMPARE(child<QLineEdit>(&screen, t.name)->text(), QString(t.text));
        }
        // Disabled, unlike the read-only fields above, so these take no focus or input at all.
        // They are fetched as QWidget because textCustomerAddress is a QTextEdit while the others
        // are line edits.
        for (const char* name : {"lineInvoiceNumber", "lineReceiptNumber", "lineCustomerName", "lineCustomerEmail",
                                 "lineCustomerContact", "textCustomerAddress"}) {
            QVERIFY2(!child<QWidget>(&screen, name)->isEnabled(), name);
        }
        // Both time stamps can be set by code but not edited by the user. The lookup by
        // QDateTimeEdit matches their exact class in the table.
        QVERIFY(child<QDateTimeEdit>(&screen, "dateTimeInvoiceLastUpdated")->isReadOnly());
        QVERIFY(child<QDateTimeEdit>(&screen, "dateTimeReceiptLastUpdated")->isReadOnly());
        QVERIFY(!child<QAbstractButton>(&screen, "checkShipToCustomerAddress")->isChecked());
        // count() includes spacers and nested layouts, so 0 means that the grid is entirely empty
        // when setupUi is done.
        QCOMPARE(child<QGridLayout>(&screen, "gridLayout_18")->count(), 0);
        // Sixteen items are pushButton plus pushButton_2 to pushButton_16, that is 1 + 15. A
        // spacer or another button in this grid would raise the number.
        QCOMPARE(child<QGridLayout>(&screen, "gridLayout_12")->count(), 16);
        // This is the text Qt Designer gives a new button, so the form itself brings no caption of
        // its own for it.
        QCOMPARE(child<QPushButton>(&screen, "pushButton_16")->text(), QString("PushButton"));
    }

    // Slots bound by name are matched at run time, so renaming a widget or misspelling a signal
    // still compiles and only leaves the slot unconnected. Looking up every pair here turns that
    // into a test failure.
    void boundSignalsExist()
    {
        CPOS screen(nullptr);
        for (const auto& pair : boundSignals) {
            // QObject suffices as the type, since only the meta-object of whatever class the name
            // belongs to is asked.
            QObject* o = child<QObject>(&screen, pair[0]);
            QVERIFY2(o, pair[0]);
            // indexOfSignal() compares normalized text. Normalizing turns a table entry written as
            // textChanged(const QString&) into textChanged(QString), so either form would work.
            const QByteArray signature = QMetaObject::normalizedSignature(pair[1]);
            // The index is -1 if there is no such signal. Inherited signals are found too, and
            // overloads are separate entries: activated(int) and activated(QString) are looked up
            // one by one. clicked() exists beside clicked(bool) because moc adds an entry for the
            // omitted default argument.
            QVERIFY2(o->metaObject()->indexOfSignal(signature) >= 0,
                     qPrintable(QString("%1::%2").arg(pair[0], pair[1])));
        }
    }

    // The field has to stay a working widget: its returnPressed() and textChanged(QString) are
    // among the bound signals, so removing it or replacing it with a plain value would cut those
    // connections.
    void hiddenCodeFieldTakesNoRoomButTakesInput()
    {
        CPOS screen(nullptr);
        screen.resize(1354, 727);
        // The size is only meaningful once the window has been shown and the layout has been
        // applied.
        QVERIFY(PosFixture::showActive(&screen));
        auto* code = child<QLineEdit>(&screen, "lineEditBarCode");
        QCOMPARE(code->size(), QSize(0, 0));
        // Neither Tab nor a mouse click can bring the focus here, so the field never takes it away
        // from the visible inputs.
        QCOMPARE(code->focusPolicy(), Qt::NoFocus);

        QSignalSpy entered(code, &QLineEdit::returnPressed);
        // QTest delivers the keys straight to the given widget, so they arrive although the field
        // has no focus and no area.
        QTest::keyClicks(code, "4006381333931");
        QTest::keyClick(code, Qt::Key_Return);
        // Read after Return was pressed: the text must still be complete, so nothing that reacts
        // to the two signals may have cleared or changed it. Return itself must be reported once.
        QCOMPARE(code->text(), QString("4006381333931"));
        QCOMPARE(entered.count(), 1);
    }

    // The key bindings are translatable texts of the form, so a translation may move them. The
    // test translation moves pushButtonPAID from F5 to F12, and both the old and the new key are
    // tried.
    void shortcutsFollowTheTranslation()
    {
#ifndef POS_TEST_QM
        // Fails instead of skipping, so a build without the translation cannot look like a pass.
        QFAIL("the test translation was not built (lrelease missing)");
#else
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(POS_TEST_QM)));
        // Has to happen before the screen is built, because the form asks for its translated texts
        // while it is being set up.
        QVERIFY(QCoreApplication::installTranslator(&translator));
        CPOS screen(nullptr);
        // The screen has its texts by now, so the translator can go before any check runs. If a
        // check fails and leaves the function early, later tests still get the untranslated form.
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(PosFixture::showActive(&screen));
        child<QPushButton>(&screen, "push_lock")->setFocus();

        auto* pay = child<QPushButton>(&screen, "pushButtonPAID");
        QCOMPARE(pay->shortcut(), QKeySequence(Qt::Key_F12));
        QSignalSpy clicked(pay, &QAbstractButton::clicked);
        QTest::keyClick(&screen, Qt::Key_F5);
        // A shortcut clicks its button a moment after the key press. Testing for 0 clicks at once
        // would pass even if F5 were still bound, so the wait gives a wrong click time to arrive.
        QTest::qWait(300);
        QCOMPARE(clicked.count(), 0);
        QTest::keyClick(&screen, Qt::Key_F12);
        // Polls until the click has arrived. Since the count was 0 just before, the single click
        // can only come from F12.
        QTRY_COMPARE(clicked.count(), 1);
#endif
    }

    // Leaves a picture of each tab page for inspection by eye. The test itself only requires that
    // the files exist and does not compare their content.
    void screenshot()
    {
        CPOS screen(nullptr);
        screen.resize(1354, 727);
        QVERIFY(PosFixture::showActive(&screen));
        // Lets the event loop run briefly, so that pending layout and paint events are handled
        // before the first picture.
        QTest::qWait(50);
        // The helper's return value is used as the path of the written file. No tab is chosen
        // before this picture, so it shows the page the screen opens on.
        QVERIFY(QFile::exists(Artifacts::saveScreenshot(&screen, QStringLiteral("sales_screen"))));
        child<QTabWidget>(&screen, "tabWidget")->setCurrentIndex(0);
        QVERIFY(QFile::exists(Artifacts::saveScreenshot(&screen, QStringLiteral("sales_screen_product_buttons"))));
        child<QTabWidget>(&screen, "tabWidget")->setCurrentIndex(1);
        QVERIFY(QFile::exists(Artifacts::saveScreenshot(&screen, QStringLiteral("sales_screen_invoice_details"))));
        child<QTabWidget>(&screen, "tabWidget")->setCurrentIndex(3);
        QVERIFY(QFile::exists(Artifacts::saveScreenshot(&screen, QStringLiteral("sales_screen_pending_payments"))));
    }
};

// The moc file is included after the class because a class with Q_OBJECT is declared in this
// source file; without that include its meta-object code would be missing and the program would
// not link.
CORVALO_TEST_MAIN(TestPosForm)
#include "tst_posform.moc"
