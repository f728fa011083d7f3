// The report viewer's views: sales and returns, expenses, time log, work
// hours, stock lists and the purchase order's low-stock list.
#include "ReportViewer.h"

#include "LogCategories.h"
#include "ui_ReportViewer.h"

#include "AppClock.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedTableModel.h"
#include "ColumnConfigFile.h"
#include "DayHalves.h"
#include "FinancialSums.h"
#include "GroupedHalves.h"
#include "ProductDayGrouping.h"
#include "ReportQueries.h"
#include "ReportType.h"
#include "SortingProxyModel.h"
#include "StockModel.h"

#include <QDate>
#include <QDebug>
#include <QHeaderView>
#include <QLatin1String>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlRelation>
#include <QSqlTableModel>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QItemSelectionModel>
#include <QStringList>
#include <QTableView>
#include <QModelIndex>
#include <QVariant>

namespace {

// Sales, returns, payments and adjustments are read through this connection; expenses, users, the
// time log and the stock lists use the inventory one below.
QSqlDatabase viewsSalesDb()
{
    return CDBManager::instance()->longReads(CDBManager::SalesKind);
}

QSqlDatabase viewsInventoryDb()
{
    return CDBManager::instance()->longReads(CDBManager::InventoryKind);
}

// The form for placeholders that compare whole days, such as :d1 and :d2. Times of day set in the
// period have no effect there.
QString dayText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

}

// ---- Sales and returns ----

void ReportViewer::setReturnsSummary(QString totalReturns, QString purchaseCost, QString discount, QString salesTax,
                                     QString itemsReturned)
{
    // Texts are shown as given and empty ones become a zero. setSalesSummary reads the total and
    // the purchase cost back from these labels, so this has to run before it.
    ui->labelTotalReturns->setText(totalReturns.isEmpty() ? QStringLiteral("0.0") : totalReturns);
    ui->labelPurchaseCost_return->setText(purchaseCost.isEmpty() ? QStringLiteral("0.00") : purchaseCost);
    ui->labelDiscount_return->setText(discount.isEmpty() ? QStringLiteral("0.00") : discount);
    ui->labelEditSalesTax_return->setText(salesTax.isEmpty() ? QStringLiteral("0.00") : salesTax);
    ui->labelItemsReturned->setText(itemsReturned.isEmpty() ? QStringLiteral("0") : itemsReturned);
}

void ReportViewer::showSales()
{
    reportType = 4;
    // These rows are shown only briefly: the category grouping started further down replaces them
    // and leaves reportType at 6.
    runResults(reportSql, reportBindings, viewsSalesDb());
    updateExpenseTotal();
    // Fills the received amount, which setSalesSummary later reads from its label to work out what
    // is pending.
    updatePaymentTotals();
    ui->groupGroupBy->show();
    ui->group_summary->show();
    ui->checkViewReturns->show();
    on_radioSalesCategory_toggled(true);
    ui->groupExpenses->hide();
}

void ReportViewer::setSalesSummary(QString totalSales, QString purchaseCost, QString discount, QString salesTax,
                                   QString itemsSold, QString itemsReturned)
{
    // The figures below are computed from label texts, so the sales labels must be filled first.
    // The returns summary and the received amount must already be in place, and so must the
    // period, which limits the adjustments.
    ui->labelTotalSales->setText(totalSales.isEmpty() ? QStringLiteral("0.0") : totalSales);
    ui->labelPurchaseCost->setText(purchaseCost.isEmpty() ? QStringLiteral("0.00") : purchaseCost);
    ui->labelDiscount->setText(discount.isEmpty() ? QStringLiteral("0.00") : discount);
    ui->labelEditSalesTax->setText(salesTax.isEmpty() ? QStringLiteral("0.00") : salesTax);
    ui->labelItemsSold->setText(itemsSold.isEmpty() ? QStringLiteral("0") : itemsSold);
    ui->labelItemsReturned->setText(itemsReturned);

    bool hasRow = false;
    bool read = false;
    const QVariant adjustments = sumOf(ReportQueries::adjustments(),
                                       {{QStringLiteral(":start"), periodStartText()},
                                        {QStringLiteral(":end"), periodEndText()}},
                                       viewsSalesDb(), &hasRow, &read);
    QString adjustmentsText = QStringLiteral("0");
    // A failed read and a period without a row are kept apart: the first shows the not-available
    // text, the second a plain 0.
    if (!read) {
        adjustmentsText = FinancialSums::notAvailable();
    } else if (hasRow) {
        adjustmentsText = money(adjustments.toDouble());
    }
    ui->labelEditAdjustments->setText(adjustmentsText);

    // A figure made from one that could not be read is not shown either.
    bool salesRead = true;
    // Returns are added, so they lower net sales only when they arrive as a negative number. Sales
    // of 1000, adjustments of 50 and returns of -100 give 850. With 800 received, 50 is pending.
    // With purchase costs of 600 and -60 for the returned goods, gross profit is 850 - 540 = 310.
    const double netSales = labelNumber(QStringLiteral("labelTotalSales"), &salesRead)
                            - labelNumber(QStringLiteral("labelEditAdjustments"), &salesRead)
                            + labelNumber(QStringLiteral("labelTotalReturns"), &salesRead);
    // Pending and profit each start from the state of net sales and then go their own way. An
    // unreadable received amount therefore blanks the pending figure but leaves net sales and
    // gross profit on display.
    bool pendingRead = salesRead;
    const double pending = netSales - labelNumber(QStringLiteral("label_total_recieved_amount"), &pendingRead);
    bool profitRead = salesRead;
    const double netPurchaseCost = labelNumber(QStringLiteral("labelPurchaseCost"), &profitRead)
                                   + labelNumber(QStringLiteral("labelPurchaseCost_return"), &profitRead);
    ui->label_total_pending_amount->setText(pendingRead ? money(pending) : FinancialSums::notAvailable());
    ui->labelNetSales->setText(salesRead ? money(netSales) : FinancialSums::notAvailable());
    ui->label_gross_profit->setText(profitRead ? money(netSales - netPurchaseCost) : FinancialSums::notAvailable());
}

void ReportViewer::updatePaymentTotals()
{
    // The received amount is the sum of two statements over the same period. A missing row or a
    // NULL sum in either counts as 0.
    const QVariantMap period{{QStringLiteral(":start"), periodStartText()}, {QStringLiteral(":end"), periodEndText()}};
    bool hasRow = false;
    bool exactRead = false;
    bool withChangeRead = false;
    double received = sumOf(ReportQueries::receivedExact(), period, viewsSalesDb(), &hasRow, &exactRead).toDouble();
    const QVariant withChange =
        sumOf(ReportQueries::receivedWithChange(), period, viewsSalesDb(), &hasRow, &withChangeRead);
    if (hasRow) {
        received += withChange.toDouble();
    }
    // Half of the sum would look like a complete figure, so both statements must have been read
    // before an amount is shown.
    ui->label_total_recieved_amount->setText(exactRead && withChangeRead ? money(received)
                                                                         : FinancialSums::notAvailable());
}

void ReportViewer::runGrouping(int type)
{
    // A new grouping is a new view change, so a failure in it may warn again even if the last one
    // already did.
    startViewChange();
    // The type is set before the rows arrive, because sizing the columns already asks the model
    // for cells, and it formats them by reportType.
    reportType = type;
    const bool returned = ui->checkViewReturns->isChecked();
    const QVariantMap period{{QStringLiteral(":start"), periodStartText()}, {QStringLiteral(":end"), periodEndText()}};
    const QString sql = ReportQueries::grouped(type, returned, subItemsMode);
    QSqlDatabase db = viewsSalesDb();
    const QString split = DayHalves::split(period);
    // On MySQL, type 4 takes the special path whether or not there is a split, while types 5 to 8
    // take it only if the period yields one. On other drivers the statement simply runs as it is.
    if (db.driverName() != QLatin1String("QMYSQL") || (type != 4 && split.isEmpty())) {
        runResults(sql, period, db);
        return;
    }
    // On the server a day's products are nearly one group per line: the
    // program adds the lines up itself; a long period's other groupings are
    // read in two halves at once. The same rows as the statement either way.
    currentSql = sql;
    currentBindings = period;
    currentOnSales = true;
    QSqlQuery rows;
    QString error;
    // The split point goes into a copy, because the plain statement kept for a rerun is bound with
    // the start and end only.
    QVariantMap halves = period;
    halves.insert(QStringLiteral(":split"), split);
    const bool read = type == 4 ? ProductDayGrouping::run(db, returned, subItemsMode, period, &rows, &error)
                                : GroupedHalves::run(db, type, returned, subItemsMode, halves, &rows, &error);
    if (read) {
        resultsModel->setQuery(rows);
    } else {
        noteReadFailure(error);
        // As in runResults, an inactive query clears the table, so rows of the previous grouping
        // do not appear under the new type.
        resultsModel->setQuery(QSqlQuery(db));
    }
    ui->tableViewItems->resizeColumnsToContents();
}

void ReportViewer::on_radioProduct_toggled(bool checked)
{
    // When the user switches, the button being left also emits toggled, with false. Ignoring that
    // keeps a switch to one statement. The same holds for the other grouping and expense buttons.
    if (checked) {
        runGrouping(4);
    }
}

void ReportViewer::on_radioCustomer_toggled(bool checked)
{
    if (checked) {
        runGrouping(5);
    }
}

void ReportViewer::on_radioSalesCategory_toggled(bool checked)
{
    if (checked) {
        runGrouping(6);
    }
}

void ReportViewer::on_radioUser_toggled(bool checked)
{
    if (checked) {
        runGrouping(7);
    }
}

void ReportViewer::on_radioDate_toggled(bool checked)
{
    if (checked) {
        runGrouping(8);
    }
}

void ReportViewer::on_checkViewReturns_toggled(bool checked)
{
    ui->checkViewReturns->setText(checked ? tr("Uncheck this box to view sales") : tr("Check this box to view returns"));
    // The chosen button is already checked, so checking it again would emit nothing. Its slot is
    // called directly to run the same grouping for the other side, sales or returns.
    if (ui->radioSalesCategory->isChecked()) {
        on_radioSalesCategory_toggled(true);
    } else if (ui->radioCustomer->isChecked()) {
        on_radioCustomer_toggled(true);
    } else if (ui->radioDate->isChecked()) {
        on_radioDate_toggled(true);
    } else if (ui->radioProduct->isChecked()) {
        on_radioProduct_toggled(true);
    } else if (ui->radioUser->isChecked()) {
        on_radioUser_toggled(true);
    }
}

void ReportViewer::on_tabWidget_currentChanged(int index)
{
    // The first tab stands for sales and any other index for returns.
    const bool returns = index != 0;
    {
        // The check box's own toggled signal would run the grouping twice.
        const QSignalBlocker blocker(ui->checkViewReturns);
        ui->checkViewReturns->setChecked(returns);
    }
    // With the signal blocked, the slot is called by hand; it updates the caption and runs the
    // grouping once.
    on_checkViewReturns_toggled(returns);
}

void ReportViewer::showStockTotals(const QString& countSql, const QString& valueSql, const QVariantMap& bindings)
{
    bool hasRow = false;
    bool read = false;
    // The count is shown as a whole number and the value below as money. A read without a row
    // shows zero, and a failed read shows the not-available text. Each line is judged by its own
    // statement, since sumOf resets the flags.
    const QVariant count = sumOf(countSql, bindings, viewsInventoryDb(), &hasRow, &read);
    ui->lineStockCount->setText(read ? CAppContext::instance()->locale->toString(hasRow ? count.toLongLong() : 0)
                                     : FinancialSums::notAvailable());
    const QVariant value = sumOf(valueSql, bindings, viewsInventoryDb(), &hasRow, &read);
    ui->lineTotalPurchaseValue->setText(read ? money(hasRow ? value.toDouble() : 0.0) : FinancialSums::notAvailable());
}

// ---- Expenses ----

void ReportViewer::showExpenses()
{
    reportType = 3;
    runResults(reportSql, reportBindings, viewsInventoryDb());
    ui->groupGroupBy->hide();
    ui->group_summary->hide();
    ui->frameTotalExpenses->show();
    // If the button was not checked before, this triggers its slot, which replaces the rows just
    // loaded with those of expense view 0. reportSql may therefore be empty for this report.
    ui->radioIndividualExpenses->setChecked(true);

    bool hasRow = false;
    bool read = false;
    // The total covers whole days from the start date to the end date. A sum that is NULL still
    // has a row and appears as a formatted zero.
    const QVariant total = sumOf(ReportQueries::expenseTotal(),
                                 {{QStringLiteral(":d1"), dayText(startDate)}, {QStringLiteral(":d2"), dayText(endDate)}},
                                 viewsInventoryDb(), &hasRow, &read);
    QString text = QStringLiteral("0");
    if (!read) {
        text = FinancialSums::notAvailable();
    } else if (hasRow) {
        text = money(total.toDouble());
    }
    ui->lineTotalExpensesSummary->setText(text);
    expensesShown = true;
}

void ReportViewer::updateExpenseTotal()
{
    bool hasRow = false;
    bool read = false;
    const QVariant total = sumOf(ReportQueries::expenseTotal(),
                                 {{QStringLiteral(":d1"), dayText(startDate)}, {QStringLiteral(":d2"), dayText(endDate)}},
                                 viewsInventoryDb(), &hasRow, &read);
    // Same statement and same three outcomes as in showExpenses, but for the expense label of the
    // sales summary.
    ui->labelEditExpenses->setText(!read    ? FinancialSums::notAvailable()
                                   : hasRow ? money(total.toDouble())
                                            : QStringLiteral("0"));
}

void ReportViewer::runExpenseView(int view)
{
    startViewChange();
    // The date term is built by the application context, so one expense statement can serve the
    // different database types. The view number is 0 for individual expenses, 1 for categories and
    // 2 for dates.
    const QString dateTerm = CAppContext::instance()->sqlDateFormatExpression(QStringLiteral("DATED"),
                                                                               QStringLiteral("DATE"));
    runResults(ReportQueries::expenses(view, dateTerm),
               {{QStringLiteral(":d1"), dayText(startDate)}, {QStringLiteral(":d2"), dayText(endDate)}},
               viewsInventoryDb());
}

void ReportViewer::on_radioIndividualExpenses_toggled(bool checked)
{
    if (checked) {
        runExpenseView(0);
    }
}

void ReportViewer::on_radioCategory_toggled(bool checked)
{
    if (checked) {
        runExpenseView(1);
    }
}

void ReportViewer::on_radioDate_2_toggled(bool checked)
{
    if (checked) {
        runExpenseView(2);
    }
}

// ---- Time log and work hours ----

void ReportViewer::loadUsers(int type)
{
    financialReport = false;
    ui->label_FilterResults->setText(tr("Filter results by user name"));
    // The delete button belongs to the time log alone; work hours share the rest of this setup but
    // not the button.
    ui->push_delete_user_log->setVisible(type == 9);
    ui->frame_user_details->show();
    ui->groupGroupBy->hide();
    ui->group_summary->hide();
    ui->groupExpenses->hide();
    ui->groupVendorFilter->show();
    // This must be set before the combo box changes its index below, because the index slot
    // chooses its statement by reportType.
    reportType = type;

    filterModel = new CheckedTableModel(this, viewsInventoryDb());
    filterModel->setTable(QStringLiteral("tbl_12"));
    // A failed read is reported and the setup continues, leaving the selection list empty or
    // incomplete.
    if (!filterModel->select()) {
        noteReadFailure(filterModel->lastError().text());
    }
    {
        // Setting a model makes the combo box select its first row by itself. Without the blocker,
        // that would run the statement for the first user before the one for all users.
        const QSignalBlocker blocker(ui->comboBoxVendors);
        ui->comboBoxVendors->setModel(filterModel);
        // Column 3 holds the user name. The same column is bound as :user when filtering, and its
        // text is used when deleting, so these three places must stay in step.
        ui->comboBoxVendors->setModelColumn(3);
    }
    // With users listed this runs the log of all users; with none nothing runs.
    ui->comboBoxVendors->setCurrentIndex(-1);
    ui->label_first_name->clear();
    ui->label_second_name->clear();
}

void ReportViewer::showTimeLog()
{
    loadUsers(9);
}

void ReportViewer::showWorkHours()
{
    loadUsers(10);
    CAppContext* context = CAppContext::instance();
    // Work hours are queried by whole days, so the labels written by setPeriod are replaced with
    // ones that show no times. Calling setPeriod afterwards would bring the times back.
    ui->labelStarDate->setText(tr("START DATE : ") + startDate.toString(context->dateFormat()));
    ui->labelEndDate->setText(tr("END DATE : ") + endDate.toString(context->dateFormat()));
}

void ReportViewer::on_comboBoxVendors_currentIndexChanged(int index)
{
    startViewChange();
    if (reportType == 9 || reportType == 10) {
        QVariantMap bindings;
        // Index -1 means no user is chosen: the statement is then built without a user condition
        // and :user is not bound.
        const bool forUser = index != -1 && filterModel;
        if (forUser) {
            const QSqlRecord user = filterModel->record(index);
            ui->label_first_name->setText(user.value(1).toString());
            ui->label_second_name->setText(user.value(2).toString());
            bindings.insert(QStringLiteral(":user"), user.value(3).toString());
        }
        // Work hours take two plain days, while the time log takes the full start and end
        // including the time of day.
        if (reportType == 10) {
            bindings.insert(QStringLiteral(":d1"), dayText(startDate));
            bindings.insert(QStringLiteral(":d2"), dayText(endDate));
            reportSql = ReportQueries::workHours(CAppContext::instance()->databaseType == 2, forUser);
        } else {
            bindings.insert(QStringLiteral(":t1"), periodStartText());
            bindings.insert(QStringLiteral(":t2"), periodEndText());
            reportSql = ReportQueries::timeLog(forUser);
        }
        // The user statements are built from scratch on each change, so storing them in the public
        // members is harmless and keeps those in line with the list shown.
        reportBindings = bindings;
        runResults(reportSql, reportBindings, viewsInventoryDb());
        return;
    }
    if (stockValueMode && index != -1 && filterModel) {
        const QVariant category = filterModel->record(index).value(0);
        // The category condition goes into a copy of the bindings and a temporary statement. If it
        // were stored in reportSql, choosing category 3 and then 5 would demand both at once and
        // match nothing.
        QVariantMap bindings = reportBindings;
        bindings.insert(QStringLiteral(":report_category"), category.toLongLong());
        // The condition is simply appended, so reportSql must end inside its WHERE clause and use
        // the alias p for the table that has CATEGORY_ID. A trailing ORDER BY or GROUP BY would
        // break it.
        runResults(reportSql + QStringLiteral(" AND p.CATEGORY_ID = :report_category"), bindings, viewsInventoryDb());

        // The totals have statements of their own with a different placeholder name, so they get
        // separate bindings and follow the chosen category too.
        const QVariantMap forCategory{{QStringLiteral(":category"), category.toLongLong()}};
        showStockTotals(ReportQueries::stockCount(true), ReportQueries::stockValue(true), forCategory);
        return;
    }
    // Reached without a chosen category, this runs the report's own statement and so brings back
    // the full list.
    runResults(reportSql, reportBindings, viewsInventoryDb());
}

void ReportViewer::on_push_delete_user_log_clicked()
{
    if (!CAppContext::instance()->hasPermission(11)) {
        QMessageBox::information(this, tr("Module Permission"),
                                 tr("You are not allowed to access this function. Please contact ADMINISTRATOR user "
                                    "of Corvalo and request desired permissions."));
        return;
    }
    // The selection is read once, before the question, so the text the user confirms and the
    // statement that runs concern the same choice: one user or the whole log.
    const bool forUser = ui->comboBoxVendors->currentIndex() != -1;
    const QString question = forUser ? tr("Do you really want to delete the complete time log for selected user?")
                                     : tr("Do you really want to delete the complete time log of all users?");
    if (QMessageBox::question(this, tr("Delete Log"), question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes) {
        return;
    }
    startViewChange();
    QSqlQuery query(viewsInventoryDb());
    bool ok = false;
    if (forUser) {
        ok = query.prepare(QStringLiteral("DELETE FROM tbl_19 WHERE USER_NAME = :user"));
        query.bindValue(QStringLiteral(":user"), ui->comboBoxVendors->currentText());
        // The statement runs only if it could be prepared, and a failure in either step leads to
        // the same warning below.
        ok = ok && query.exec();
    } else {
        // Without a condition this removes the entries of all users, which is why the question
        // above is worded differently.
        ok = query.exec(QStringLiteral("DELETE FROM tbl_19"));
    }
    if (!ok) {
        qCDebug(corvaloReports).noquote() << "time log not deleted:" << query.lastError().text();
        QMessageBox::warning(this, tr("Delete Log"), tr("The time log could not be deleted."));
    }
    // The list is read again even after a failed delete, so the table shows what the database now
    // holds. The recorded statement keeps the user filter and period in force.
    runResults(currentSql, currentBindings, currentOnSales ? viewsSalesDb() : viewsInventoryDb());
}

// ---- Stock lists ----

void ReportViewer::loadReport(bool stockValue, bool withStockDetails)
{
    runResults(reportSql, reportBindings, viewsInventoryDb());
    ui->groupGroupBy->hide();
    ui->group_summary->hide();
    ui->groupExpenses->hide();
    ui->groupVendorFilter->show();
    CAppContext* context = CAppContext::instance();

    if (stockValue) {
        stockValueMode = true;
        ui->groupStockCountAndValue->show();
        // The combo box slot tests for types 9 and 10 first, so the stock report's own number and
        // stockValueMode together lead it to the category branch.
        reportType = 2;
        ui->label_FilterResults->setText(tr("Filter by Category"));
        filterModel = new CheckedTableModel(this, viewsInventoryDb());
        filterModel->setTable(QStringLiteral("tbl_2"));
        // Both branches sort the categories by name. The second places the ORDER BY inside the
        // filter text, because setSort cannot express COLLATE NOCASE. The 1=1 is there to give the
        // WHERE a condition, and setSort must not be combined with it, or the statement would hold
        // two ORDER BY parts.
        if (context->databaseType == 2) {
            filterModel->setSort(1, Qt::AscendingOrder);
        } else {
            filterModel->setFilter(QStringLiteral("1=1 ORDER BY NAME COLLATE NOCASE ASC"));
        }
        if (!filterModel->select()) {
            noteReadFailure(filterModel->lastError().text());
        }
        {
            // Here the deselection is blocked as well: the full list was already loaded at the top
            // and its totals follow below, so a signal would only run the list again.
            const QSignalBlocker blocker(ui->comboBoxVendors);
            ui->comboBoxVendors->setModel(filterModel);
            ui->comboBoxVendors->setModelColumn(1);
            ui->comboBoxVendors->setCurrentIndex(-1);
        }
        showStockTotals(ReportQueries::stockCount(false), ReportQueries::stockValue(false), {});
        return;
    }

    ui->comboBoxVendors->hide();
    ui->groupVendorFilter->hide();
    // The plain stock list ends here and creates no stock model, which is how OnProductSeleted
    // knows that it has nothing to do.
    if (!withStockDetails) {
        reportType = 0;
        return;
    }
    reportType = 1;
    ui->group_stock_view->show();
    stockModel = new StockModel(this, viewsInventoryDb());
    stockModel->setTable(QStringLiteral("tbl_10"));
    // The vendor column stores an ID; the relation makes the model show the matching name from
    // tbl_4 instead.
    stockModel->setRelation(2, QSqlRelation(QStringLiteral("tbl_4"), QStringLiteral("id"), QStringLiteral("name")));
    // No product is chosen yet, so the filter starts with the product ID -1, the same value
    // OnProductSeleted falls back to for an unusable ID.
    stockModel->setBoundFilter(QStringLiteral("PRODUCT_ID = -1"), {});
    auto* proxy = new SortingProxyModel(this);
    proxy->setDynamicSortFilter(true);
    proxy->setSortRole(Qt::EditRole);
    proxy->setSourceModel(stockModel);
    QTableView* details = ui->tableViewInventory;
    details->setModel(proxy);
    // The captions below begin at column 2, so the first two columns have none and stay hidden.
    details->hideColumn(0);
    details->hideColumn(1);
    // Column 10 is the sub quantity (caption 8 plus 2), which has no use when sub-units are off.
    if (!subItemsMode) {
        details->hideColumn(10);
    }
    details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    details->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(details, &QWidget::customContextMenuRequested, this, &ReportViewer::ShowContextMenuOnDetailsTable);
    // As with the results table, the indicator is cleared before sorting is enabled, since
    // enabling sorts immediately by the column it names.
    details->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    details->setSortingEnabled(true);
    const QStringList headers{tr("Vendor"), tr("Stock Code"), tr("Batch Number"), tr("Expiry Date"),
                              tr("Storage Location"), tr("Purchase Cost"), tr("Sale Price Without %1").arg(taxName),
                              tr("Quantity"), tr("Sub Quantity"), tr("POS Button"), tr("Discount"),
                              tr("Reorder Level"), tr("Reorder Quantity"), tr("Received Date"), tr("Last Modified"),
                              tr("Wholesale Price")};
    for (int i = 0; i < headers.size(); ++i) {
        // Caption i belongs to model column i + 2: Vendor (0) goes to column 2 and Wholesale Price
        // (15) to column 17. Inserting a caption shifts the ones after it, so the column numbers
        // used in the hideColumn and moveSection calls would have to follow.
        stockModel->setHeaderData(i + 2, Qt::Horizontal, headers.at(i));
    }
    if (!context->settings->value(QStringLiteral("whole_sale_pricing_enabled"), false).toBool()) {
        details->hideColumn(17);
    }
    // Moves the POS Button column behind Reorder Quantity. Only the visual order changes; code
    // that addresses columns by number still finds them under the old ones.
    details->horizontalHeader()->moveSection(11, 14);
    details->horizontalHeader()->setSectionsMovable(true);

    // A view has columns to configure only once its model is set, so the layouts are loaded after
    // both tables have theirs.
    loadColumnConfig(QStringLiteral("PRODUCTS"));
    loadColumnConfig(QStringLiteral("PRODUCTS_STOCK"));
    applyTableColumnVisibility();
    // The selection model belongs to the model set on the view. Reports refill that same model, so
    // this connection holds, but calling setModel on the table again would silently end it.
    connect(ui->tableViewItems->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ReportViewer::OnProductSeleted);
}

void ReportViewer::OnProductSeleted()
{
    if (!stockModel) {
        return;
    }
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(ui->tableViewItems->model());
    const QModelIndex current = ui->tableViewItems->currentIndex();
    if (!proxy || !current.isValid()) {
        return;
    }
    // The view's row numbers follow the proxy's sorting: the first visible row may be row 7 of the
    // results model. Reading the ID without this mapping would show another product's stock.
    const QModelIndex source = proxy->mapToSource(current);
    bool whole = false;
    // Column 0 must hold the product ID. "12" gives 12 and whole is true; an empty text or "12.5"
    // gives false, and the filter then uses -1.
    const qlonglong productId = resultsModel->index(source.row(), 0).data(Qt::EditRole).toString().toLongLong(&whole);
    // The product ID enters the filter as a bound whole number; anything else shows no rows.
    stockModel->setBoundFilter(QStringLiteral("PRODUCT_ID = ?"), {whole ? QVariant(productId) : QVariant(-1)});
    // Each selected product counts as its own view change, so a failure for this one can warn
    // again.
    startViewChange();
    if (!stockModel->select()) {
        noteReadFailure(stockModel->lastError().text());
    }
    ui->tableViewInventory->resizeColumnsToContents();
    ui->tableViewInventory->show();
}

// ---- Purchase order ----

void ReportViewer::setPurchaseOrderId(QString id)
{
    purchaseOrderId = id;
    ui->pushAddToPurchaseOrder->show();
    // The button is visible for any ID but can be pressed only when a real order is set.
    ui->pushAddToPurchaseOrder->setEnabled(id != QLatin1String("-1"));
}

void ReportViewer::on_pushAddToPurchaseOrder_clicked()
{
    // The model may load its rows in blocks, and rowCount counts only those loaded so far. Without
    // this loop, a long list would be added to the order incompletely.
    while (resultsModel->canFetchMore()) {
        resultsModel->fetchMore();
    }
    const int rows = resultsModel->rowCount();
    QSqlDatabase db = viewsInventoryDb();
    // With no rows, no transaction is opened and the user gets the error message at the end, just
    // as when the transaction cannot be started.
    bool ok = rows > 0 && db.transaction();
    if (ok) {
        const QString today = AppClock::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QSqlQuery query(db);
        // Prepared once and bound anew for each row. The loop ends at the first line that fails.
        ok = query.prepare(ReportQueries::addPurchaseOrderLine());
        for (int row = 0; ok && row < rows; ++row) {
            query.bindValue(QStringLiteral(":p"), purchaseOrderId.toInt());
            // Product ID and :u are taken by position from columns 9 and 3, so the list's
            // statement must keep its column order. The rows come straight from the results model,
            // which means that sorting, moving or hiding columns in the table has no influence on
            // what is added.
            query.bindValue(QStringLiteral(":prod_id"), resultsModel->index(row, 9).data(Qt::EditRole).toString());
            query.bindValue(QStringLiteral(":q"), 0);
            query.bindValue(QStringLiteral(":u"), resultsModel->index(row, 3).data(Qt::EditRole).toDouble());
            query.bindValue(QStringLiteral(":l"), 0);
            query.bindValue(QStringLiteral(":s"), 0);
            query.bindValue(QStringLiteral(":b"), QStringLiteral("NOT SET"));
            query.bindValue(QStringLiteral(":e"), today);
            query.bindValue(QStringLiteral(":sl"), QStringLiteral("NOT SET"));
            query.bindValue(QStringLiteral(":sid"), QStringLiteral("-1"));
            ok = query.exec();
        }
        if (!ok) {
            qCDebug(corvaloReports).noquote() << "purchase order lines not added:" << query.lastError().text();
        }
        // The lines are added together or not at all. A failed line skips the commit, and a failed
        // commit ends in the rollback too, so the order is not left with part of the list.
        ok = ok && db.commit();
        if (!ok) {
            db.rollback();
        }
    }
    if (ok) {
        QMessageBox::information(this, tr("Purchase Items"), tr("Items added to purchase order."));
    } else {
        QMessageBox::warning(this, tr("Error"), tr("Error occurred while adding purchase items."));
    }
}
