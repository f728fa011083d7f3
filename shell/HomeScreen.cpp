/*
 * Fills the dashboard's labels from settings, the two databases and the application context, and
 * turns its captions into links. The constructor sets up the buttons and captions, calls
 * refreshOverview() for the figures, and then connects each group of captions to its own slot. The
 * key given to setCaption() comes back as the link text in that slot, which picks the command by
 * comparing it. Commands run through mainWindow, except the sales reports, which go through
 * DialogRegistry after a permission check. Several slots refresh the figures once their command
 * returns.
 */
#include "HomeScreen.h"

#include "AppClock.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "DialogRegistry.h"
#include "FinancialSums.h"
#include "LogCategories.h"
#include "MainWindow.h"
#include "ui_HomeScreen.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScroller>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <initializer_list>
#include <QDate>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLayout>
#include <QLayoutItem>
#include <QVariant>

namespace {

const char* const LINK_STYLE = "text-decoration: none; color:#3a66dd;";
// The same name serves the availability check in the constructor and the run in
// runFinancialReport(), so the two cannot drift apart.
const QString FINANCIAL_REPORT = QStringLiteral("financial_report");
// The zeros and colons are literal characters in a QDate format, so a date always turns into the
// midnight at which it starts.
const QString STAMP_FORMAT = QStringLiteral("yyyy-MM-dd 00:00:00");

QSettings* homeSettings()
{
    return CAppContext::instance()->settings;
}

// Falls back to Qt's default locale while the context holds none, so callers need no null check.
QLocale appLocale()
{
    QLocale* locale = CAppContext::instance()->locale;
    return locale ? *locale : QLocale();
}

}

// mainWindow is kept as a plain pointer and used unchecked by the slots, so it has to be valid for
// as long as this screen can receive clicks. Dialogs must be registered before the screen is
// built, because the links are decided here once.
HomeScreen::HomeScreen(MainWindow* mainWindow, QWidget* parent)
    : QScrollArea(parent), ui(new Ui::HomeScreen), mainWindow(mainWindow)
{
    ui->setupUi(this);

    QLayout* quickLayout = ui->groupQuickAccess->layout();
    for (int i = 0; i < quickLayout->count(); ++i) {
        // Spacers and nested layouts have no widget and keep their alignment.
        if (QLayoutItem* item = quickLayout->itemAt(i); item && item->widget()) {
            item->setAlignment(Qt::AlignHCenter);
        }
    }

    const struct
    {
        QPushButton* button;
        const char* picture;
    } buttons[] = {
        {ui->pushAddCategories, ":/resources/images/barcode_generator.png"},
        {ui->pushAddProducts, ":/resources/images/add_product.png"},
        {ui->pushAddInventory, ":/resources/images/AddEditInventory.png"},
        {ui->pushDatabases, ":/resources/images/database-icon.png"},
        {ui->pushUsers, ":/resources/images/users.png"},
        {ui->pushCustomers, ":/resources/images/customers.png"},
        {ui->pushBackup, ":/resources/images/backup.png"},
        {ui->pushSettings, ":/resources/images/Settings.png"},
    };
    for (const auto& entry : buttons) {
        // The picture is drawn as a border image, so it stretches with the button instead of
        // keeping an icon's size.
        entry.button->setStyleSheet(QStringLiteral("QPushButton {  border-width: 4px; border-image: url(%1) 4 4 4 4 "
                                                   "stretch stretch; }")
                                        .arg(QLatin1String(entry.picture)));
    }

    // Without a registered report the three sales captions become plain text. They then emit no
    // linkActivated, although their signals are still connected below.
    const bool reports = DialogRegistry::instance().isRegistered(FINANCIAL_REPORT);
    setCaption("label_current_user", QStringLiteral("CURRENT_USER"), tr("Current User"), true);
    setCaption("label_company_name", QStringLiteral("COMPANY_NAME"), tr("Company Name"), true);
    setCaption("label_store_id", QStringLiteral("STORE_ID"), tr("Store ID"), true);
    setCaption("label_shift_status", QStringLiteral("SHIFT_STATUS"), tr("Shift Status"), true);
    setCaption("label_shift_balance", QStringLiteral("SHIFT_BALANCE"), tr("Shift Balance"), true);
    setCaption("label_terminal_id", QStringLiteral("TERMINAL_ID"), tr("Terminal ID"), true);
    setCaption("label_total_customers", QStringLiteral("TOTAL_CUSTOMERS"), tr("Total Customers"), true);
    setCaption("label_total_products", QStringLiteral("TOTAL_PRODUCTS"), tr("Total Products"), true);
    setCaption("label_inventory_items", QStringLiteral("TOTAL_INVENTORY_ITEMS"), tr("Total Inventory Items"),
               true);
    setCaption("label_current_day_sales_label", QStringLiteral("CURRENT_DAY_SALES"), tr("Current Day Sales"), reports);
    setCaption("label_yesterday_sales_label", QStringLiteral("YESTERDAY_SALES"), tr("Yesterday Sales"), reports);
    setCaption("label_last_7_days_sales_label", QStringLiteral("LAST_7_DAY_SALES"), tr("Last 7 Days Sales"), reports);
    setCaption("label_purchase_orders", QStringLiteral("PURCHASE_ORDERS"), tr("Purchase Orders"), true);
    setCaption("label_new_purchase_order", QStringLiteral("NEW_PURCHASE_ORDER"), tr("New Purchase Order"), true);
    setCaption("label_vendors", QStringLiteral("VENDORS"), tr("Vendors"), true);

    // Comes after ui->setupUi(), since it writes straight into the labels created there.
    refreshOverview();

    // Lets the page be scrolled by dragging with the left button, as on a touch screen.
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);

    // The labels are grouped by the slot that knows their keys; a caption connected to another
    // group's slot would match nothing there and do nothing.
    for (QLabel* label : {ui->label_current_user, ui->label_shift_status, ui->label_company_name,
                          ui->label_shift_balance, ui->label_store_id, ui->label_terminal_id}) {
        connect(label, &QLabel::linkActivated, this, &HomeScreen::on_Overview_HyperLink_clicked);
    }
    for (QLabel* label : {ui->label_total_customers, ui->label_total_products, ui->label_inventory_items}) {
        connect(label, &QLabel::linkActivated, this, &HomeScreen::on_Inventory_Overview_HyperLink_clicked);
    }
    for (QLabel* label : {ui->label_current_day_sales_label, ui->label_yesterday_sales_label,
                          ui->label_last_7_days_sales_label}) {
        connect(label, &QLabel::linkActivated, this, &HomeScreen::on_HyperLink_clicked);
    }
    for (QLabel* label : {ui->label_purchase_orders, ui->label_new_purchase_order, ui->label_vendors}) {
        connect(label, &QLabel::linkActivated, this, &HomeScreen::openPurchasingLink);
    }

    ui->group_sales_overview->setTitle(tr("Sales Overview"));
    // The labels have their real widths only after the layout has run, which is not yet the case
    // in the constructor. With this as the context object, the call is dropped if the screen is
    // destroyed first.
    QTimer::singleShot(100, this, &HomeScreen::UpdateLayout);
}

HomeScreen::~HomeScreen()
{
    // Frees only the structure of pointers; the widgets are children of this screen and go with
    // it.
    delete ui;
}

// Looks the label up by object name and quietly does nothing if there is none, so a renamed label
// in the form loses its caption without an error.
void HomeScreen::setCaption(const char* labelName, const QString& key, const QString& caption, bool available)
{
    auto* label = findChild<QLabel*>(QLatin1String(labelName));
    if (!label) {
        return;
    }
    if (available) {
        label->setTextFormat(Qt::RichText);
        // The three-argument arg() fills all places in one pass, so a percent sign in a translated
        // caption is not taken for a place marker. Escaping keeps characters such as an ampersand
        // from being read as HTML. For "Vendors" the href is VENDORS, the string that
        // openPurchasingLink() compares.
        label->setText(QStringLiteral("<a href=\"%1\"><span style=\"%2\">%3</span></a>")
                           .arg(key, QLatin1String(LINK_STYLE), caption.toHtmlEscaped()));
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(caption);
    }
}

// Reads everything afresh on each call and caches only the two precisions. A failed query affects
// just its own label, so the other figures still appear.
void HomeScreen::refreshOverview()
{
    CAppContext* context = CAppContext::instance();
    const QLocale locale = appLocale();

    // Must be read before the showSalesSum() calls below, which convert this member to a number.
    // The shift balance uses decimalPlaces instead, so the two kinds of amount can be shown with
    // different precision.
    finalAmountPrecision = homeSettings()->value(QStringLiteral("final_amount_precision"), QStringLiteral("2")).toString();
    const QString company = homeSettings()->value(QStringLiteral("REPORT_COMPANY_NAME")).toString();
    ui->labelCompany->setText(company.isEmpty() ? tr("NOT SET") : company);
    decimalPlaces = homeSettings()->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();
    QString currency = homeSettings()->value(QStringLiteral("CURRENCY_SYMBOL"), QStringLiteral("$")).toString();
    // The default above covers only a missing key; a symbol stored as an empty string gets here.
    if (currency.isEmpty()) {
        currency = QStringLiteral("$");
    }

    const bool shiftStarted = homeSettings()->value(QStringLiteral("shift_started"), false).toBool();
    // With "$", two places and a US English locale, a balance of 1234.5 is shown as "$ 1,234.50".
    ui->label_shift_balance_value->setText(
        currency + QLatin1Char(' ')
        + locale.toString(homeSettings()->value(QStringLiteral("shift_current_balance"), 0).toDouble(), 'f', decimalPlaces));
    ui->label_shift_status_value->setText(shiftStarted ? tr("STARTED") : tr("NOT STARTED"));

    const QString storeId = homeSettings()->value(QStringLiteral("store_id"), QString()).toString();
    ui->labelTax->setText(storeId.isEmpty() ? tr("NOT SET") : storeId);
    const QString terminalId = homeSettings()->value(QStringLiteral("terminal_id"), QString()).toString();
    ui->labelTaxB->setText(terminalId.isEmpty() ? tr("NOT SET") : terminalId);

    // A missing key yields the non-empty default and is left alone. Only a name stored as empty is
    // replaced, by "TAX". This is the one place where a refresh writes to the settings.
    if (homeSettings()->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Sales Tax")).toString().isEmpty()) {
        homeSettings()->setValue(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("TAX"));
    }

    const struct
    {
        QLabel* label;
        const char* statement;
    } counts[] = {
        {ui->labelProduct, "SELECT COUNT(*) FROM tbl_3"},
        {ui->labelInventory, "SELECT COUNT(*) FROM tbl_10"},
        {ui->labelTotalCustomers, "SELECT COUNT(*) FROM tbl_7"},
    };
    for (const auto& count : counts) {
        QSqlQuery* query = CDBManager::instance()->inventoryQuery();
        // The order matters: the result stands before its first row until next() is called. A
        // missing query, a failed statement and an absent row all lead to the "not available"
        // text, but only an existing query has an error to log.
        if (query && query->exec(QLatin1String(count.statement)) && query->next()) {
            count.label->setText(locale.toString(query->value(0).toLongLong()));
        } else {
            if (query) {
                qCDebug(corvaloShell) << "home: count failed:" << query->lastError().databaseText();
            }
            count.label->setText(FinancialSums::notAvailable());
        }
    }

    ui->labelCurrentUser->setText(context->userName());

    // The two numbers are the first and last day of the span, counted back from today and both
    // included: 1, 1 is yesterday alone and 0, 0 is today alone.
    showSalesSum("labelYesterdaySales", 1, 1, currency);
    showSalesSum("labelLast7Days", 8, 1, currency);
    showSalesSum("labelLastCurrentDay", 0, 0, currency);

    // Administrators see both groups whatever their permission list holds; other roles need entry
    // 17 in it. The figures are still computed above, and only their display is suppressed.
    if (context->roleName != QLatin1String("ADMINISTRATOR")
        && std::find(context->modulePermissions.begin(), context->modulePermissions.end(), 17)
               == context->modulePermissions.end()) {
        ui->group_inventory_overview->hide();
        ui->group_sales_overview->hide();
    }
}

// Sums SUB_TOTAL plus SUB_TAX over the rows of tbl_22 not marked as returned, while the time comes
// from the joined row of tbl_21. The label name must exist in the form.
void HomeScreen::showSalesSum(const char* labelName, int firstDaysAgo, int lastDaysAgo, const QString& currency)
{
    auto* label = findChild<QLabel*>(QLatin1String(labelName));
    const QDate today = AppClock::currentDate();
    // A range on the stored stamp, so that an index on it serves the query.
    const QString first = today.addDays(-firstDaysAgo).toString(STAMP_FORMAT);
    // The upper bound is exclusive, hence the extra day. If today is the 15th, the span 1, 1 runs
    // from the 14th at 00:00:00 up to, but not including, the 15th at 00:00:00, so a sale at
    // 23:59:59 on the 14th still counts.
    const QString after = today.addDays(-lastDaysAgo + 1).toString(STAMP_FORMAT);
    QSqlQuery* query = CDBManager::instance()->salesQuery();
    bool ok = false;
    double total = 0.0;
    if (query) {
        query->prepare(QStringLiteral("SELECT SUM(l.SUB_TOTAL + l.SUB_TAX) AS 'TOTAL SALES' FROM tbl_22 l "
                                      "JOIN tbl_21 s ON l.TRANSACTION_ID = s.ID "
                                      "WHERE l.RETURNED = 0 AND s.TIME_STAMP >= :first AND s.TIME_STAMP < :after"));
        query->bindValue(QStringLiteral(":first"), first);
        query->bindValue(QStringLiteral(":after"), after);
        ok = query->exec() && query->next();
        if (ok) {
            // SUM over no rows still returns one row, holding NULL, which converts to 0.0. A day
            // without sales therefore shows a zero amount, and "not available" is left for real
            // failures.
            total = query->value(0).toDouble();
        } else {
            qCDebug(corvaloShell) << "home: sales sum failed:" << query->lastError().databaseText();
        }
        // Releases the result set once the total has been copied out; after this the query's
        // values can no longer be read.
        query->finish();
    }
    if (!ok) {
        label->setText(FinancialSums::notAvailable());
        return;
    }
    label->setText(currency + QLatin1Char(' ') + appLocale().toString(total, 'f', finalAmountPrecision.toInt()));
}

// The button slots are connected by setupUi() through their names, on_ plus object name plus
// signal, so renaming a slot or its button breaks the link without a compile error.
void HomeScreen::on_pushAddCategories_clicked()
{
    mainWindow->openBarcodeGenerator();
    refreshOverview();
}

void HomeScreen::on_pushAddProducts_clicked()
{
    mainWindow->openAddNewProduct();
    refreshOverview();
}

void HomeScreen::on_pushAddInventory_clicked()
{
    mainWindow->openAddNewBatch();
    refreshOverview();
}

void HomeScreen::on_pushUsers_clicked()
{
    mainWindow->openManageUsers();
    refreshOverview();
}

// Leaves the figures as they are, as does the databases button; the other quick-access buttons
// refresh them.
void HomeScreen::on_pushBackup_clicked()
{
    mainWindow->openBackupDialog();
}

void HomeScreen::on_pushSettings_clicked()
{
    mainWindow->openSettings();
    refreshOverview();
}

void HomeScreen::on_pushDatabases_clicked()
{
    mainWindow->openDatabases();
}

void HomeScreen::on_pushCustomers_clicked()
{
    mainWindow->openManageCustomers();
    refreshOverview();
}

// The permission is checked at each click rather than when the caption is built, so a user lacking
// permission 8 still sees a link but gets this message. The operation string tells the registered
// dialog which period to report.
void HomeScreen::runFinancialReport(const QString& operation)
{
    if (!CAppContext::instance()->hasPermission(8)) {
        QMessageBox::information(this, QStringLiteral("Module Permission"),
                                 QStringLiteral("You are not allowed to access system reports. Please contact "
                                                "ADMINISTRATOR user of Corvalo and request reports management "
                                                "permissions."),
                                 QMessageBox::Ok);
        return;
    }
    DialogRegistry::instance().run(FINANCIAL_REPORT, this, operation);
}

void HomeScreen::on_HyperLink_clicked(QString link)
{
    if (link == QLatin1String("CURRENT_DAY_SALES")) {
        runFinancialReport(QStringLiteral("financialReportToday"));
    } else if (link == QLatin1String("YESTERDAY_SALES")) {
        runFinancialReport(QStringLiteral("financialReportLastDay"));
    } else if (link == QLatin1String("LAST_7_DAY_SALES")) {
        runFinancialReport(QStringLiteral("financialReportLast7Days"));
    }
}

void HomeScreen::on_Overview_HyperLink_clicked(QString link)
{
    if (link == QLatin1String("CURRENT_USER")) {
        mainWindow->openManageUsers();
    } else if (link == QLatin1String("SHIFT_STATUS") || link == QLatin1String("SHIFT_BALANCE")) {
        mainWindow->toggleShift();
    } else if (link == QLatin1String("COMPANY_NAME") || link == QLatin1String("STORE_ID")
               || link == QLatin1String("TERMINAL_ID")) {
        // The page is chosen before the settings open.
        mainWindow->setSettingsPage(1);
        mainWindow->openSettings();
    } else {
        // An unknown key leaves early, so it does not cost a round of queries.
        return;
    }
    refreshOverview();
}

void HomeScreen::on_Inventory_Overview_HyperLink_clicked(QString link)
{
    if (link == QLatin1String("TOTAL_CUSTOMERS")) {
        mainWindow->openManageCustomers();
        // Only the customers branch refreshes; the other two just open their screens.
        refreshOverview();
    } else if (link == QLatin1String("TOTAL_PRODUCTS")) {
        mainWindow->openProductManagement();
    } else if (link == QLatin1String("TOTAL_INVENTORY_ITEMS")) {
        mainWindow->openInventoryManagement();
    }
}

void HomeScreen::openPurchasingLink(const QString& link)
{
    if (link == QLatin1String("PURCHASE_ORDERS")) {
        mainWindow->openPurchaseManagement();
    } else if (link == QLatin1String("NEW_PURCHASE_ORDER")) {
        mainWindow->openAddNewPurchaseOrder();
    } else if (link == QLatin1String("VENDORS")) {
        mainWindow->openManageVendors();
    }
}

// Gives the labels of each column the width of the widest one, so that columns line up across the
// separate groups. Widths of 80, 120 and 95 all become a minimum of 120. Captions and their values
// are listed as separate columns.
void HomeScreen::UpdateLayout()
{
    const std::initializer_list<QLabel*> columns[] = {
        {ui->label_current_user, ui->label_shift_status, ui->label_current_day_sales_label},
        {ui->labelCurrentUser, ui->label_shift_status_value, ui->labelLastCurrentDay},
        {ui->label_company_name, ui->label_shift_balance, ui->label_total_products, ui->label_total_customers,
         ui->label_yesterday_sales_label},
        {ui->labelCompany, ui->label_shift_balance_value, ui->labelProduct, ui->labelTotalCustomers,
         ui->labelYesterdaySales},
        {ui->label_store_id, ui->label_terminal_id, ui->label_inventory_items, ui->label_last_7_days_sales_label},
        {ui->labelTax, ui->labelTaxB, ui->labelInventory},
    };
    for (const auto& column : columns) {
        // The whole column is measured before any label is changed, because the maximum is known
        // only after the last one.
        int widest = 0;
        for (QLabel* label : column) {
            widest = std::max(widest, label->width());
        }
        for (QLabel* label : column) {
            label->setMinimumWidth(widest);
        }
    }
}
