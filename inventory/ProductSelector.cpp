/*
 * Runs a modal search over stock rows and hands back the code of the chosen one. buildQuery()
 * makes the base statement from the out-of-stock box, and each change of the filter text adds a
 * condition to a copy of it and rereads the model. A double click or the select button ends in
 * chooseRow(), which stores the code and closes; closing without a choice leaves
 * selectedStockCode() as it was, empty in a new dialog. The column order of the SELECT is shared
 * by the headings, the hidden columns, the model and chooseRow().
 */
#include "ProductSelector.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedQueryModel.h"
#include "LogCategories.h"
#include "ProductSelectorModel.h"
#include "SqlLike.h"
#include "StatusLine.h"
#include "ui_ProductSelector.h"

#include <QDebug>
#include <QHeaderView>
#include <QScroller>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLatin1String>
#include <QVariant>
#include <QSqlRecord>

ProductSelector::ProductSelector(QWidget* parent) : CorvaloDialog(parent), ui(new Ui::ProductSelector)
{
    ui->setupUi(this);
    showMaximized = false;
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableView->viewport(), QScroller::LeftMouseButtonGesture);
    status = new StatusLine(ui->label_status);

    QSettings* settings = appSettings();
    databaseType = CAppContext::instance()->databaseType;
    startWithSearchTerm = settings->value(QStringLiteral("start_with_search_term"), true).toBool();
    const bool showOutOfStock = settings->value(QStringLiteral("show_out_of_stock_items"), 1).toInt() != 0;

    buildQuery();
    QCoreApplication::processEvents();
    model = new ProductSelectorModel(this);
    model->readBound(*CDBManager::instance()->inventoryDatabase(), currentQuery);
    ui->tableView->setModel(model);
    StaleLists::refreshOnUse(ui->tableView, model);
    StaleLists::refreshOnUse(ui->line_filter, model);

    ui->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableView->horizontalHeader()->setStretchLastSection(true);
    ui->tableView->setAutoScroll(true);
    ui->tableView->setAlternatingRowColors(true);
    connect(ui->tableView, &QAbstractItemView::doubleClicked, this, &ProductSelector::OnRowDoubleClicked);

    const bool purchaseCost = settings->value(QStringLiteral("pos_show_purchase_cost"), 0).toInt() != 0;
    const bool wholesale = settings->value(QStringLiteral("whole_sale_pricing_enabled"), false).toBool();
    const bool subItems = settings->value(QStringLiteral("SUB_ITEMS_MODE"), QStringLiteral("y")).toString() ==
                          QLatin1String("y");
    const QString headers[] = {tr("Stock Code"),   tr("Product or Item"),  tr("Purchase Cost"), tr("Sale Price"),
                               tr("Whole Sale Price"), tr("Quantity"),     tr("Sub Quantity"),  tr("Batch Number"),
                               tr("Location"),     tr("Expiry")};
    // Set after the first read, since a query model refuses a heading for a column it does not
    // have.
    for (int column = 0; column < 10; ++column) {
        model->setHeaderData(column, Qt::Horizontal, headers[column]);
    }
    ui->tableView->setColumnHidden(2, !purchaseCost);
    ui->tableView->setColumnHidden(4, !wholesale);
    ui->tableView->setColumnHidden(6, !subItems);

    // Enter in the filter presses the select button. With autoDefault left on, the close button
    // would take over Enter while it has the focus.
    ui->push_select->setDefault(true);
    ui->push_close->setDefault(false);
    ui->push_close->setAutoDefault(false);
    ui->line_filter->setFocus();

    // Left until the model exists: ticking a clear box emits toggled, and the slot connected by
    // name in setupUi() rebuilds the statement and rereads through the model.
    if (showOutOfStock) {
        ui->check_out_of_stock_items->setChecked(true);
    }
    // Modal from the first show: exec() finds the dialog already visible and
    // would otherwise leave the screen behind it usable.
    setModal(true);
    // The class name is needed because showMaximized alone is the inherited flag cleared above,
    // not the function.
    QWidget::showMaximized();
    ui->tableView->horizontalHeader()->show();
    ui->tableView->resizeColumnsToContents();
}

ProductSelector::~ProductSelector()
{
    delete ui;
}

QString ProductSelector::selectedStockCode() const
{
    return selectedCode;
}

QString ProductSelector::productText() const
{
    // MySQL by default reads || as a logical OR, so joining the name and its three attributes
    // needs CONCAT there.
    return databaseType == 2 ? QStringLiteral("CONCAT(p.NAME, ' ' , a1.NAME , ' ' , a2.NAME , ' ' , a3.NAME)")
                             : QStringLiteral("p.NAME || ' ' || a1.NAME || ' ' || a2.NAME || ' ' || a3.NAME");
}

void ProductSelector::buildQuery()
{
    // The joins are inner ones, so a stock row whose product lacks one of its three attribute rows
    // is not listed.
    currentQuery = QStringLiteral("SELECT i.BAR_CODE, %1 AS sp, i.PURCHASE_PRICE, i.SALE_PRICE, i.WHOLE_SALE_PRICE, "
                                  "i.QUANTITY, i.SUB_ITEMS, i.BATCH_NUMBER, i.STORAGE_LOCATION, %2 "
                                  "FROM tbl_10 i, tbl_3 p, tbl_2_1 a1, tbl_2_2 a2, tbl_2_3 a3 "
                                  "WHERE i.PRODUCT_ID = p.ID AND p.ATTRIB_1_ID = a1.ID AND p.ATTRIB_2_ID = a2.ID "
                                  "AND p.ATTRIB_3_ID = a3.ID")
                       .arg(productText(), CAppContext::instance()->sqlDateFormatExpression(
                                               QStringLiteral("i.EXPIRY_DATE"), QStringLiteral("EXPIRY_DATE")));
    // With 0 whole items and 3 sub items the sum is 3 and the row stays; with 0 and 0 it stays
    // only for a service item.
    if (!ui->check_out_of_stock_items->isChecked()) {
        currentQuery += QStringLiteral(" AND ((i.QUANTITY + i.SUB_ITEMS) > 0 OR p.SERVICE_ITEM = 1)");
    }
}

void ProductSelector::on_line_filter_textChanged(QString arg1)
{
    // Working on a copy keeps currentQuery free of filters, so each keystroke starts again from
    // the base statement and conditions never pile up.
    QString sql = currentQuery;
    QVariantList values;
    if (arg1.isEmpty()) {
        qCDebug(corvaloInventorySql) << currentQuery;
    } else {
        // SQLite reads the select alias in WHERE; MariaDB needs the expression.
        const QString column = databaseType == 2 ? productText() : QStringLiteral("sp");
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" LIKE ?") + SqlLike::escapeClause();
        values << (startWithSearchTerm ? SqlLike::startsWith(arg1) : SqlLike::contains(arg1));
    }
    if (!model->readBound(*CDBManager::instance()->inventoryDatabase(), sql, values)) {
        // An empty text from failureText() leaves the status line alone.
        const QString lost = CDBManager::instance()->failureText(QString(), model->lastError());
        if (!lost.isEmpty()) {
            status->show(lost, 0);
        }
    }
    ui->tableView->resizeColumnsToContents();
}

void ProductSelector::chooseRow(const QModelIndex& index)
{
    // Column 0 is BAR_CODE, so the code is the same whichever cell of the row was clicked.
    selectedCode = model->record(index.row()).value(0).toString();
    close();
}

void ProductSelector::on_push_select_clicked()
{
    status->show(QString(), StatusLine::Neutral);
    const QModelIndex index = ui->tableView->currentIndex();
    if (!index.isValid()) {
        status->show(tr("Please select a product by clicking on table row first"), StatusLine::Error);
        return;
    }
    chooseRow(index);
}

void ProductSelector::on_push_close_clicked()
{
    close();
}

void ProductSelector::OnRowDoubleClicked(QModelIndex index)
{
    if (index.isValid()) {
        chooseRow(index);
    }
}

void ProductSelector::on_check_out_of_stock_items_toggled(bool)
{
    // The rebuild comes first because the filter slot copies currentQuery; calling that slot
    // directly keeps the typed text in force under the new setting.
    buildQuery();
    on_line_filter_textChanged(ui->line_filter->text());
}

void ProductSelector::on_line_filter_textEdited(QString) {}
void ProductSelector::on_line_filter_cursorPositionChanged(int, int) {}
