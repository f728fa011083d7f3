/*
 * Builds the sales screen under chosen settings and logins and checks what came out: hidden
 * widgets, tab titles, captions, devices, cart columns and money formats. The screen tests go
 * through makeScreen(), which writes the settings before it constructs the CPOS, because the
 * screen is expected to take them over once and not follow later changes. Settings, the logged-in
 * user, the databases and the locale are shared by the whole process, so tests set what they
 * depend on. initTestCase() prepares the main window, the databases and one product, PEN, that the
 * scanning tests use, and cleanup() brings back the administrator.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SalesModel.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

#include <memory>
#include <QAbstractItemModel>
#include <QLatin1String>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

using Names = QStringList;

// The screen as settings and permissions build it.
class TestSalesScreenShell : public QObject
{
    Q_OBJECT

private:
    // initTestCase() hands its address to CAppContext, so it must live as long as the test
    // functions that create screens. As a member of the test object it does.
    RecordingMainWindow mainWindow;

    // Returns a new screen owned by the caller. A setting that is not passed in has the value left
    // by resetSettings(), so tests only list what differs from that baseline.
    std::unique_ptr<CPOS> makeScreen(const QVariantMap& settings = {})
    {
        // Resetting comes first, so that settings given to an earlier screen do not carry over
        // into this one.
        PosFixture::resetSettings();
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            PosFixture::setSetting(it.key(), it.value());
        }
        // Constructed only after the settings are written. Settings stored after this point would
        // miss the screen, as settingsReadOnce() shows for the tax rounding.
        auto screen = std::make_unique<CPOS>(nullptr);
        // An explicit size keeps the screenshots independent of the size the screen would
        // otherwise start with.
        screen->resize(1354, 727);
        return screen;
    }

    // Named widgets the screen hid itself (hidden, not merely inside a hidden parent).
    static QSet<QString> hiddenWidgets(CPOS* screen)
    {
        // A set, because visibilityTable() subtracts the results of two screens from each other.
        QSet<QString> names;
        for (QWidget* widget : screen->findChildren<QWidget*>()) {
            // Names are the only link between two separate screens, so widgets without one are
            // skipped. Names starting with "qt_" belong to the inner parts of Qt's own widgets.
            const QString name = widget->objectName();
            // Tab pages are shown and hidden by their tab widget.
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name == QLatin1String("tab")
                || name == QLatin1String("tab_2") || name == QLatin1String("tab_3")
                || name == QLatin1String("tab_pending_payments")) {
                continue;
            }
            if (widget->isHidden()) {
                names << name;
            }
        }
        return names;
    }

    // Lists the titles from the first tab to the last, so a comparison checks the order as well as
    // which tabs exist.
    static QStringList tabTitles(CPOS* screen)
    {
        auto* tabs = screen->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i) {
            titles << tabs->tabText(i);
        }
        return titles;
    }

private slots:
    // Qt Test runs this once before the other test functions, and skips those if a check in here
    // fails. The product is added last because it needs the databases.
    void initTestCase()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        PosFixture::Stock pen;
        pen.code = QStringLiteral("PEN");
        pen.name = QStringLiteral("Pen");
        pen.price = 1.25;
        pen.quantity = 10;
        // With a rate other than zero, the zero that taxSwitchedOff() finds in the stored line
        // must come from the setting and not from the product.
        pen.taxRate = 10.0;
        QVERIFY(PosFixture::addStock(pen) > 0);
    }

    // Qt Test calls this after each test function and data row, failed ones included. That matters
    // for withoutSalesManagement(): a failed check returns from it while the restricted login is
    // still active.
    void cleanup()
    {
        PosFixture::loginAdministrator();
    }

    // Compares a default screen with one where POS_MODE is 0. The mode shows in the flag, in the
    // checked state and colours of the mode button, and in the title of the details tab.
    void receiptAndInvoiceMode()
    {
        auto receipt = makeScreen();
        QVERIFY(!receipt->invoiceMode);
        auto* mode = receipt->findChild<QPushButton*>(QStringLiteral("pushInvoiceMode"));
        QVERIFY(!mode->isChecked());
        // The style sheet is compared as plain text, so even the two spaces before
        // "background-color" have to stay.
        QCOMPARE(mode->styleSheet(), QStringLiteral("color:black;  background-color: yellow;"));
        QCOMPARE(tabTitles(receipt.get()),
                 (QStringList{"Product Buttons", "Receipt Details", "Pending"}));
        PosFixture::scan(receipt.get(), QStringLiteral("PEN"));
        // The details tab has index 1 only while "Product Buttons" takes index 0. With
        // show_pos_buttons at 0 it moves to the front, as the last check of this test shows.
        receipt->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
        Artifacts::saveScreenshot(receipt.get(), QStringLiteral("receipt_mode"));

        auto invoice = makeScreen({{"POS_MODE", 0}});
        QVERIFY(invoice->invoiceMode);
        mode = invoice->findChild<QPushButton*>(QStringLiteral("pushInvoiceMode"));
        QVERIFY(mode->isChecked());
        QCOMPARE(mode->styleSheet(), QStringLiteral("color:white;  background-color: red;"));
        QCOMPARE(tabTitles(invoice.get()),
                 (QStringList{"Product Buttons", "Invoice Details", "Pending"}));
        PosFixture::scan(invoice.get(), QStringLiteral("PEN"));
        invoice->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
        Artifacts::saveScreenshot(invoice.get(), QStringLiteral("invoice_mode"));

        // Without the product buttons the details page comes first.
        auto plain = makeScreen({{"POS_MODE", 0}, {"show_pos_buttons", 0}});
        QCOMPARE(tabTitles(plain.get()), (QStringList{"Invoice Details", "Pending"}));
    }

    // The first screen has tax off, the second has tax on under the name "VAT". Column 11 of the
    // cart is the line tax, which is why it is hidden in the first and titled "Line VAT" in the
    // second.
    void taxSwitchedOff()
    {
        auto screen = makeScreen({{"enable_tax", 0}});
        auto* disabled = screen->findChild<QLineEdit*>(QStringLiteral("lineEdit_disabled_tax"));
        QVERIFY(!disabled->isHidden());
        QCOMPARE(disabled->text(), QStringLiteral("DISABLED"));
        QVERIFY(screen->findChild<QLineEdit*>(QStringLiteral("lineEditTax"))->isHidden());
        QCOMPARE(screen->findChild<QLineEdit*>(QStringLiteral("lineSelectedSalePrice"))->placeholderText(),
                 QStringLiteral("Custom price"));
        auto* view = screen->findChild<QTableView*>(QStringLiteral("tableViewItems"));
        QVERIFY(view->isColumnHidden(11));
        PosFixture::scan(screen.get(), QStringLiteral("PEN"));
        // The highest ID is the line that the scan has just stored. QCOMPARE's tolerance for
        // doubles is relative, so against 0.0 only an exact zero passes, although PEN carries a
        // rate of 10.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT TAX_RATE FROM tbl_22 ORDER BY ID DESC LIMIT 1"))
                     .toDouble(),
                 0.0);
        Artifacts::saveScreenshot(screen.get(), QStringLiteral("tax_disabled"));

        // The tax name has to turn up in three places: the placeholder of the custom price, the
        // total's label and the header of the cart column.
        auto taxed = makeScreen({{"SALES_TAX_NAME", "VAT"}, {"pos_custom_price_tax_exclusive", 0}});
        QCOMPARE(taxed->findChild<QLineEdit*>(QStringLiteral("lineSelectedSalePrice"))->placeholderText(),
                 QStringLiteral("With VAT"));
        QCOMPARE(taxed->findChild<QLabel*>(QStringLiteral("labelTax"))->text(), QStringLiteral("Total VAT"));
        QCOMPARE(taxed->findChild<QTableView*>(QStringLiteral("tableViewItems"))
                     ->model()
                     ->headerData(11, Qt::Horizontal)
                     .toString(),
                 QStringLiteral("Line VAT"));
    }

    // A row changes one setting and names the widgets whose state must differ from the default
    // screen: "hidden" for those that disappear, "shown" for those that appear. An empty list
    // means that nothing may change in that direction.
    void visibilityTable_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<Names>("hidden");
        QTest::addColumn<Names>("shown");

        QTest::newRow("pdf") << "pos_pdf_printing_enabeld" << QVariant(0)
                             << Names{"pushPrintPreview", "label_pdf", "label_f4"} << Names{};
        QTest::newRow("more") << "pos_more_button_enabeld" << QVariant(0)
                              << Names{"pushMore", "labelF1", "label_more"} << Names{};
        // These widgets are hidden by default, so the row switches the setting on and lists them
        // as shown. The scale button row works the same way.
        QTest::newRow("search on") << "pos_search_button_enabeld" << QVariant(1) << Names{}
                                   << Names{"pushButtonLookUp", "label_f9", "label_search"};
        QTest::newRow("customers") << "pos_customers_button_enabeld" << QVariant(0)
                                   << Names{"pushCustomers", "label_13", "label_customers"} << Names{};
        QTest::newRow("mode button") << "pos_pos_mode_button_enabeld" << QVariant(0)
                                     << Names{"pushInvoiceMode", "label_pos_mode"} << Names{};
        QTest::newRow("stock check") << "pos_stock_check_button_enabeld" << QVariant(0)
                                     << Names{"pushPriceCheck", "label_f11", "label_check"} << Names{};
        QTest::newRow("custom rate") << "pos_set_custom_rate_enabeld" << QVariant(0)
                                     << Names{"push_tax_rate", "label_tax_rate"} << Names{};
        QTest::newRow("scale button on") << "pos_show_electronic_scale_button" << QVariant(1) << Names{}
                                         << Names{"push_EnableScaleReading", "label_e_scale"};
        QTest::newRow("print") << "pos_show_print_button" << QVariant(0)
                               << Names{"pushPrint", "label_print", "label_f3"} << Names{};
        QTest::newRow("return") << "pos_show_return_button" << QVariant(0)
                                << Names{"checkReturnMode", "label_return", "label_f7"} << Names{};
        QTest::newRow("product selection") << "enable_product_selection" << QVariant(0)
                                           << Names{"labelProducts", "pushSelect"} << Names{};
        QTest::newRow("scanner") << "enable_scanner_input" << QVariant(0)
                                 << Names{"lineBarcodeScannerInput", "pushReadyForScanner"} << Names{};
        // The one row that moves widgets both ways: the tax field gives way to
        // lineEdit_disabled_tax. The two custom rate widgets go too, although their own setting is
        // untouched.
        QTest::newRow("tax") << "enable_tax" << QVariant(0) << Names{"lineEditTax", "push_tax_rate", "label_tax_rate"}
                             << Names{"lineEdit_disabled_tax"};
        // The value is text here, while the other rows use 0 or 1. This is why the column is a
        // QVariant.
        QTest::newRow("sub-units") << "SUB_ITEMS_MODE" << QVariant("n") << Names{"lineEditSubItems", "labelSubQty"}
                                   << Names{};
        QTest::newRow("product buttons") << "show_pos_buttons" << QVariant(0)
                                         << Names{"push_pbuttons", "label_product_buttons"} << Names{};
        QTest::newRow("central") << "launch_pos_full_screen" << QVariant(0) << Names{"pushButtonClose", "label_close"}
                                 << Names{};
    }

    // Works on differences, so the table need not list what is hidden by default. For the row
    // "tax", changed minus byDefault must give label_tax_rate, lineEditTax and push_tax_rate, and
    // byDefault minus changed must give lineEdit_disabled_tax.
    void visibilityTable()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(Names, hidden);
        QFETCH(Names, shown);

        // The temporary screen is destroyed at the end of this statement, before the next one is
        // built. Only the names are kept, so no pointer into it survives.
        const QSet<QString> byDefault = hiddenWidgets(makeScreen().get());
        const QSet<QString> changed = hiddenWidgets(makeScreen({{key, value}}).get());
        QStringList nowHidden = (changed - byDefault).values();
        QStringList nowShown = (byDefault - changed).values();
        // A QSet has no defined order and the table lists names as they come, so both sides are
        // sorted before the comparison.
        nowHidden.sort();
        nowShown.sort();
        hidden.sort();
        shown.sort();
        // The lists must be equal, not just contain each other. A setting that also hides some
        // other named widget fails its row.
        QCOMPARE(nowHidden, hidden);
        QCOMPARE(nowShown, shown);
    }

    // Looks at the screen of a user with restricted modules first, then at the administrator's for
    // contrast. Each login comes before its makeScreen(), so the screen is built with the
    // permissions under test.
    void withoutSalesManagement()
    {
        PosFixture::loginWithModules({0});
        auto screen = makeScreen();
        QVERIFY(screen->findChild<QPushButton*>(QStringLiteral("pushButtonPay"))->isHidden());
        QVERIFY(screen->findChild<QLabel*>(QStringLiteral("labelF6"))->isHidden());
        QVERIFY(screen->findChild<QLabel*>(QStringLiteral("labelPay"))->isHidden());
        for (const char* name : {"lineEditPaid", "lineEditAdjustment"}) {
            auto* edit = screen->findChild<QLineEdit*>(QLatin1String(name));
            QVERIFY(edit->isReadOnly());
            // Read-only alone would still let the field take the keyboard focus, so the focus
            // policy is checked as well.
            QCOMPARE(edit->focusPolicy(), Qt::NoFocus);
        }
        QVERIFY(!screen->findChild<QComboBox*>(QStringLiteral("comboPaymentType"))->isEnabled());
        // No returns without the returns module (refused when pressed), no custom price for a cashier.
        {
            // The answer is prepared before the click, since a modal message box can keep click()
            // from returning until somebody closes it.
            ModalAnswerer answerer;
            answerer.answerMessageBox(QMessageBox::Ok);
            screen->findChild<QPushButton*>(QStringLiteral("checkReturnMode"))->click();
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Permission"));
            // The click would normally leave the button checked. After the refusal it has to be
            // back up, or the screen would look as if return mode were on.
            QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("checkReturnMode"))->isChecked());
        }
        QVERIFY(screen->findChild<QLineEdit*>(QStringLiteral("lineSelectedSalePrice"))->isReadOnly());
        Artifacts::saveScreenshot(screen.get(), QStringLiteral("cashier"));

        PosFixture::loginAdministrator();
        auto admin = makeScreen();
        QVERIFY(!admin->findChild<QPushButton*>(QStringLiteral("pushButtonPay"))->isHidden());
        QVERIFY(admin->findChild<QPushButton*>(QStringLiteral("pushButtonPay"))->isEnabled());
        QVERIFY(admin->findChild<QPushButton*>(QStringLiteral("checkReturnMode"))->isEnabled());
        // The payment type is chosen in the payment dialog, for everybody.
        auto* type = admin->findChild<QComboBox*>(QStringLiteral("comboPaymentType"));
        QVERIFY(!type->isEnabled());
        QCOMPARE(type->currentText(), QStringLiteral("CASH"));
    }

    // Pairs settings with the fields the screen must derive from them. For the tax rounding,
    // "round_down" gives 1, "round_up" gives 2, and no value or an unknown one gives 0.
    void settingsReadOnce_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("timeFormat");
        QTest::addColumn<int>("taxRounding");
        QTest::addColumn<int>("buttonSize");
        QTest::addColumn<int>("buttonsPerPage");
        QTest::newRow("defaults") << QVariantMap{} << "hh:mm:ss" << 0 << 90 << 16;
        QTest::newRow("other values")
            << QVariantMap{{"time_format", 1}, {"tax_rounding_off", "round_up"}, {"POS_BUTTON_SIZE", 3}, {"POS_ROWS", 5}}
            << "h:mm:ss AP" << 2 << 62 << 25;
        // Unknown values do not all end at the default: time_format 7 gives a lower-case "ap"
        // format that differs from both the default and value 1, while the unknown rounding gives
        // the default 0.
        QTest::newRow("unknown values") << QVariantMap{{"time_format", 7}, {"tax_rounding_off", "ceil"}}
                                        << "h:mm:ss ap" << 0 << 90 << 16;
        QTest::newRow("round down") << QVariantMap{{"tax_rounding_off", "round_down"}} << "hh:mm:ss" << 1 << 90 << 16;
    }

    // Reads the derived fields directly after construction, then changes one setting underneath
    // the living screen.
    void settingsReadOnce()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QString, timeFormat);
        QFETCH(int, taxRounding);
        QFETCH(int, buttonSize);
        QFETCH(int, buttonsPerPage);
        auto screen = makeScreen(settings);
        QCOMPARE(screen->timeFormat, timeFormat);
        QCOMPARE(screen->taxRounding, taxRounding);
        QCOMPARE(screen->buttonSize, buttonSize);
        QCOMPARE(screen->buttonsPerPage, buttonsPerPage);
        // A setting changed later takes effect only in the next screen.
        PosFixture::setSetting(QStringLiteral("tax_rounding_off"), QStringLiteral("round_up"));
        // In the row "defaults" the field must still be 0 here. Reading the setting again would
        // turn it into 2.
        QCOMPARE(screen->taxRounding, taxRounding);
    }

    // With enable_customer_display at 1, customer_screen_mode decides which device is used: 0
    // gives the pole display, the fixture's baseline gives the customer screen. The serial drawer
    // depends on a setting of its own.
    void devicesByDisplaySetting_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<bool>("customerScreen");
        QTest::addColumn<bool>("poleDisplay");
        QTest::addColumn<bool>("serialDrawer");
        QTest::newRow("display off") << QVariantMap{{"customer_screen_mode", 0}} << false << false << false;
        QTest::newRow("pole display") << QVariantMap{{"enable_customer_display", 1}, {"customer_screen_mode", 0}}
                                      << false << true << false;
        QTest::newRow("customer screen") << QVariantMap{{"enable_customer_display", 1}} << true << false << false;
        QTest::newRow("serial drawer") << QVariantMap{{"cd_connected_to_receipt_printer", 0}} << false << false
                                       << true;
    }

    void devicesByDisplaySetting()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(bool, customerScreen);
        QFETCH(bool, poleDisplay);
        QFETCH(bool, serialDrawer);
        auto screen = makeScreen(settings);
        QCOMPARE(screen->customerScreenEnabled, customerScreen);
        // The window object must exist exactly when the flag is set, so code that tests one can
        // rely on the other.
        QCOMPARE(screen->customerScreen != nullptr, customerScreen);
        QCOMPARE(screen->poleDisplayEnabled, poleDisplay);
        QCOMPARE(screen->serialCashDrawer, serialDrawer);
    }

    // Fixes the layout of the cart while it holds no lines. The model has 26 columns and the user
    // sees eight of them. Code and tests address columns by number, so moving one in the query
    // breaks them.
    void emptyCart()
    {
        auto screen = makeScreen();
        auto* view = screen->findChild<QTableView*>(QStringLiteral("tableViewItems"));
        QAbstractItemModel* model = view->model();
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(model->columnCount(), 26);
        // A null entry marks a column whose title is not checked. Among these first twelve, they
        // are the columns that the view hides: 0, 1, 5 and 10.
        const char* const headers[] = {nullptr, nullptr, "Index", "Product", "Qty", nullptr, "Unit Price", "Sub Qty",
                                       "Discount", "Line Total", nullptr, "Line Sales Tax"};
        for (int column = 0; column < 12; ++column) {
            if (headers[column]) {
                QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), QLatin1String(headers[column]));
            }
        }
        QCOMPARE(model->headerData(24, Qt::Horizontal).toString(), QStringLiteral("Batch Number"));
        const QList<int> shown{2, 3, 4, 6, 7, 8, 9, 11};
        for (int column = 0; column < 26; ++column) {
            // Checks both directions: a listed column must be visible and an unlisted one must be
            // hidden.
            QCOMPARE(!view->isColumnHidden(column), shown.contains(column));
        }
        // "Sub Qty" right after "Qty".
        QCOMPARE(view->horizontalHeader()->visualIndex(7), 6);

        // Selling whole units only removes the "Sub Qty" column, the cart's counterpart to the
        // "sub-units" row in visibilityTable_data().
        auto wholeUnits = makeScreen({{"SUB_ITEMS_MODE", "n"}});
        QVERIFY(wholeUnits->findChild<QTableView*>(QStringLiteral("tableViewItems"))->isColumnHidden(7));
    }

    // The same stored price, 1234.6, in three formats. Without decimals it is rounded up to 1,235,
    // and the German locale swaps the roles of point and comma.
    void moneyColumnsInTheLocale_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("price");
        QTest::newRow("two decimals") << 2 << QLocale(QLocale::English, QLocale::UnitedStates) << "1,234.60";
        QTest::newRow("no decimals") << 0 << QLocale(QLocale::English, QLocale::UnitedStates) << "1,235";
        QTest::newRow("decimal comma") << 2 << QLocale(QLocale::German, QLocale::Germany) << "1.234,60";
    }

    // Tests SalesModel on its own, without a screen. The decimal places and the locale are set
    // before the model is created, so it can pick them up at any point.
    void moneyColumnsInTheLocale()
    {
        QFETCH(int, decimals);
        QFETCH(QLocale, locale);
        QFETCH(QString, price);
        PosFixture::resetSettings();
        PosFixture::setSetting(QStringLiteral("decimal_places"), QString::number(decimals));
        *CAppContext::instance()->locale = locale;
        SalesModel model;
        // A query without a table gives one row of known values. Its order is what counts: column
        // 2 is 3, column 4 is 12, column 5 is 0.5 and column 6 is the price 1234.6.
        model.setQuery(QStringLiteral("SELECT 1, 7, 3, 'Lamp', 12, 0.5, 1234.6, 4, 0.25, 1234.5, 0.1, 123.456"),
                       QSqlDatabase::database(QStringLiteral("SALES_DB")));
        QCOMPARE(model.index(0, 6).data().toString(), price);
        // The edit role keeps the number itself. With no decimals the cell shows 1,235, but
        // calculations still get 1234.6.
        QCOMPARE(model.index(0, 6).data(Qt::EditRole).toDouble(), 1234.6);
        // Quantities and indexes are shown as stored.
        QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("12"));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("3"));
        // Column 5 is not formatted as money, so it keeps its decimal point even in the German
        // row.
        QCOMPARE(model.index(0, 5).data().toString(), QStringLiteral("0.5"));
        PosFixture::resetSettings();
    }
};

CORVALO_TEST_MAIN(TestSalesScreenShell)
#include "tst_sales_screen_shell.moc"
