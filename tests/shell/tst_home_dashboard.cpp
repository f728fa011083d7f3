/*
 * Logs in through a real main window over two database files and compares the labels, groups and
 * links of the home screen with expected values. initTestCase fixes the clock, writes the
 * settings, users and sales, and registers a runner that stands in for the report dialog; the
 * later slots share those files. The runner appends to reportCalls, which a slot has to clear
 * before it relies on the content. quickAccess needs neither login nor files, because it builds
 * the home screen on a recorder and compares the hooks that come back.
 */
#include "AppClock.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "DialogRegistry.h"
#include "HomeScreen.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTextStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QWidget>

// The home dashboard on real files: the figures at the period boundaries,
// failures, the groups a role sees, the report links and the quick access.
class TestHomeDashboard : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // What createInventory and createSales return; an empty string means the creation failed. The
    // helpers take it to say which database a statement runs on.
    QString inventory;
    QString sales;
    // Operations the report runner received, in order of arrival. It outlives a slot, so entries
    // from administrator() are still there when cashier() starts.
    QStringList reportCalls;
    // A fixed noon keeps the periods from moving with the real date, and leaves room for a sale at
    // 09:30 on the same day.
    const QDateTime now = QDateTime(QDate(2026, 3, 15), QTime(12, 0));

    // Stores one sale as a header and one line. For an amount of 10 the line has SUB_TOTAL 9 and
    // SUB_TAX 1, which add up to the header's GRAND_TOTAL of 10. A non-zero returned marks the
    // line as returned.
    void addSale(const QDateTime& stamp, double amount, int returned)
    {
        // Stamps have a resolution of one second, so 23:59:59 is the last moment of a day a row
        // can hold.
        const QString at = stamp.toString("yyyy-MM-dd hh:mm:ss");
        // arg() replaces every occurrence of a placeholder, so the stamp fills two columns and the
        // amount two. The line inserted next finds its header through MAX(ID), so no other sale
        // may be added between the two statements.
        QVERIFY(ShellFixture::exec(sales, QString("INSERT INTO tbl_21 (USER_ID, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, "
                                                  "TOTAL_TAX, INVOICE_MODE, STATUS, LAST_MODIFIED) "
                                                  "VALUES ('Admin', '%1', %2, 0, %2, 0, 0, 1, '%1')")
                                              .arg(at)
                                              .arg(amount)));
        // A line of amount - 1 plus a tax of 1.
        QVERIFY(ShellFixture::exec(sales, QString("INSERT INTO tbl_22 (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, "
                                                  "PURCHASE_PRICE, SALE_PRICE, SUB_ITEMS, DISCOUNT, SUB_TOTAL, "
                                                  "PURCHASE_SUB_TOTAL, SUB_TAX, RETURNED) "
                                                  "SELECT MAX(ID), 1, 'Item', 1, 0, %1, 0, 0, %1, 0, 1, %2 FROM tbl_21")
                                              .arg(amount - 1)
                                              .arg(returned)));
    }

    // The text as displayed, with currency sign and decimals, so a comparison covers the
    // formatting as well as the sum.
    static QString text(QWidget* home, const char* name) { return child<QLabel>(home, name)->text(); }

    // Keeps the shown figures as name=text lines. It runs before the comparisons, so the file
    // exists even when one of them fails.
    void writeFigures(QWidget* home)
    {
        QFile file(Artifacts::path("figures.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&file);
        for (const char* name : {"labelCurrentUser", "labelCompany", "labelTax", "label_shift_status_value",
                                 "label_shift_balance_value", "labelTaxB", "labelTotalCustomers", "labelProduct",
                                 "labelInventory", "labelLastCurrentDay", "labelYesterdaySales", "labelLast7Days"}) {
            out << name << '=' << text(home, name) << '\n';
        }
    }

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        QSettings* settings = CAppContext::instance()->settings;
        settings->setValue("do_not_show_help_messages", true);
        // The two precisions differ so that a label shows which one it uses: the sales figures
        // come out as 10.000 and the shift balance as 12.50.
        settings->setValue("final_amount_precision", 3);
        settings->setValue("decimal_places", 2);
        settings->setValue("shift_current_balance", 12.5);
        settings->setValue("SALES_TAX_NAME", "");
        settings->setValue("REPORT_COMPANY_NAME", "Corner Shop");
        AppClock::setFixed(now);

        inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        sales = ShellFixture::createSales(Artifacts::artifactsDir(), "sales");
        QVERIFY(!inventory.isEmpty() && !sales.isEmpty());
        // The users table gets the digest, while the login later types the plain password.
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        QVERIFY(ShellFixture::addUser(inventory, "Cass", ShellFixture::legacyDigest("cass"), "SALES PERSON"));
        // Only SALES PERSON loses these two modules, so the administrator's run keeps its groups
        // while cashier() logs in with the reduced role.
        QVERIFY(ShellFixture::exec(inventory, "DELETE FROM tbl_18 WHERE MODULE_ID IN (8, 17) AND ROLE_ID = "
                                              "(SELECT ID FROM tbl_11 WHERE NAME = 'SALES PERSON')"));
        QVERIFY(ShellFixture::exec(inventory, "INSERT INTO tbl_7 (NAME) VALUES ('Ann'), ('Bob'), ('Cy')"));

        const QDate today = now.date();
        // The first second of today, 15 March. The amounts 10, 20, 40 and 80 double, and the
        // returned sale is 5, so each wrong mix of sales gives a different sum.
        addSale(QDateTime(today, QTime(0, 0, 0)), 10.0, 0);
        // The last second of yesterday, one second before the sale above.
        addSale(QDateTime(today.addDays(-1), QTime(23, 59, 59)), 20.0, 0);
        // Midnight on 7 March, the earliest moment that still counts in the seven-day figure: 20 +
        // 40 = 60.
        addSale(QDateTime(today.addDays(-8), QTime(0, 0, 0)), 40.0, 0);
        // One second before that boundary. If it were counted, the figure would be 140.
        addSale(QDateTime(today.addDays(-9), QTime(23, 59, 59)), 80.0, 0);
        // Falls within today but is returned. If it were counted, today would show 15 instead of
        // 10.
        addSale(QDateTime(today, QTime(9, 30, 0)), 5.0, 1);

        // The runner captures this object while the registry is reached through a global instance,
        // so cleanupTestCase has to unregister it.
        DialogRegistry::instance().registerRunner("financial_report", [this](QWidget*, const QVariant& operation) {
            reportCalls << operation.toString();
            return 0;
        });
    }

    void cleanupTestCase()
    {
        DialogRegistry::instance().unregisterRunner("financial_report");
        AppClock::setFixed(QDateTime());
        answerer.writeTranscript();
        ShellFixture::keepSettings();
    }

    void administrator()
    {
        // Queued before the window is built, so that the answer is ready whenever the login
        // appears.
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        // The cast gives null when the central widget is anything but the home screen, so a login
        // that led elsewhere stops the slot here.
        auto* home = qobject_cast<HomeScreen*>(window.centralWidget());
        QVERIFY(home);
        window.resize(1280, 800);
        window.show();
        // Lets the event loop lay out and paint the window before the screenshot.
        QTest::qWait(200);
        writeFigures(home);
        Artifacts::saveScreenshot(&window, "home");

        QCOMPARE(text(home, "labelLastCurrentDay"), QStringLiteral("$ 10.000"));
        QCOMPARE(text(home, "labelYesterdaySales"), QStringLiteral("$ 20.000"));
        // Yesterday's 20 and the 40 of 7 March; today's 10 is not part of it.
        QCOMPARE(text(home, "labelLast7Days"), QStringLiteral("$ 60.000"));
        QCOMPARE(text(home, "label_shift_balance_value"), QStringLiteral("$ 12.50"));
        QCOMPARE(text(home, "labelCurrentUser"), QStringLiteral("Admin"));
        QCOMPARE(text(home, "labelCompany"), QStringLiteral("Corner Shop"));
        QCOMPARE(text(home, "labelTax"), QStringLiteral("NOT SET"));
        // The expected count is read from the table, so rows the fixture itself created do not
        // matter.
        QCOMPARE(text(home, "labelTotalCustomers"),
                 ShellFixture::rows(inventory, "select count(*) from tbl_7").value(0));
        QCOMPARE(text(home, "labelProduct"), ShellFixture::rows(inventory, "select count(*) from tbl_3").value(0));
        // By now the setting holds TAX, although the label compared above reads NOT SET.
        QCOMPARE(CAppContext::instance()->settings->value("SALES_TAX_NAME").toString(), QStringLiteral("TAX"));
        QVERIFY(child<QGroupBox>(home, "group_sales_overview")->isVisible());
        QCOMPARE(child<QGroupBox>(home, "group_sales_overview")->title(), QStringLiteral("Sales Overview"));

        // The report links hand the operation to the report entry.
        for (const char* name : {"label_current_day_sales_label", "label_yesterday_sales_label",
                                 "label_last_7_days_sales_label"}) {
            auto* caption = child<QLabel>(home, name);
            QCOMPARE(caption->textFormat(), Qt::RichText);
            // Takes what stands between the first two quotes of the caption, so <a href="KEY">
            // yields KEY. Emitting the signal with it acts like a click on the link.
            const QString key = caption->text().section('"', 1, 1);
            emit caption->linkActivated(key);
        }
        QCOMPARE(reportCalls,
                 (QStringList{"financialReportToday", "financialReportLastDay", "financialReportLast7Days"}));

        // A sales file that cannot be summed shows no figure rather than 0.
        QVERIFY(ShellFixture::exec(sales, "ALTER TABLE tbl_22 RENAME TO tbl_22_away"));
        // The figures have to be read again after the rename. The home pointer is fetched anew
        // because the central widget may have been replaced.
        window.showHomeScreen();
        home = qobject_cast<HomeScreen*>(window.centralWidget());
        QVERIFY(home);
        for (const char* name : {"labelLastCurrentDay", "labelYesterdaySales", "labelLast7Days"}) {
            QCOMPARE(text(home, name), QStringLiteral("NOT AVAILABLE"));
        }
        // cashier() uses the same sales file, so the table gets its name back.
        QVERIFY(ShellFixture::exec(sales, "ALTER TABLE tbl_22_away RENAME TO tbl_22"));
        window.close();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void cashier()
    {
        reportCalls.clear();
        ShellFixture::queueLogin(answerer, "Cass", "cass");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        auto* home = qobject_cast<HomeScreen*>(window.centralWidget());
        QVERIFY(home);
        window.resize(1280, 800);
        window.show();
        QTest::qWait(200);
        Artifacts::saveScreenshot(&window, "home_cashier");
        // isVisible() is true only when the window itself is shown, which is why show() comes
        // first.
        QVERIFY(child<QGroupBox>(home, "homeOverview")->isVisible());
        QVERIFY(child<QGroupBox>(home, "groupQuickAccess")->isVisible());
        QVERIFY(!child<QGroupBox>(home, "group_inventory_overview")->isVisible());
        QVERIFY(!child<QGroupBox>(home, "group_sales_overview")->isVisible());

        // Queued before the signal, because a modal box would hold up the emit until something
        // answers it.
        answerer.answerMessageBox(QMessageBox::Ok);
        emit child<QLabel>(home, "label_current_day_sales_label")->linkActivated("CURRENT_DAY_SALES");
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        QVERIFY(answerer.last().text.startsWith("You are not allowed to access system reports."));
        // The refusal has to come before the runner is reached.
        QVERIFY(reportCalls.isEmpty());
        window.close();
    }

    // Each button and caption calls its hook.
    void quickAccess()
    {
        // Declared before the home screen, so it is destroyed after it and the pointer stays
        // valid.
        RecordingMainWindow recorder;
        HomeScreen home(&recorder, nullptr);
        const struct
        {
            const char* button;
            const char* hook;
        } buttons[] = {
            {"pushAddCategories", "openBarcodeGenerator()"}, {"pushAddProducts", "openAddNewProduct()"},
            {"pushAddInventory", "openAddNewBatch()"},       {"pushDatabases", "openDatabases()"},
            {"pushUsers", "openManageUsers()"},             {"pushCustomers", "openManageCustomers()"},
            {"pushBackup", "openBackupDialog()"},            {"pushSettings", "openSettings()"},
        };
        for (const auto& entry : buttons) {
            auto* button = child<QPushButton>(&home, entry.button);
            // click() does nothing on a disabled button; checking first names the button instead
            // of reporting an empty call list.
            QVERIFY2(button->isEnabled(), entry.button);
            recorder.calls.clear();
            button->click();
            // Compares the whole list, so a hook called twice fails too.
            QCOMPARE(recorder.calls, QStringList{entry.hook});
        }

        const struct
        {
            const char* caption;
            const char* key;
            const char* hooks;
        } captions[] = {
            {"label_current_user", "CURRENT_USER", "openManageUsers()"},
            {"label_shift_status", "SHIFT_STATUS", "toggleShift()"},
            {"label_shift_balance", "SHIFT_BALANCE", "toggleShift()"},
            {"label_company_name", "COMPANY_NAME", "setSettingsPage(1) openSettings()"},
            {"label_total_customers", "TOTAL_CUSTOMERS", "openManageCustomers()"},
            {"label_total_products", "TOTAL_PRODUCTS", "openProductManagement()"},
            {"label_inventory_items", "TOTAL_INVENTORY_ITEMS", "openInventoryManagement()"},
            {"label_purchase_orders", "PURCHASE_ORDERS", "openPurchaseManagement()"},
            {"label_new_purchase_order", "NEW_PURCHASE_ORDER", "openAddNewPurchaseOrder()"},
            {"label_vendors", "VENDORS", "openManageVendors()"},
        };
        for (const auto& entry : captions) {
            auto* caption = child<QLabel>(&home, entry.caption);
            QCOMPARE(caption->textFormat(), entry.hooks ? Qt::RichText : Qt::PlainText);
            if (entry.hooks) {
                recorder.calls.clear();
                emit caption->linkActivated(entry.key);
                // Joined with spaces, so one string also fixes the order of several calls: the
                // company link has to set the page before it opens the settings.
                QCOMPARE(recorder.calls.join(' '), QString::fromLatin1(entry.hooks));
            }
        }
    }
};

CORVALO_TEST_MAIN(TestHomeDashboard)
#include "tst_home_dashboard.moc"
