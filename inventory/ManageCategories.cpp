/*
 * Shows one lookup table in a sorted view and adds, renames or deletes its rows. The constructor
 * turns the kind into a table name, the place where its rows are referenced, and the captions; the
 * other methods build their SQL from those fields. Selecting a row copies its name into the edit
 * field, which add and update then read. Each write goes straight to the database through its own
 * query, not through the model, so it ends with a reload to bring the table up to date.
 */
#include "ManageCategories.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedTableModel.h"
#include "ConfigSettings.h"
#include "DatabaseSupport.h"
#include "LogCategories.h"
#include "MainWindow.h"
#include "ReportPrinter.h"
#include "SortingProxyModel.h"
#include "StatusLine.h"
#include "TextLengthLimit.h"
#include "ui_ManageCategories.h"
#include "ColumnLengths.h"

#include <QDebug>
#include <QHeaderView>
#include <QMessageBox>
#include <QScroller>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLatin1Char>
#include <QLatin1String>
#include <QModelIndex>
#include <QPushButton>
#include <QVariant>

ManageCategories::ManageCategories(QWidget* parent, int kind) : CorvaloDialog(parent), ui(new Ui::ManageCategories)
{
    ui->setupUi(this);
    // Scroll areas receive mouse events on their viewport, so the drag-to-scroll gesture is
    // grabbed there and not on the widget itself.
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableView->viewport(), QScroller::LeftMouseButtonGesture);
    status = new StatusLine(ui->labelStatus);

    // Created without a parent, so the destructor has to delete it.
    model = new CheckedTableModel(nullptr, *CDBManager::instance()->inventoryDatabase());
    const bool network = CAppContext::instance()->databaseType == 2;

    ConfigSettings* config = ConfigSettings::instance();
    struct Kind
    {
        const char* table;
        const char* referencing;
        const char* column;
        QString title;
        QString header;
        QString windowTitle;
    };
    // The order of the entries is the meaning of `kind`: kind 2 reads kinds[1], the sub-category
    // table tbl_2_4. A new list belongs at the end, with the range check below extended to match.
    const Kind kinds[] = {
        {"tbl_2", "tbl_3", "CATEGORY_ID", tr("PRODUCT CATEGORIES"), tr("Product Categories"),
         tr("Categories") + tr(" Management")},
        {"tbl_2_4", "tbl_3", "SUB_CAT_ID", tr("PRODUCT SUB CATEGORIES"), config->subCategoryCaption(),
         config->subCategoryCaption() + tr(" Management")},
        {"tbl_16", "tbl_17", "CATEGORY_ID", tr("EXPENSE CATEGORIES"), tr("Expense Categories"),
         tr("Expense") + tr(" Categories Management")},
        {"tbl_2_1", "tbl_3", "ATTRIB_1_ID", config->attribute1Caption() + QLatin1Char(' ') + tr("CATEGORIES"),
         config->attribute1Caption() + tr(" Categories"), config->attribute1Caption() + tr(" Categories Management")},
        {"tbl_2_2", "tbl_3", "ATTRIB_2_ID", config->attribute2Caption() + QLatin1Char(' ') + tr("CATEGORIES"),
         config->attribute2Caption() + tr(" Categories"), config->attribute2Caption() + tr(" Categories Management")},
        {"tbl_2_3", "tbl_3", "ATTRIB_3_ID", config->attribute3Caption() + QLatin1Char(' ') + tr("CATEGORIES"),
         config->attribute3Caption() + tr(" Categories"), config->attribute3Caption() + tr(" Categories Management")},
        {"tbl_10_1", "tbl_10", "", tr("LOCATION CATEGORIES"), tr("Storage Locations"),
         tr("Location") + tr(" Categories Management")},
    };
    // Kinds 1 to 6 protect the row with ID 1 from edits and deletion; storage locations (kind 7)
    // have no such row.
    systemRowProtected = kind != 7;
    // With a kind outside 1 to 7 the table name stays empty; the methods that write test for that
    // before they run a statement.
    if (kind >= 1 && kind <= 7) {
        const Kind& k = kinds[kind - 1];
        ui->comboCategoriesType->addItem(k.title);
        tableName = QLatin1String(k.table);
        ColumnLengths::bind(ui->lineEdit, k.table, "NAME");
        referencingTable = QLatin1String(k.referencing);
        referencingColumn = QLatin1String(k.column);
        model->setTable(tableName);
        if (network) {
            model->setSort(1, Qt::AscendingOrder);
        } else {
            // QSqlTableModel places the filter text after WHERE, so a condition that is always
            // true can carry an ORDER BY with it. This gives SQLite's NOCASE order, which
            // setSort() cannot express. Don't combine it with setSort(), which would add a second
            // ORDER BY.
            model->setFilter(QStringLiteral("1=1 ORDER BY NAME COLLATE NOCASE ASC"));
        }
        model->select();
        model->setHeaderData(1, Qt::Horizontal, k.header);
        setWindowTitle(k.windowTitle);
    }

    proxy = new SortingProxyModel(this);
    proxy->setSourceModel(model);
    proxy->setDynamicSortFilter(true);
    ui->tableView->setModel(proxy);
    ui->tableView->setSortingEnabled(true);
    ui->tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableView->setColumnHidden(0, true);
    ui->tableView->resizeColumnsToContents();
    ui->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableView->horizontalHeader()->setStretchLastSection(true);

    // setModel() gives the view a new selection model, so this connection must come after it.
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ManageCategories::OnCategorySelected);
    // These two slots lack the on_object_signal name that setupUi() connects automatically, so
    // they are connected by hand. Renaming them to that pattern as well would make each click run
    // them twice.
    connect(ui->pushButtonDelete, &QPushButton::clicked, this, &ManageCategories::OnPushButtonDeleteClicked);
    connect(ui->pushButtonUpdate, &QPushButton::clicked, this, &ManageCategories::OnPushButtonUpdateClicked);
    ui->lineEdit->setFocus();
    // Hidden but still needed: its single entry is the title that print() puts on the report.
    ui->comboCategoriesType->hide();
}

ManageCategories::~ManageCategories()
{
    delete ui;
    // The proxy is a child of the dialog and is destroyed with it; the model has no parent.
    delete model;
}

bool ManageCategories::runGated(int kind)
{
    MainWindow* window = CAppContext::instance()->mainWindow;
    // A missing main window and a refused permission both return false before any dialog is built.
    if (!window || !window->checkPermission(7)) {
        return false;
    }
    ManageCategories dialog(window, kind);
    dialog.setModal(true);
    dialog.exec();
    return true;
}

void ManageCategories::showStatus(const QString& text, int kind)
{
    status->show(text, kind);
}

QVariant ManageCategories::currentId() const
{
    // The view's rows are proxy rows in the order the user sorted them, while record() expects a
    // row of the source model. After a sort, view row 0 may be source row 4, and skipping the
    // mapping would update or delete the wrong entry.
    const QModelIndex index = proxy->mapToSource(ui->tableView->currentIndex());
    if (!index.isValid()) {
        return QVariant();
    }
    return model->record(index.row()).value(QStringLiteral("ID"));
}

void ManageCategories::reload()
{
    // Selecting again resets the model and the view loses its current row, so currentId() is
    // invalid until a row is picked again. The status line is left alone, which lets callers show
    // their result before reloading.
    model->select();
    ui->lineEdit->clear();
    ui->tableView->show();
}

void ManageCategories::on_pushButtonClose_clicked()
{
    close();
}

void ManageCategories::OnCategorySelected()
{
    const QModelIndex index = proxy->mapToSource(ui->tableView->currentIndex());
    // The current row can also become none; the name field and the buttons then stay as they are.
    if (!index.isValid()) {
        return;
    }
    TextLengthLimit::setText(ui->lineEdit, model->record(index.row()).value(QStringLiteral("NAME")).toString());
    ui->pushButtonDelete->setEnabled(true);
    ui->pushButtonUpdate->setEnabled(true);
    showStatus(tr("Category selected."), StatusLine::Success);
}

bool ManageCategories::IsEmptyText()
{
    // simplified() turns tabs and line breaks into spaces and the remove() drops those, so a name
    // made of whitespace alone counts as empty.
    if (ui->lineEdit->text().simplified().remove(QLatin1Char(' ')).isEmpty()) {
        showStatus(tr("Error: No category name specified."), StatusLine::Error);
        return true;
    }
    return false;
}

// True means the caller must stop, and the user has already been told why: either the name exists
// or the count could not be read. Letter case is ignored, so "food" meets an existing "Food".
bool ManageCategories::IsSameText()
{
    if (tableName.isEmpty()) {
        return false;
    }
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    // Placeholders can stand for values but not for table names, so the table name is inserted as
    // text. It comes from the fixed list in the constructor, while the typed name is bound.
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE LOWER(NAME) = LOWER(?)").arg(tableName));
    query.addBindValue(ui->lineEdit->text());
    if (!query.exec() || !query.next()) {
        // A count that cannot be read never lets a duplicate through silently.
        qCDebug(corvaloInventory) << "lookup list duplicate count:" << query.lastError().text();
        showStatus(sameTextFailure, StatusLine::Error);
        return true;
    }
    if (query.value(0).toLongLong() != 0) {
        QMessageBox::warning(this, tr("Error"), tr("Category already exists in the system"));
        return true;
    }
    return false;
}

bool ManageCategories::IsSystemCategory()
{
    // Without a current row this is false, so callers still have to check for a valid ID
    // themselves.
    return systemRowProtected && currentId().isValid() && currentId().toLongLong() == 1;
}

void ManageCategories::on_pushButtonAdd_clicked()
{
    if (IsEmptyText() || !TextLengthLimit::fits(this, {{ui->lineEdit, tr("Name")}})) {
        return;
    }
    // Must be set before the call: IsSameText() serves both add and update and shows this text
    // when its count fails.
    sameTextFailure = tr("Error: Adding category failed.");
    if (IsSameText()) {
        return;
    }
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    query.prepare(QStringLiteral("INSERT INTO %1 (NAME) VALUES (?)").arg(tableName));
    query.addBindValue(ui->lineEdit->text());
    if (!tableName.isEmpty() && query.exec()) {
        showStatus(tr("Category added successfully"), StatusLine::Success);
    } else {
        qCDebug(corvaloInventory) << "lookup list insert:" << query.lastError().text();
        showStatus(tr("Error: Adding category failed."), StatusLine::Error);
    }
    reload();
}

void ManageCategories::OnPushButtonUpdateClicked()
{
    if (IsEmptyText() || !TextLengthLimit::fits(this, {{ui->lineEdit, tr("Name")}})) {
        return;
    }
    if (IsSystemCategory()) {
        showStatus(tr("Error: System category can't be edited."), StatusLine::Error);
        return;
    }
    sameTextFailure = tr("Error: Updating category failed.");
    if (IsSameText()) {
        return;
    }
    // Without a current row the ID is invalid, the update is skipped and the plain failure message
    // appears.
    const QVariant id = currentId();
    bool ok = false;
    bool gone = false;
    if (id.isValid() && !tableName.isEmpty()) {
        QSqlDatabase& db = *CDBManager::instance()->inventoryDatabase();
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE %1 SET NAME = ? WHERE ID = ?").arg(tableName));
        query.addBindValue(ui->lineEdit->text());
        query.addBindValue(id);
        ok = query.exec();
        if (!ok) {
            qCDebug(corvaloInventory) << "lookup list update:" << query.lastError().text();
        } else if (!DatabaseSupport::reachedRow(query, db, tableName, QStringLiteral("ID = ?"), {id})) {
            // The statement ran but no row has this ID any more, so it counts as a failure with
            // its own message.
            ok = false;
            gone = true;
        }
    }
    showStatus(ok     ? tr("Category updated successfully")
               : gone ? tr("Error: Updating category failed. It was removed on another terminal.")
                      : tr("Error: Updating category failed."),
               ok ? StatusLine::Success : StatusLine::Error);
    // Reloading after a failure too makes a row removed elsewhere disappear from the table.
    reload();
}

void ManageCategories::OnPushButtonDeleteClicked()
{
    if (IsSystemCategory()) {
        showStatus(tr("Error: System category can't be deleted"), StatusLine::Error);
        return;
    }
    const QVariant id = currentId();
    if (!id.isValid() || tableName.isEmpty()) {
        return;
    }
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    // Storage locations have an empty referencing column, so no count is made for them. For the
    // other kinds a single referencing row is enough to block the delete: a category with ID 4
    // stays as long as one product has CATEGORY_ID 4.
    if (!referencingColumn.isEmpty()) {
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(referencingTable, referencingColumn));
        query.addBindValue(id);
        if (!query.exec() || !query.next()) {
            // An unreadable count never allows the delete.
            qCDebug(corvaloInventory) << "lookup list in-use count:" << query.lastError().text();
            showStatus(tr("Error: Deleting category failed."), StatusLine::Error);
            return;
        }
        if (query.value(0).toLongLong() != 0) {
            QMessageBox::warning(
                this, tr("Error"),
                tr("Category can not be deleted because records exist for this category in the system"));
            return;
        }
    }
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(tableName));
    query.addBindValue(id);
    // Three outcomes are told apart here. A row was deleted; the statement ran but affected none,
    // which leaves the query active and means the row had already gone; or the statement failed
    // and the query is inactive.
    if (query.exec() && query.numRowsAffected() > 0) {
        showStatus(tr("Category deleted successfully"), StatusLine::Success);
    } else if (query.isActive()) {
        showStatus(tr("Error: Deleting category failed. It was removed on another terminal."), StatusLine::Error);
    } else {
        qCDebug(corvaloInventory) << "lookup list delete:" << query.lastError().text();
        showStatus(tr("Error: Deleting category failed."), StatusLine::Error);
    }
    ui->lineEdit->clear();
    reload();
}

void ManageCategories::on_comboCategoriesType_currentIndexChanged(int) {}

void ManageCategories::on_pushExport_clicked()
{
    CAppContext::instance()->exportTableToCsv(tr("Categories"), ui->tableView, this);
}

void ManageCategories::print(bool toPdf)
{
    ReportPrinter printer(nullptr);
    // Prints from the view rather than the model, with the title taken from the hidden combo box.
    printer.printTable(ui->comboCategoriesType->currentText(), ui->tableView, false, toPdf, QString(), QString());
}

void ManageCategories::on_pushPrint_clicked()
{
    print(false);
}

void ManageCategories::on_pushSaveAsPDF_clicked()
{
    print(true);
}
