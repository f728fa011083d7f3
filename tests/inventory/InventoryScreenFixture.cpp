/*
 * Builds a small inventory database in a temporary folder and drives table views by their model
 * and signals. setUp() comes first, since add() and exec() work on the inventory connection held
 * by CDBManager, and it creates the databases before putting any rows in. It then adds its rows
 * through those same two helpers and adjusts some by SQL. The view helpers keep no state and act
 * on whatever model the given view shows.
 */
#include "InventoryScreenFixture.h"

#include "CDBManager.h"
#include "PosFixture.h"
#include "TestEnvironment.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QModelIndex>
#include <QPoint>
#include <QWidget>
#include <QVariant>

namespace InventoryScreenFixture {

bool exec(const QString& sql)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    return query.exec(sql);
}

qlonglong add(const QString& code, const QString& name, double price, qint64 quantity, qint64 subItems, bool service)
{
    PosFixture::Stock stock;
    stock.code = code;
    stock.name = name;
    stock.price = price;
    stock.quantity = quantity;
    stock.subItems = subItems;
    stock.service = service;
    return PosFixture::addStock(stock);
}

namespace {
// Hands `ok` back unchanged, so it can wrap a step inside a condition; the caller passes __LINE__
// to make the warning point at the step that failed.
bool check(bool ok, int line)
{
    if (!ok) {
        qWarning() << "fixture step failed at line" << line;
    }
    return ok;
}
}

bool setUp()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("inventory_screen_db"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    PosFixture::resetSettings();
    if (!PosFixture::createSqliteDatabases(folder)) {
        return false;
    }
    PosFixture::loginAdministrator();
    bool ok = true;
    // Once `ok` is false the && skips the later checked steps, so a failed run logs one line, that
    // of the first failure.
    ok = ok && check(add(QStringLiteral("ABX1"), QStringLiteral("Cabin"), 10) > 0, __LINE__);
    ok = ok && check(add(QStringLiteral("ABONLY"), QStringLiteral("Slab"), 11) > 0, __LINE__);
    ok = ok && check(add(QStringLiteral("XONLY"), QStringLiteral("Pear"), 12) > 0, __LINE__);
    ok = ok && check(add(QStringLiteral("J50"), QStringLiteral("50% Juice"), 999) > 0, __LINE__);
    ok = ok && check(add(QStringLiteral("G500"), QStringLiteral("500 g"), 1234.5) > 0, __LINE__);
    ok = ok && check(add(QStringLiteral("OB"), QStringLiteral("O'Brien"), 1500) > 0, __LINE__);
    ok = ok && check(add(QStringLiteral("MILK"), QStringLiteral("Milk"), 2) > 0, __LINE__);
    ok = ok && check(add(QStringLiteral("SOY"), QStringLiteral("Soy Milk"), 3) > 0, __LINE__);
    ok = ok && check(add(QStringLiteral("NOATTR"), QStringLiteral("Lost Attribute"), 4) > 0, __LINE__);
    ok = ok && check(add(QStringLiteral("ZERO"), QStringLiteral("Zero Zero"), 5, 0, 0) > 0, __LINE__);
    ok = ok && check(add(QStringLiteral("SUB1"), QStringLiteral("Zero One"), 6, 0, 1) > 0, __LINE__);
    ok = ok && check(add(QStringLiteral("SRV"), QStringLiteral("Repair"), 7, 0, 0, true) > 0, __LINE__);
    // Locations are set by SQL because add() takes none. An UPDATE that matches no row still
    // succeeds, so the codes here must equal those added above.
    ok = ok && check(exec(QStringLiteral("UPDATE tbl_10 SET STORAGE_LOCATION = 'BOX-X' WHERE BAR_CODE = 'ABX1'")), __LINE__);
    ok = ok && check(exec(QStringLiteral("UPDATE tbl_10 SET STORAGE_LOCATION = 'SHELF' WHERE BAR_CODE = 'ABONLY'")), __LINE__);
    ok = ok && check(exec(QStringLiteral("UPDATE tbl_10 SET STORAGE_LOCATION = 'X-RACK' WHERE BAR_CODE = 'XONLY'")), __LINE__);
    // A product whose attribute row is gone (older files may hold such rows).
    QSqlQuery pragma(*CDBManager::instance()->inventoryDatabase());
    // Remembers whether enforcement was on, because ID 999 below would break a foreign key while
    // it is; it is switched back on even when the update failed.
    const bool keys = pragma.exec(QStringLiteral("PRAGMA foreign_keys")) && pragma.next() && pragma.value(0).toInt() == 1;
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    ok = ok && check(exec(QStringLiteral("UPDATE tbl_3 SET ATTRIB_1_ID = 999 WHERE PRODUCT_CODE = 'P-NOATTR'")), __LINE__);
    if (keys) {
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    return ok;
}

QStringList column(QTableView* view, int column)
{
    QStringList values;
    QAbstractItemModel* model = view->model();
    // Qt's SQL models load rows in batches and rowCount() counts just the loaded ones, so the rest
    // is fetched before reading.
    while (model->canFetchMore(QModelIndex())) {
        model->fetchMore(QModelIndex());
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        values << model->index(row, column).data().toString();
    }
    return values;
}

// Clears the old selection, then adds matching rows one by one; the last match ends up as the
// current row. It looks at rows already loaded and fetches no more.
void selectRows(QTableView* view, int column, const QStringList& values)
{
    QAbstractItemModel* model = view->model();
    view->selectionModel()->clearSelection();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, column);
        if (values.contains(index.data().toString())) {
            view->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

void chooseColumnsMenu(QTableView* view)
{
    // The timer is set before the signal because a menu run with exec() blocks the emit; the keys
    // then arrive from the menu's own event loop. Down moves to the first entry and Return chooses
    // it.
    QTimer::singleShot(200, []() {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    emit view->customContextMenuRequested(QPoint(5, 5));
}

}
