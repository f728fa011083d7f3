#include "PendingPayments.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "CPosButton.h"
#include "LogCategories.h"
#include "PosButtonStyle.h"
#include "PosForm.h"
#include "PendingStock.h"
#include "PosTips.h"
#include "ReportParameterDialog.h"
#include "SaleRecord.h"
#include "SavedSales.h"
#include "ui_CPOS.h"
#include "ColumnLengths.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QDebug>
#include <QGridLayout>
#include <QLayoutItem>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVariant>

#include <algorithm>

namespace {

const int PENDING_SALES_MANAGEMENT = 3;
// PAYMENT_NAME holds at most 50 characters.
const int PAYMENT_NAME_LENGTH = ColumnLengths::of("tbl_23", "PAYMENT_NAME");
// Held sales claimed by the screens of this process that are still on screen.
QSet<QString> claimedOnScreens;

bool pendingNetworkMode()
{
    return CAppContext::instance()->databaseType == 2;
}

void logPendingSqlError(const QSqlError& error)
{
    qCDebug(corvaloPos).noquote() << error.databaseText() + QStringLiteral("    ") + error.driverText();
}

}

PendingPayments::PendingPayments(CPOS& screen, Ui::CPOS& form) : screen(screen), ui(form) {}

int PendingPayments::nextIndex(const QList<PendingPaymentEntry>& entries)
{
    int largest = 0;
    for (const PendingPaymentEntry& entry : entries) {
        largest = std::max(largest, entry.buttonIndex);
    }
    return entries.isEmpty() ? 1 : largest + 1;
}

QGridLayout* PendingPayments::grid() const
{
    return qobject_cast<QGridLayout*>(ui.scrollAreaPendingPaymentsContents->layout());
}

void PendingPayments::setTitle(const QString& title)
{
    ui.tabWidget->setTabText(screen.showPosButtons ? 2 : 1, title);
}

QString PendingPayments::countTitle() const
{
    return CPOS::tr("Pending (") + QString::number(screen.pendingPaymentIds.size()) + QStringLiteral(")");
}

void PendingPayments::hold()
{
    if (screen.transactionId.isEmpty()) {
        screen.showStatusMessage(CPOS::tr("Nothing to add to pending payment. First create a sale."), true, true);
        return;
    }
    if (screen.itemIndexes.empty()) {
        screen.showStatusMessage(CPOS::tr("No items exist in sale. Nothing to add to pending payment."), true, true);
        return;
    }
    if (screen.saleState == 2 && !CAppContext::instance()->hasPermission(PENDING_SALES_MANAGEMENT)) {
        QMessageBox::information(&screen, CPOS::tr("Already paid!"),
                                 CPOS::tr("You are not allowed to add already paid invoice to pending payments Please "
                                          "contact ADMINISTRATOR user of Corvalo and request Sales Management "
                                          "permissions."),
                                 QMessageBox::Ok);
        return;
    }
    // The header is written as a save writes it: the save's checks come first.
    double paid = 0.0;
    double adjustment = 0.0;
    if (screen.checkAmounts(&paid, &adjustment) != 0) {
        return;
    }
    SalePayment::State before;
    SalePayment::Store payment;
    {
        const SalePayment::RoadScope road(&screen.paymentRoad, SalePayment::Road::Screen);
        if (screen.planPayment(paid, adjustment, &before, &payment) != 0) {
            return;
        }
    }

    PosTips::show(QStringLiteral("err_msg_41"), CPOS::tr("Pending Payment"),
                  CPOS::tr("<p><b>Pay Later</b> function adds the current sale to pending payment. It is very useful "
                           "function when you want to hold the payment for one customer, but  want to process the "
                           "next customer. It is also useful in restaurants and cafes where customer orders first "
                           "and pays later. You can add each customer order to pending payment, and open later when "
                           "the customer is ready to pay.</p>"),
                  &screen, true);

    const int index = nextIndex(screen.pendingPaymentIds);
    QString name;
    {
        ReportParameterDialog prompt(&screen, false);
        prompt.ui->label->setText(CPOS::tr("Payment Reference"));
        prompt.setWindowTitle(CPOS::tr("Pending Payment"));
        prompt.ui->lineEditValue->setMaxLength(PAYMENT_NAME_LENGTH);
        prompt.ui->lineEditValue->setText(QStringLiteral("Payment_") + QString::number(index));
        prompt.ui->lineEditValue->setInputMethodHints(Qt::ImhNoPredictiveText);
        prompt.setModal(true);
        prompt.exec();
        name = prompt.text();
    }
    // Cancel or an empty name gives the hold up before anything is written.
    if (name.trimmed().isEmpty()) {
        return;
    }

    // The sale's header, as a save writes it, and its held row commit together:
    // a refused hold leaves nothing held.
    if (screen.invoiceMode) {
        screen.updateInvoiceStatus();
    } else {
        screen.updateReceiptStatus();
    }
    const QDateTime now = QDateTime::currentDateTime();
    const SaleRecord::Header header = PosForm::saleHeader(screen, ui, payment.paid, adjustment);
    const QString saleId = screen.transactionId;
    // Set when the held row's insert failed.
    bool insertFailed = false;
    auto insertHeld = [&]() {
        QSqlQuery* query = CDBManager::instance()->salesQuery();
        query->prepare(QStringLiteral("INSERT INTO tbl_23 (TRANSACTION_ID, BUTTON_INDEX, PAYMENT_NAME) "
                                      "VALUES (:transaction_id, :button_index, :payment_name)"));
        query->bindValue(QStringLiteral(":transaction_id"), saleId.toLongLong());
        query->bindValue(QStringLiteral(":button_index"), index);
        query->bindValue(QStringLiteral(":payment_name"), name);
        const bool inserted = query->exec();
        if (!inserted) {
            qCDebug(corvaloPos).noquote() << query->lastError().driverText();
        }
        query->finish();
        insertFailed = !inserted;
        return inserted && SalePayment::record(before, payment, screen.decimalPlaces);
    };
    if (!screen.saleRecord->writeHeader(saleId, header, now, insertHeld)) {
        screen.saleState = 1;
        if (screen.saleRecord->conflict() != SaleRecord::Conflict::None) {
            screen.savedSales->showConflict(screen.saleRecord->conflict() == SaleRecord::Conflict::Deleted);
            return;
        }
        screen.showStatusMessage(insertFailed ? CPOS::tr("Error occurred while creating pending payment.")
                                             : CPOS::tr("Error occurred while adding to pending payments."),
                                 true, true);
        return;
    }
    ui.dateTimeInvoiceLastUpdated->setDateTime(now);
    ui.dateTimeReceiptLastUpdated->setDateTime(now);
    SalePayment::countShift(before, payment, screen.decimalPlaces);

    // A claimed sale held again here is no longer this terminal's.
    if (openedSaleId == saleId) {
        openedSaleId.clear();
        claimedOnScreens.remove(saleId);
        screen.pendingStock->dropClaim(saleId.toLongLong());
    }

    PendingPaymentEntry entry;
    entry.buttonIndex = index;
    entry.transactionId = saleId;
    entry.paymentName = name;
    screen.pendingPaymentIds.append(entry);
    setTitle(countTitle());
    clearButtons();
    createButtons();

    // The header written is the save: the held sale leaves the screen.
    CDBManager::instance()->checkpoint();
    screen.saleState = 2;
    screen.saleModified = false;
    screen.showStatusMessage(CPOS::tr("Saved successfully"), false, true);
    screen.resetSale(true, true);
}

void PendingPayments::open(const QString& saleId)
{
    if (screen.saleState != 2 && !screen.transactionId.isEmpty() && !screen.itemIndexes.empty()
        && QMessageBox::question(&screen, CPOS::tr("Not Paid"),
                                 CPOS::tr("Your current invoice is not paid and will be saved in current state. You "
                                          "can add it to pending payments first. Do you want to proceed with loading "
                                          "pending payment?  "),
                                 QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes) {
        return;
    }
    // The sale on screen is stored before the held one replaces it.
    if (screen.saleModified) {
        const int saved = screen.saveTransaction();
        if (saved == 1 || saved == 4) {
            return;
        }
    }

    const bool network = pendingNetworkMode();
    if (network) {
        screen.pendingPaymentsLock.lock();
    }
    QString name = saleId;
    for (int i = 0; i < screen.pendingPaymentIds.size(); ++i) {
        if (screen.pendingPaymentIds.at(i).transactionId == saleId) {
            name = screen.pendingPaymentIds.at(i).paymentName;
            screen.pendingPaymentIds.removeAt(i);
            break;
        }
    }
    if (name.isEmpty()) {
        name = saleId;
    }
    setTitle(screen.pendingPaymentIds.isEmpty() ? CPOS::tr("Pending Payments") : countTitle());

    const Claim claimed = claim(saleId, name);
    clearButtons();
    createButtons();

    if (claimed == Claim::Claimed) {
        loadClaimed(saleId, name, [&]() {
            return screen.invoiceMode ? screen.savedSales->openInvoice(saleId) : screen.savedSales->openReceipt(saleId);
        });
    }
    if (network) {
        screen.pendingPaymentsLock.unlock();
    }
    // A sale held again while this one opened shows in the list.
    if (heldAgain) {
        heldAgain = false;
        refresh();
    }
    if (claimed != Claim::Claimed) {
        refuseClaim(claimed);
    }
}

bool PendingPayments::openClaimed(const QString& saleId, const std::function<bool()>& load)
{
    QSqlQuery query(*CDBManager::instance()->salesDatabase());
    query.prepare(QStringLiteral("SELECT PAYMENT_NAME FROM tbl_23 WHERE TRANSACTION_ID = :transaction_id"));
    query.bindValue(QStringLiteral(":transaction_id"), saleId.toLongLong());
    if (!query.exec()) {
        logPendingSqlError(query.lastError());
        screen.showStatusMessage(
            CDBManager::instance()->failureText(
                CPOS::tr("Error occurred while opening pending payment. Please check sales database."), query.lastError()),
            true, true);
        return false;
    }
    QString name;
    bool held = query.next();
    if (held) {
        name = query.value(0).toString();
    }
    query.finish();

    if (!held) {
        // Not held: it may still be on the screen of the terminal that claimed it.
        const Claim taken = takeOver(saleId, &name);
        if (taken != Claim::Claimed) {
            refuseClaim(taken);
            return false;
        }
    }
    // Every open is claimed: a second till meets the claim.
    const Claim claimed = claim(saleId, name, held);
    if (claimed != Claim::Claimed) {
        refuseClaim(claimed);
        return false;
    }
    const bool opened = loadClaimed(saleId, name, load, held);
    refresh();
    return opened;
}

PendingPayments::Claim PendingPayments::takeOver(const QString& saleId, QString* name)
{
    const qlonglong id = saleId.toLongLong();
    bool ok = false;
    const QList<PendingStock::Claimant> others = screen.pendingStock->otherClaims(id, &ok);
    if (!ok) {
        return Claim::Failed;
    }
    if (others.isEmpty()) {
        name->clear();
        return Claim::Claimed;
    }
    const PendingStock::Claimant& other = others.first();
    const QString terminal = other.terminalId.isEmpty() ? other.hostName
                                                        : CPOS::tr("%1 on %2").arg(other.terminalId, other.hostName);
    if (QMessageBox::question(&screen, CPOS::tr("Sale Opened Elsewhere"),
                              CPOS::tr("This sale has already been opened on another terminal.") + QStringLiteral("\n\n")
                                  + CPOS::tr("Terminal %1 holds it. Take it over only if that terminal will not "
                                             "come back to it. Do you want to take this sale over?")
                                        .arg(terminal),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes) {
        return Claim::Taken;
    }
    // Only the terminal whose delete removed the claim goes on.
    const int dropped = screen.pendingStock->dropClaimOf(id, other);
    if (dropped < 0) {
        return Claim::Failed;
    }
    if (dropped == 0) {
        return Claim::Taken;
    }
    // Empty when that terminal opened it without holding it.
    *name = other.paymentName;
    return Claim::Claimed;
}

bool PendingPayments::loadClaimed(const QString& saleId, const QString& name, const std::function<bool()>& load,
                                  bool held)
{
    // The sale counts as on screen from here: a refresh while it loads (the
    // previous sale held again) leaves it alone.
    claimedOnScreens.insert(saleId);
    // A sale held under a name opens as a pending payment.
    screen.pendingPaymentOpen = !name.isEmpty();
    const bool opened = load() && screen.transactionId == saleId;
    screen.pendingPaymentOpen = false;
    if (opened) {
        openedSaleId = saleId;
        openedSaleName = name;
    } else {
        // A sale that did not open stays held; one that was not held (taken
        // over, or opened from a list) is only no longer claimed.
        claimedOnScreens.remove(saleId);
        if (held) {
            holdAgain(saleId, name);
            heldAgain = true;
        } else {
            screen.pendingStock->dropClaim(saleId.toLongLong());
        }
    }
    return opened;
}

void PendingPayments::refuseClaim(Claim claimed)
{
    refresh();
    screen.showStatusMessage(claimed == Claim::Taken
                                 ? CPOS::tr("This sale has already been opened on another terminal.")
                                 : CDBManager::instance()->failureText(
                                       CPOS::tr("Error occurred while opening pending payment. Please check "
                                                "sales database."),
                                       QSqlError()),
                             true, true);
}

PendingPayments::Claim PendingPayments::claim(const QString& saleId, const QString& name, bool held)
{
    // The note comes first: a crash after the delete still finds the sale.
    const qlonglong id = saleId.toLongLong();
    // The name as stored (one an older file holds longer is kept whole); an
    // empty name (a sale not held) is stored as empty text, never NULL.
    if (!screen.pendingStock->noteClaim(id, name.isEmpty() ? QStringLiteral("") : name)) {
        return Claim::Failed;
    }
    // The delete claims the held sale: only the terminal whose delete
    // removed its row opens it.
    QSqlQuery* query = CDBManager::instance()->salesQuery();
    query->prepare(QStringLiteral("DELETE FROM tbl_23 WHERE TRANSACTION_ID = :transaction_id"));
    query->bindValue(QStringLiteral(":transaction_id"), id);
    const bool executed = query->exec();
    const bool claimed = executed && query->numRowsAffected() > 0;
    if (!executed) {
        logPendingSqlError(query->lastError());
    }
    query->finish();
    if (!executed || (held && !claimed)) {
        // A screen of this process that has the sale keeps the claim (one row per terminal).
        if (!claimedOnScreens.contains(saleId)) {
            screen.pendingStock->dropClaim(id);
        }
        return executed ? Claim::Taken : Claim::Failed;
    }
    // Claims another terminal left on this sale are over now.
    screen.pendingStock->dropOtherClaims(id);
    return Claim::Claimed;
}

bool PendingPayments::holdAgain(const QString& saleId, const QString& name)
{
    const qlonglong id = saleId.toLongLong();
    // A sale another terminal took over is its claim now: it is not held behind it.
    bool ok = false;
    const bool stillClaimed = screen.pendingStock->holdsClaim(id, &ok);
    if (!ok) {
        return false;
    }
    if (!stillClaimed) {
        return true;
    }
    // A sale opened without being held leaves no held sale behind.
    if (name.isEmpty()) {
        return screen.pendingStock->dropClaim(id);
    }
    QSqlQuery query(*CDBManager::instance()->salesDatabase());
    query.prepare(QStringLiteral("SELECT STATUS, (SELECT COUNT(*) FROM tbl_23 WHERE TRANSACTION_ID = :held_id) "
                                 "FROM tbl_21 WHERE ID = :id"));
    query.bindValue(QStringLiteral(":held_id"), id);
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        logPendingSqlError(query.lastError());
        return false;
    }
    // A sale stored as PAID, deleted meanwhile or held already is not held again.
    bool inserted = false;
    if (query.next() && query.value(0).toInt() != 2 && query.value(1).toLongLong() == 0) {
        query.finish();
        query.prepare(QStringLiteral("INSERT INTO tbl_23 (TRANSACTION_ID, BUTTON_INDEX, PAYMENT_NAME) "
                                     "VALUES (:transaction_id, :button_index, :payment_name)"));
        query.bindValue(QStringLiteral(":transaction_id"), id);
        query.bindValue(QStringLiteral(":button_index"), nextIndex(screen.pendingPaymentIds));
        query.bindValue(QStringLiteral(":payment_name"), name);
        if (!query.exec()) {
            logPendingSqlError(query.lastError());
            return false;
        }
        inserted = true;
    }
    query.finish();
    bool dropped = true;
    screen.pendingStock->dropClaim(id, &dropped);
    if (inserted && !dropped) {
        // Taken over while it was held again: it is not held behind the new owner.
        query.prepare(QStringLiteral("DELETE FROM tbl_23 WHERE TRANSACTION_ID = :transaction_id"));
        query.bindValue(QStringLiteral(":transaction_id"), id);
        if (!query.exec()) {
            logPendingSqlError(query.lastError());
        }
    }
    return true;
}

void PendingPayments::holdLeftClaims()
{
    bool ok = false;
    const QList<QPair<qlonglong, QString>> claims = screen.pendingStock->claims(&ok);
    for (const auto& claimed : claims) {
        const QString saleId = QString::number(claimed.first);
        if (!claimedOnScreens.contains(saleId)) {
            holdAgain(saleId, claimed.second);
        }
    }
}

bool PendingPayments::claimLost(const QString& saleId)
{
    if (saleId.isEmpty() || saleId != openedSaleId) {
        return false;
    }
    bool ok = false;
    const bool held = screen.pendingStock->holdsClaim(saleId.toLongLong(), &ok);
    // A failed read decides nothing: the save meets the same database.
    return ok && !held;
}

QString PendingPayments::heldName(const QString& saleId) const
{
    return !saleId.isEmpty() && saleId == openedSaleId ? openedSaleName : QString();
}

void PendingPayments::left(const QString& saleId)
{
    if (saleId.isEmpty() || saleId != openedSaleId) {
        return;
    }
    openedSaleId.clear();
    claimedOnScreens.remove(saleId);
    if (!holdAgain(saleId, openedSaleName)) {
        screen.showStatusMessage(CPOS::tr("Error occurred while creating pending payment."), true, true);
        return;
    }
    heldAgain = true;
    refresh();
}

void PendingPayments::refresh()
{
    // A refresh never waits: while an open holds the list the next one reloads.
    const bool network = pendingNetworkMode();
    if (network && !screen.pendingPaymentsLock.tryLock()) {
        return;
    }
    // Sales claimed here and left while the server could not be reached, or
    // by a crash, are held again first.
    holdLeftClaims();
    clearButtons();
    screen.pendingPaymentIds.clear();
    QSqlQuery query(*CDBManager::instance()->salesDatabase());
    query.prepare(QStringLiteral("SELECT p.TRANSACTION_ID, p.BUTTON_INDEX, p.PAYMENT_NAME FROM tbl_23 p "
                                 "INNER JOIN tbl_21 s ON s.ID = p.TRANSACTION_ID WHERE s.INVOICE_MODE = :invoice_mode"));
    query.bindValue(QStringLiteral(":invoice_mode"), screen.invoiceMode ? 1 : 0);
    if (!query.exec()) {
        logPendingSqlError(query.lastError());
        // An empty list is not shown as if nothing were held.
        if (CDBManager::instance()->serverLost(query.lastError())) {
            screen.showStatusMessage(CDBManager::unreachableText(), true, true);
        }
    } else {
        while (query.next()) {
            PendingPaymentEntry entry;
            entry.transactionId = query.value(0).toString();
            entry.buttonIndex = query.value(1).toInt();
            entry.paymentName = query.value(2).toString();
            screen.pendingPaymentIds.append(entry);
        }
    }
    createButtons();
    setTitle(screen.pendingPaymentIds.isEmpty() ? CPOS::tr("Pending") : countTitle());
    heldAgain = false;
    if (network) {
        screen.pendingPaymentsLock.unlock();
    }
}

void PendingPayments::clearButtons()
{
    PosButtonStyle::clearGrid(grid());
}

void PendingPayments::createButtons()
{
    QGridLayout* layout = grid();
    const int columns = screen.buttonColumns;
    for (int k = 0; k < screen.pendingPaymentIds.size(); ++k) {
        const PendingPaymentEntry& entry = screen.pendingPaymentIds.at(k);
        QString text = entry.paymentName;
        const bool shortened = text.size() > 13;
        if (shortened) {
            text = text.left(10) + QStringLiteral(" ..");
        }
        auto* button = new CPosButton(text, entry.transactionId, &screen);
        if (shortened) {
            button->setToolTip(entry.paymentName);
        }
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button, 2 * (k / columns), k % columns);
        button->setStyleSheet(PosButtonStyle::rowRule(k / columns, screen.buttonSize) + PosButtonStyle::fixedRules());
        QObject::connect(button, &QPushButton::clicked, &screen, &CPOS::PendingPaymentButtonClicked);
        layout->update();
        ui.scrollAreaPendingPaymentsContents->updateGeometry();
    }
    ui.tabWidget->updateGeometry();
}
