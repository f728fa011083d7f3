#include "PosClosing.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "ItemEntrySql.h"
#include "LogCategories.h"
#include "MainWindow.h"
#include "PreparedQueries.h"

#include <QDebug>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QLatin1String>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace {

const int CLOSING_SALES_MANAGEMENT = 3;
const QString UNLOCK = QStringLiteral("unlock");

// One statement each: a line inserted meanwhile keeps its sale.
const QString REMOVE_ALL_EMPTY = QStringLiteral(
    "DELETE FROM tbl_21 WHERE STATUS = -1 AND NOT EXISTS (SELECT 1 FROM tbl_22 WHERE TRANSACTION_ID = tbl_21.ID)");
const QString REMOVE_EMPTY = QStringLiteral(
    "DELETE FROM tbl_21 WHERE ID = :id AND STATUS = -1 "
    "AND NOT EXISTS (SELECT 1 FROM tbl_22 WHERE TRANSACTION_ID = :line_sale_id)");

}

PosClosing::PosClosing(CPOS& screen, PreparedQueries* statements) : screen(screen), statements(statements) {}

void PosClosing::saleStarted(const QString& id)
{
    if (!id.isEmpty() && !startedSales.contains(id)) {
        startedSales << id;
    }
}

void PosClosing::removeEmptySales()
{
    QSqlDatabase* sales = CDBManager::instance()->salesDatabase();
    if (CAppContext::instance()->databaseType == 1) {
        QSqlQuery* query = statements->get(sales, REMOVE_ALL_EMPTY);
        if (!query->exec()) {
            qCDebug(corvaloPos).noquote() << query->lastQuery() << query->lastError().text();
        }
        startedSales.clear();
        return;
    }
    QStringList left;
    for (const QString& id : qAsConst(startedSales)) {
        QSqlQuery* query = statements->get(sales, REMOVE_EMPTY);
        query->bindValue(QStringLiteral(":id"), id.toLongLong());
        query->bindValue(QStringLiteral(":line_sale_id"), id.toLongLong());
        if (!query->exec()) {
            qCDebug(corvaloPos).noquote() << query->lastQuery() << query->lastError().text();
            left << id;
        }
    }
    startedSales = left;
}

bool PosClosing::saleRowExists(const QString& id)
{
    QSqlQuery* query = statements->get(CDBManager::instance()->salesDatabase(), ItemEntrySql::saleExists());
    query->bindValue(QStringLiteral(":id"), id.toLongLong());
    // When the check itself fails, the save says what is wrong.
    bool exists = true;
    if (query->exec() && query->next()) {
        exists = query->value(0).toLongLong() > 0;
    }
    query->finish();
    return exists;
}

bool PosClosing::prepareClose()
{
    removeEmptySales();
    if (!screen.saleModified) {
        return true;
    }
    // A sale without lines was just removed: there is nothing left to save.
    if (screen.itemIndexes.empty() && !screen.transactionId.isEmpty() && !saleRowExists(screen.transactionId)) {
        return true;
    }
    const int result = screen.saveTransaction();
    if (result == 1 || result == 4) {
        return false;
    }
    if (screen.saleState == 2 && CAppContext::instance()->hasPermission(CLOSING_SALES_MANAGEMENT)) {
        if (screen.on_pushButtonPay_clicked() != 0) {
            return false;
        }
    }
    return true;
}

bool PosClosing::lockAvailable()
{
    return DialogRegistry::instance().isRegistered(UNLOCK);
}

void PosClosing::lock()
{
    CAppContext* context = CAppContext::instance();
    const QString user = context->userName();
    if (user == QLatin1String("DEFAULT USER")) {
        QMessageBox::information(&screen, CPOS::tr("Lock"),
                                 CPOS::tr("Currently no users exist in the system, hence the lock function is not "
                                          "available."));
        return;
    }
    const DialogRegistry::Runner unlock = DialogRegistry::instance().runner(UNLOCK);
    if (!unlock) {
        return;
    }
    const QString styleSheet = screen.styleSheet();
    screen.setStyleSheet(QStringLiteral("background:transparent;"));
    // Only the user's password (or a verified recovery) opens the screen again.
    int result = 0;
    do {
        result = unlock(context->mainWindow, user);
    } while (result == 0);
    screen.setStyleSheet(styleSheet);
}
