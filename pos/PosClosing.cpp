#include "PosClosing.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CardCharges.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "ItemEntrySql.h"
#include "LogCategories.h"
#include "MainWindow.h"
#include "PendingPayments.h"
#include "SavedSales.h"
#include "ui_CPOS.h"
#include "PreparedQueries.h"

#include <QComboBox>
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

// One statement each: a line inserted meanwhile keeps its sale, and so does
// an approved card charge (the sale is stored with it instead).
const QString REMOVE_ALL_EMPTY = QStringLiteral(
    "DELETE FROM tbl_21 WHERE STATUS = -1 AND NOT EXISTS (SELECT 1 FROM tbl_22 WHERE TRANSACTION_ID = tbl_21.ID) "
    "AND NOT EXISTS (SELECT 1 FROM tbl_card_charge WHERE TRANSACTION_ID = tbl_21.ID AND STATUS = :approved)");
const QString REMOVE_EMPTY = QStringLiteral(
    "DELETE FROM tbl_21 WHERE ID = :id AND STATUS = -1 "
    "AND NOT EXISTS (SELECT 1 FROM tbl_22 WHERE TRANSACTION_ID = :line_sale_id) "
    "AND NOT EXISTS (SELECT 1 FROM tbl_card_charge WHERE TRANSACTION_ID = :charge_sale_id AND STATUS = :approved)");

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
        query->bindValue(QStringLiteral(":approved"), int(CardCharges::Outcome::Approved));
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
        query->bindValue(QStringLiteral(":charge_sale_id"), id.toLongLong());
        query->bindValue(QStringLiteral(":approved"), int(CardCharges::Outcome::Approved));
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

QString PosClosing::closeQuestion() const
{
    const QString question = CPOS::tr("Do you really want to close POS?");
    const QString held = screen.pendingPayments->heldName(screen.transactionId);
    const QComboBox* status = screen.invoiceMode ? screen.ui->comboInvoiceStatus : screen.ui->comboReceiptStatus;
    if (held.isEmpty() || status->currentIndex() == 2) {
        return question;
    }
    return question + QStringLiteral("\n\n")
           + CPOS::tr("The sale \"%1\" opened from Pending Payments is not paid: it is kept in Pending Payments.")
                 .arg(held);
}

bool PosClosing::prepareClose(bool userCloses)
{
    removeEmptySales();
    if (!screen.saleModified) {
        return true;
    }
    // A sale without lines was just removed: there is nothing left to save.
    if (screen.itemIndexes.empty() && !screen.transactionId.isEmpty() && !saleRowExists(screen.transactionId)) {
        return true;
    }
    // On the way out the sale is stored as it stands: an amount not charged
    // to the card is not counted as paid.
    const SalePayment::RoadScope road(&screen.paymentRoad, SalePayment::Road::Leaving);
    const int result = screen.saveTransaction();
    if (result == 4 && userCloses && salesServerUnreachable()) {
        if (!leaveUnsaved()) {
            return false;
        }
        // A sale never stored comes back on this terminal's next sales screen.
        SavedSales::offerAgain(screen.transactionId);
        return true;
    }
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

bool PosClosing::handOver()
{
    const QString id = screen.transactionId;
    // A sale saved on this screen is finished: the next screen starts a new one.
    const bool inProgress = screen.saleState != 2 && !id.isEmpty() && !screen.itemIndexes.empty();
    screen.saleRecord->setHandingOver(inProgress);
    const bool closed = screen.prepareClose();
    screen.saleRecord->setHandingOver(false);
    if (closed && inProgress) {
        SavedSales::reopenAfterRestart(id, screen.invoiceMode);
    }
    return closed;
}

void PosClosing::tellCardCharges()
{
    const QString id = screen.transactionId;
    if (id.isEmpty() || id == toldSale) {
        return;
    }
    toldSale = id;
    screen.tellUnstoredCardCharges(id);
}

bool PosClosing::salesServerUnreachable()
{
    if (CAppContext::instance()->databaseType == 1) {
        return false;
    }
    // The manager opens a lost connection again here; a failed open means no answer.
    CDBManager* manager = CDBManager::instance();
    manager->salesDatabase();
    return !manager->isSalesOpen();
}

bool PosClosing::leaveUnsaved()
{
    const QMessageBox::StandardButton answer = QMessageBox::question(
        &screen, CPOS::tr("Server cannot be reached"),
        CPOS::tr("The sale could not be saved because the database server cannot be reached. It stays as it was "
                 "last stored, and a sale never stored is offered again on this terminal once the server is back."
                 "\n\nLeave the sales screen anyway?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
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
    // Setting the style sheet polished the entry boxes again, which put back
    // the heights their own rules give: the layout pass sets them again.
    screen.AdjustSizes();
}
