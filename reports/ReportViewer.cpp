/*
 * Sets up the dialog and supplies what its views build on: running a statement, reading a single
 * figure and warning about failed reads. The constructor reads the settings and puts one of two
 * result models behind a sorting proxy. runResults fills that model and remembers the statement,
 * its bindings and its database, so the same list can be run again. Figures travel through label
 * texts: money writes them and labelNumber reads them back. Column changes are only flagged while
 * the dialog lives; the destructor saves them. The period must be set before a view asks for its
 * texts.
 */
#include "ReportViewer.h"

#include "DatabaseSupport.h"
#include "LogCategories.h"
#include "ui_ReportViewer.h"

#include "AppClock.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ColumnConfigFile.h"
#include "FinancialSums.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "ReportDocument.h"
#include "ReportExport.h"
#include "ReportPrintJob.h"
#include "ReportQueries.h"
#include "ReportType.h"
#include "ReportVeiwerModel.h"
#include "ReportVeiwerModelSubItems.h"
#include "SortingProxyModel.h"
#include "StockModel.h"

#include <QDebug>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QScroller>
#include <QSettings>
#include <QShowEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlRelation>
#include <QSqlTableModel>
#include <QLabel>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <QVariant>

namespace {

// The results table and the stock details table keep their column layouts in separate files.
const char* const REPORT_COLUMNS_FILE = "report_prod_tbl_config";
const char* const REPORT_STOCK_COLUMNS_FILE = "report_prod_stock_tbl_config";

QWidget* viewerMainWindow()
{
    return CAppContext::instance()->mainWindow;
}

}

ReportViewer::ReportViewer(QWidget* parent)
    : CorvaloDialog(parent)
    , ui(new Ui::ReportViewer)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    expensesShown = false;
    tableColumnsChanged = false;
    detailsColumnsChanged = false;
    // "-1" stands for no purchase order; setPurchaseOrderId keeps the add button disabled for it.
    purchaseOrderId = QStringLiteral("-1");

    // Boxes that belong to single report kinds start hidden, and the operation for such a kind
    // shows the ones it needs.
    ui->push_delete_user_log->hide();
    ui->frame_user_details->hide();
    ui->pushAddToPurchaseOrder->hide();
    ui->groupVendorFilter->hide();
    ui->frameTotalExpenses->hide();
    ui->groupStockCountAndValue->hide();
    ui->checkViewReturns->hide();
    ui->group_stock_view->hide();
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableViewItems->viewport(), QScroller::LeftMouseButtonGesture);
    stockValueMode = false;

    QSettings* settings = appSettings();
    // Only the exact text "y" turns sub-units on. This must be settled before the results model is
    // created below, because it decides the model's class.
    subItemsMode = settings->value(QStringLiteral("SUB_ITEMS_MODE"), QStringLiteral("y")).toString() == QLatin1String("y");
    taxName = settings->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Sales Tax")).toString();
    taxEnabled = settings->value(QStringLiteral("enable_tax"), 1).toBool();

    QString taxCaption = ui->labelTotalSalesTaxLabel->text();
    taxCaption.replace(QStringLiteral("Total Sales Tax"), tr("Total %1").arg(taxName));
    ui->labelTotalSalesTaxLabel->setText(taxCaption);

    decimalPlaces = settings->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();
    const QString sampleLogo = QStringLiteral(":/resources/images/logos/sample_logo.png");
    logoPath = settings->value(QStringLiteral("REPORT_COMPANY_LOGO"), sampleLogo).toString();
    printCompanyInfo = settings->value(QStringLiteral("printCompanyInfoLarge"), 1).toBool();
    printCompanyLogo = settings->value(QStringLiteral("printCompanyLogoLarge"), 1).toBool();
    // The default given to value() covers a missing key only, so a path stored as empty text needs
    // this second fallback.
    if (logoPath.isEmpty()) {
        logoPath = sampleLogo;
    }
    logoFile = logoPath;

    // The logo: 60 / (10 / size) wide, height in proportion, both truncated.
    const QImage logo(logoPath);
    logoSize = settings->value(QStringLiteral("logoSizeLarge"), 20).toInt();
    logoWidth = 0;
    logoHeight = 0;
    // A logo that cannot be loaded, or a size of zero or less, leaves both measures at 0, which
    // also keeps the divisions below away from zero.
    if (!logo.isNull() && logo.width() > 0 && logoSize > 0) {
        // This comes to 6 per unit of logoSize: size 20 gives 10 / 20 = 0.5 and 60 / 0.5 = 120. An
        // image of 240 x 120 is then scaled by 120 / 240 and becomes 120 x 60.
        const float width = 60.0f / (10.0f / static_cast<float>(logoSize));
        logoWidth = static_cast<int>(width);
        logoHeight = static_cast<int>(static_cast<float>(logo.height())
                                      * (static_cast<float>(logoWidth) / static_cast<float>(logo.width())));
    }
    // Truncation can bring the height of a very flat image down to 0: 1200 x 5 at width 120 gives
    // 0.5, so 0. Such a logo is dropped and both measures are reset together.
    if (logoWidth > 0 && logoHeight > 0) {
        const QImage scaled = logo.scaled(logoWidth, logoHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        ui->labelLogo->resize(logoWidth, logoHeight);
        ui->labelLogo->setMinimumSize(logoWidth, logoHeight);
        ui->labelLogo->setPixmap(QPixmap::fromImage(scaled));
    } else {
        logoWidth = 0;
        logoHeight = 0;
        ui->labelLogo->setPixmap(QPixmap());
    }

    ui->labelStarDate->hide();
    ui->labelEndDate->hide();
    CAppContext* context = CAppContext::instance();
    ui->labelDate->setText(
        AppClock::currentDateTime().toString(context->dateFormat() + QLatin1Char(' ') + context->timeFormat()));

    if (subItemsMode) {
        resultsModel = new ReportVeiwerModelSubItems(this);
    } else {
        resultsModel = new ReportVeiwerModel(this);
    }
    auto* proxy = new SortingProxyModel(this);
    proxy->setDynamicSortFilter(true);
    proxy->setSourceModel(resultsModel);
    // Sorting compares the EditRole values, the role through which IDs are also read back from the
    // model, and not the display texts.
    proxy->setSortRole(Qt::EditRole);
    ui->tableViewItems->setModel(proxy);

    // The table emits customContextMenuRequested only under this policy, and the column menu
    // depends on that signal.
    ui->tableViewItems->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->tableViewItems, &QWidget::customContextMenuRequested, this, &ReportViewer::ShowContextMenuOnTable);
    // With database type 2 sorting starts switched off and the user may enable it with the check
    // box; otherwise it is on from the start and the box is not offered.
    if (context->databaseType == 2) {
        ui->tableViewItems->setSortingEnabled(false);
        ui->checkEnableSorting->setChecked(false);
    } else {
        ui->checkEnableSorting->hide();
        // No sort column until the user picks one: rows keep the statement's order.
        ui->tableViewItems->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        // Enabling sorting sorts at once by the indicator's column, so the indicator has to be
        // cleared before this call.
        ui->tableViewItems->setSortingEnabled(true);
    }
    ui->tableViewItems->verticalHeader()->resizeSections(QHeaderView::ResizeToContents);
    ui->tableViewItems->horizontalHeader()->setSectionsMovable(true);
    ui->tableViewItems->horizontalHeader()->setStretchLastSection(true);

    ui->labelEditExpenses->hide();
    ui->label_total_expenses_label->hide();

    // The timer fires only once an event loop is running. With the viewer as its context it does
    // not fire after the viewer has been destroyed.
    QTimer::singleShot(500, this, &ReportViewer::on_ShowMessage);
    showMaximized = true;
}

ReportViewer::~ReportViewer()
{
    // Saving reads the table views, so it has to happen before the ui object is deleted. Layouts
    // the user did not change through a menu are not written.
    if (tableColumnsChanged) {
        saveColumnConfig(QStringLiteral("PRODUCTS"));
    }
    if (detailsColumnsChanged) {
        saveColumnConfig(QStringLiteral("PRODUCTS_STOCK"));
    }
    delete ui;
}

void ReportViewer::showEvent(QShowEvent* event)
{
    CorvaloDialog::showEvent(event);
    QTableView* table = ui->tableViewItems;
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionsMovable(true);
    // Callers fill the table before they run the dialog, so the columns are measured again once it
    // is being shown.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAlternatingRowColors(true);
    table->show();
}

void ReportViewer::on_ShowMessage()
{
    ErrorDialog tip(QStringLiteral("err_msg_45"), tr("Hide or Show Columns"),
                    tr("<p><b>Hide or Show Columns</b> If you right click anywhere on the table area, a context menu "
                       "will be shown. Using this menu you can easily hide or show the columns for better "
                       "visibility</p>"),
                    viewerMainWindow(), false, true);
    tip.exec();
}

// Stores the limits that the period texts and day bindings of the views are made from, so it must
// run before the operations that query by period. The labels use the user's date and time formats,
// while the statements get a fixed one.
void ReportViewer::setPeriod(QTime start, QTime end, QDate fromDate, QDate toDate)
{
    startTime = start;
    endTime = end;
    startDate = fromDate;
    endDate = toDate;
    CAppContext* context = CAppContext::instance();
    ui->labelStarDate->setText(tr("START DATE : ") + startDate.toString(context->dateFormat()) + QLatin1Char(' ')
                               + startTime.toString(context->timeFormat()));
    ui->labelEndDate->setText(tr("END DATE : ") + endDate.toString(context->dateFormat()) + QLatin1Char(' ')
                              + endTime.toString(context->timeFormat()));
}

void ReportViewer::loadColumnConfig(QString tableName)
{
    if (tableName == QLatin1String("PRODUCTS")) {
        ColumnConfigFile::load(ui->tableViewItems, QLatin1String(REPORT_COLUMNS_FILE));
    } else if (tableName == QLatin1String("PRODUCTS_STOCK")) {
        ColumnConfigFile::load(ui->tableViewInventory, QLatin1String(REPORT_STOCK_COLUMNS_FILE));
    }
}

void ReportViewer::saveColumnConfig(QString tableName)
{
    // Any name other than PRODUCTS means the details table here, whereas loadColumnConfig ignores
    // names it does not know.
    const bool results = tableName == QLatin1String("PRODUCTS");
    const QString file = QLatin1String(results ? REPORT_COLUMNS_FILE : REPORT_STOCK_COLUMNS_FILE);
    QTableView* view = results ? ui->tableViewItems : ui->tableViewInventory;
    // The details table has no model unless the product list with stock details was loaded, and
    // then there is no layout to save.
    if (view->model() && !ColumnConfigFile::save(view, file)) {
        qCDebug(corvaloReports).noquote() << "column file not written:" << ColumnConfigFile::path(file);
    }
}

void ReportViewer::applyTableColumnVisibility()
{
    ColumnConfigFile::apply(ui->tableViewItems, CAppContext::instance()->reportTableColumns);
}

void ReportViewer::applyDetailsColumnVisibility()
{
    ColumnConfigFile::apply(ui->tableViewInventory, CAppContext::instance()->reportTableColumns);
}

void ReportViewer::ShowContextMenuOnTable(QPoint pos)
{
    // Both tables' menus work on the same column list in the application context; only the changed
    // flags are kept apart.
    if (ColumnConfigFile::runMenu(ui->tableViewItems, pos, &CAppContext::instance()->reportTableColumns,
                                  viewerMainWindow())) {
        tableColumnsChanged = true;
    }
}

void ReportViewer::ShowContextMenuOnDetailsTable(QPoint pos)
{
    if (ColumnConfigFile::runMenu(ui->tableViewInventory, pos, &CAppContext::instance()->reportTableColumns,
                                  viewerMainWindow())) {
        detailsColumnsChanged = true;
    }
}

void ReportViewer::on_buttonClose_clicked()
{
    close();
}

void ReportViewer::buildHtml(QTextStream& out)
{
    ReportDocument(this).write(out);
}

void ReportViewer::on_buttonPrint_clicked()
{
    ReportPrintJob(this).print();
}

void ReportViewer::on_pushPrintToPDF_clicked()
{
    ReportPrintJob(this).saveAsPdf();
}

void ReportViewer::on_pushExport_clicked()
{
    ReportExport(this).run();
}

void ReportViewer::on_checkEnableSorting_toggled(bool checked)
{
    if (checked) {
        // Column 0 is sorted explicitly so that enabling starts from a defined order. Disabling
        // does not ask the proxy to return to the statement's order.
        ui->tableViewItems->sortByColumn(0, Qt::AscendingOrder);
        ui->tableViewItems->setSortingEnabled(true);
    } else {
        ui->tableViewItems->setSortingEnabled(false);
    }
}

void ReportViewer::on_group_summary_toggled(bool checked)
{
    ui->frame_summary->setVisible(checked);
}

// One lost connection can fail several statements in a row: choosing a stock category runs a list
// and two sums, which makes three calls but one message box. The driver's text is logged for each
// call. Failures before and after the dialog is visible have separate flags, so an early warning
// does not silence a later one.
void ReportViewer::noteReadFailure(const QString& driverText)
{
    qCDebug(corvaloReports).noquote() << "report statement failed:" << driverText;
    const QString title = tr("Report");
    const QString text = tr("The report could not be read completely from the database, so its figures are "
                            "incomplete. Please check the database connection.");
    if (isVisible()) {
        if (!failureShownThisChange) {
            failureShownThisChange = true;
            QMessageBox::warning(this, title, text);
        }
    } else if (!failureShownBeforeRun) {
        failureShownBeforeRun = true;
        QMessageBox::warning(parentWidget() ? parentWidget() : viewerMainWindow(), title, text);
    }
}

void ReportViewer::startViewChange()
{
    failureShownThisChange = false;
}

bool ReportViewer::runResults(const QString& sql, const QVariantMap& bindings, const QSqlDatabase& db)
{
    currentSql = sql;
    currentBindings = bindings;
    // The database names are compared because db may be a different connection from
    // salesDatabase(). The flag tells a later rerun which database the statement belongs to.
    currentOnSales = db.databaseName() == CDBManager::instance()->salesDatabase()->databaseName();
    if (sql.trimmed().isEmpty()) {
        // No statement (an expense report's empty text): an empty table, not a failure.
        resultsModel->clear();
        return true;
    }
    QSqlQuery query(db);
    bool ok = DatabaseSupport::execNamed(query, sql, bindings);
    if (!ok) {
        noteReadFailure(query.lastError().text());
        // An inactive query empties the model, so a failed report does not leave the previous
        // report's rows on display.
        resultsModel->setQuery(QSqlQuery(db));
    } else {
        resultsModel->setQuery(query);
        // A statement can execute and still fail while the model fetches its rows, so the model's
        // own error is checked as well.
        if (resultsModel->lastError().isValid()) {
            noteReadFailure(resultsModel->lastError().text());
            ok = false;
        }
    }
    ui->tableViewItems->resizeColumnsToContents();
    return ok;
}

// Callers can tell three outcomes apart: a failed read (ok false), a read without rows (ok true,
// hasRow false) and a value, which may still be NULL and then converts to 0. Both flags are reset
// on entry, so one pair can serve several calls.
QVariant ReportViewer::sumOf(const QString& sql, const QVariantMap& bindings, const QSqlDatabase& db, bool* hasRow,
                             bool* ok)
{
    if (hasRow) {
        *hasRow = false;
    }
    if (ok) {
        *ok = false;
    }
    QSqlQuery query(db);
    if (!DatabaseSupport::execNamed(query, sql, bindings)) {
        noteReadFailure(query.lastError().text());
        return QVariant();
    }
    if (ok) {
        *ok = true;
    }
    if (!query.next()) {
        return QVariant();
    }
    if (hasRow) {
        *hasRow = true;
    }
    return query.value(0);
}

// The format is fixed whatever the user's settings are, for example "2024-03-05 08:30:00". With
// this field order, comparing the texts also compares the times.
QString ReportViewer::periodStartText() const
{
    return startDate.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
           + startTime.toString(QStringLiteral("hh:mm:ss"));
}

QString ReportViewer::periodEndText() const
{
    return endDate.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + endTime.toString(QStringLiteral("hh:mm:ss"));
}

QString ReportViewer::money(double value) const
{
    return CAppContext::instance()->locale->toString(value, 'f', decimalPlaces);
}

// Reads back what money wrote, so results are based on the rounded figures on screen. `available`
// is only ever set to false: callers start it at true and can pass it through several calls to
// learn whether one failed. A missing label or a text that is no number counts as 0.
double ReportViewer::labelNumber(const QString& objectName, bool* available) const
{
    auto* label = findChild<QLabel*>(objectName);
    if (label && label->text() == FinancialSums::notAvailable()) {
        *available = false;
        return 0.0;
    }
    return label ? CAppContext::instance()->locale->toDouble(label->text()) : 0.0;
}
