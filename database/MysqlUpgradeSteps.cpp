/*
 * Holds the MySQL upgrade steps for the inventory database (kind 1) and the sales database (kind
 * 2), and ladder puts them in climbing order. Most steps hand U::runStep one lambda with the table
 * changes, a second one for row changes where needed, and the table that carries the version.
 * MySQL commits at every CREATE or ALTER, so a step that stops halfway cannot be rolled back as a
 * whole; that is why the code looks for existing columns, constraints and rows before it adds
 * them. Order matters: later steps use table names such as tbl_3 where earlier ones use names such
 * as tblUsers.
 */
#include "MysqlUpgradeSteps.h"

#include "CAppContext.h"
#include "MainWindow.h"
#include "PasswordHash.h"
#include "Progress.h"
#include "UpgradeSupport.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <QLatin1String>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace {

using U = UpgradeSupport;

// The version table handed to runStep by the earlier steps; the last ones hand over tbl_1 or
// tbl_20 instead. MysqlUpgradeLock::climbAhead reads DB_VERSION from these same three tables.
const QString CORVALO_TABLE = QStringLiteral("tblCorvalo");
// InnoDB is needed for the foreign keys and for rolling back row changes. The character set and
// collation are the ones MysqlTextConversion converts to, so tables made here do not become
// pending there.
const QString TABLE_OPTIONS = QStringLiteral("ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci");

// Server error numbers that mean "it is there already".
const QString DUPLICATE_ENTRY = QStringLiteral("1062");

// A statement whose failure the step does not look at.
void tolerated(UpgradeStepContext& ctx, const QString& sql)
{
    U::run(ctx, sql);
}

// An insert that may find its row there already (a repeated run).
bool insertOnce(UpgradeStepContext& ctx, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(ctx.db);
    if (!q.prepare(sql)) {
        U::logError(q.lastError(), sql);
        return false;
    }
    // Values are bound by position, in the order of the question marks. A statement without
    // markers takes an empty list.
    for (const QVariant& value : values) {
        q.addBindValue(value);
    }
    if (q.exec()) {
        return true;
    }
    // This works only where a unique or primary key covers the inserted value. In a table without
    // one, a repeated run would add a second row instead of getting error 1062.
    if (q.lastError().nativeErrorCode() == DUPLICATE_ENTRY) {
        return true;
    }
    U::logError(q.lastError(), sql);
    return false;
}

// Gives the bare type name in lower case: DATA_TYPE leaves out the width, so INT and INT(11) both
// come back as "int". A missing column and a failed query both give an empty string.
QString columnType(UpgradeStepContext& ctx, const QString& table, const QString& column)
{
    QSqlQuery q(ctx.db);
    if (U::exec(q, QStringLiteral("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE "
                                  "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                {table, column})
        && q.next()) {
        return q.value(0).toString().toLower();
    }
    return QString();
}

bool addConstraint(UpgradeStepContext& ctx, const QString& table, const QString& name, const QString& definition)
{
    // The server refuses a second constraint of the same name, so a repeated run has to find the
    // first one here and count it as done.
    if (U::constraintExists(ctx, table, name)) {
        return true;
    }
    return U::run(ctx, QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3").arg(table, name, definition));
}

bool createTable(UpgradeStepContext& ctx, const QString& name, const QString& body)
{
    return U::createTable(ctx, name, body, true, TABLE_OPTIONS);
}

// The unique key on NAME is what lets insertOnce recognise a name that is already in the list.
const QString NAME_LIST_50 = QStringLiteral(
    "ID INT NOT NULL AUTO_INCREMENT, NAME VARCHAR(50) NOT NULL, UNIQUE KEY NAME_UNIQUE (NAME), PRIMARY KEY (ID)");
const QString NAME_LIST_100 = QStringLiteral(
    "ID INT NOT NULL AUTO_INCREMENT, NAME VARCHAR(100) NOT NULL, UNIQUE KEY NAME_UNIQUE (NAME), PRIMARY KEY (ID)");

// Builds the column list of a ledger table that belongs to one owner table. With CUSTOMER_ID and
// tblCustomers it yields a CUSTOMER_ID column, an index CUSTOMER_ID_idx and a foreign key to
// tblCustomers (ID). The constraint name is a parameter because foreign key names must be unique
// within a schema, not just within a table.
QString mysqlLedger(const QString& owner, const QString& ownerTable, const QString& constraint)
{
    return QStringLiteral("ID INT NOT NULL AUTO_INCREMENT, %1 INT NOT NULL, ACTIVE INT NOT NULL DEFAULT 0, "
                          "NAME VARCHAR(100) NULL, LAST_MODIFIED DATETIME NULL, BALANCE DOUBLE NULL DEFAULT 0.0, "
                          "PRIMARY KEY (ID), KEY %1_idx (%1), CONSTRAINT %3 FOREIGN KEY (%1) REFERENCES %2 (ID) "
                          "ON DELETE NO ACTION ON UPDATE NO ACTION")
        .arg(owner, ownerTable, constraint);
}

// Builds the column list of the entries that hang on a ledger. LEDGER_ID is a foreign key, so the
// table named in ledgerTable has to exist first. The reference column, INVOICE_ID for instance, is
// a plain nullable number without a key, so the server does not check that the row it points to
// exists.
QString mysqlLedgerEntries(const QString& reference, const QString& ledgerTable, const QString& constraint)
{
    return QStringLiteral("ID INT NOT NULL AUTO_INCREMENT, LEDGER_ID INT NOT NULL, ENTRY_TIME_DATE DATETIME NULL, "
                          "DETAILS VARCHAR(100) NULL, DEBIT DOUBLE NULL DEFAULT 0.0, CREDIT DOUBLE NULL DEFAULT 0.0, "
                          "%1 INT NULL, PRIMARY KEY (ID), KEY LEDGER_ID_idx (LEDGER_ID), "
                          "CONSTRAINT %3 FOREIGN KEY (LEDGER_ID) REFERENCES %2 (ID) "
                          "ON DELETE NO ACTION ON UPDATE NO ACTION")
        .arg(reference, ledgerTable, constraint);
}

} // namespace

const UpgradeLadder& MysqlUpgradeSteps::ladder(int kind)
{
    // The lists are built once, on the first call, and live until the program ends, so callers may
    // keep the reference. The functions stand in rising order with no number of their own beside
    // them, so a new step belongs at the end. Any kind other than 1 or 2 gets the empty ladder,
    // from which nothing climbs.
    static const UpgradeLadder inventory = U::buildLadder(
        1, QStringLiteral("INVENTORY"), 10, 23, 24,
        {&inventory10, &inventory11, &inventory12, &inventory13, &inventory14, &inventory15, &inventory16,
         &inventory17, &inventory18, &inventory19, &inventory20, &inventory21, &inventory22, &inventory23,
         &inventory24, &inventory25});
    static const UpgradeLadder sales = U::buildLadder(
        2, QStringLiteral("SALES"), 11, 22, 23,
        {&sales11, &sales12, &sales13, &sales14, &sales15, &sales16, &sales17, &sales18, &sales19, &sales20,
         &sales21, &sales22, &sales23, &sales24});
    static const UpgradeLadder none;
    return kind == 1 ? inventory : kind == 2 ? sales : none;
}

// ---- sales ----

bool MysqlUpgradeSteps::sales11(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        // Only this change decides the step; the DISCOUNT change below may fail without stopping
        // it. MODIFY names the complete target definition, so a repeated run arrives at the same
        // column.
        const bool ok = U::run(ctx, QStringLiteral("alter table tblSalesTransactions modify TIME_STAMP DATETIME NOT NULL"));
        tolerated(ctx, QStringLiteral("alter table tblSalesInvoice modify DISCOUNT DOUBLE NOT NULL"));
        return ok;
    }, nullptr, CORVALO_TABLE);
}

bool MysqlUpgradeSteps::sales12(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        const bool added = U::addColumn(ctx, QStringLiteral("tblSalesTransactions"), QStringLiteral("PAYMENT_TYPE"),
                                        QStringLiteral("VARCHAR(50) NULL"));
        // Runs whether or not PAYMENT_TYPE could be added, while REFERENCE_NUMBER is tried only
        // after PAYMENT_TYPE succeeded.
        tolerated(ctx, QStringLiteral("alter table tblSalesInvoice modify DISCOUNT DOUBLE NOT NULL"));
        return added
            && U::addColumn(ctx, QStringLiteral("tblSalesTransactions"), QStringLiteral("REFERENCE_NUMBER"),
                            QStringLiteral("VARCHAR(100) NULL"));
    }, nullptr, CORVALO_TABLE);
}

bool MysqlUpgradeSteps::sales13(UpgradeStepContext& ctx)
{
    return U::salesStoreAndTerminal(ctx);
}

bool MysqlUpgradeSteps::sales14(UpgradeStepContext& ctx)
{
    return U::salesCategory(ctx);
}

bool MysqlUpgradeSteps::sales15(UpgradeStepContext& ctx)
{
    const bool ok = U::runStep(ctx, [&]() {
        // The && stops at the first failure, so tblPendingPayments is not attempted without
        // TAX_RATE. Its foreign key needs tblSalesTransactions to be there.
        const bool done =
            U::addColumn(ctx, QStringLiteral("tblSalesInvoice"), QStringLiteral("TAX_RATE"),
                         QStringLiteral("DOUBLE NULL DEFAULT 0.0"))
            && createTable(ctx, QStringLiteral("tblPendingPayments"),
                           QStringLiteral("ID INT(11) NOT NULL AUTO_INCREMENT, TRANSACTION_ID INT(11) NOT NULL, "
                                          "BUTTON_INDEX INT(11) NOT NULL, PAYMENT_NAME VARCHAR(50) NOT NULL, "
                                          "PRIMARY KEY (ID), KEY TRANSACTION_ID (TRANSACTION_ID), "
                                          "CONSTRAINT tblPendingPayments_ibfk_1 FOREIGN KEY (TRANSACTION_ID) "
                                          "REFERENCES tblSalesTransactions (ID)"));
        return done;
    }, [&]() {
        // Needs the TAX_RATE column from the first part. Nothing it does is checked here, so this
        // part of the step succeeds in any case.
        U::fillTaxRates(ctx, QStringLiteral("tblSalesInvoice"));
        return true;
    }, CORVALO_TABLE);
    // The notice comes after runStep has finished, so the user is told of the upgrade only when
    // the whole step succeeded.
    if (ok) {
        U::notice(U::salesTitle(), U::salesUpgradedText());
    }
    return ok;
}

bool MysqlUpgradeSteps::sales16(UpgradeStepContext& ctx)
{
    return U::salesPaidStatus(ctx);
}

bool MysqlUpgradeSteps::sales17(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        return U::addColumn(ctx, QStringLiteral("tblSalesInvoice"), QStringLiteral("RETURNED"),
                            QStringLiteral("INT(11) NULL DEFAULT 0"));
    }, [&]() {
        // Marks existing rows by their sign: a SUB_TOTAL of -12.5 gets RETURNED = 1, while 0, 12.5
        // and NULL keep the default 0. A repeated run gives the same result, and a failure does
        // not stop the step.
        tolerated(ctx, QStringLiteral("UPDATE tblSalesInvoice SET RETURNED = 1 WHERE SUB_TOTAL < 0"));
        return true;
    }, CORVALO_TABLE);
}

bool MysqlUpgradeSteps::sales18(UpgradeStepContext& ctx)
{
    return U::salesNegateReturnedDiscounts(ctx);
}

bool MysqlUpgradeSteps::sales19(UpgradeStepContext& ctx)
{
    return U::columnsStep(ctx, QStringLiteral("tblSalesTransactions"),
                          {{QStringLiteral("TOTAL_ADJUSTMENT"), QStringLiteral("DOUBLE NOT NULL DEFAULT 0.0")}});
}

bool MysqlUpgradeSteps::sales20(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        // Widening the name is optional for the step; the SUB_ITEMS change after it gives the
        // result.
        tolerated(ctx, QStringLiteral("ALTER TABLE tblSalesInvoice MODIFY PRODUCT_NAME VARCHAR(150)  NOT NULL"));
        return U::run(ctx, QStringLiteral("ALTER TABLE tblSalesInvoice MODIFY SUB_ITEMS INT(11) NOT NULL"));
    }, nullptr, CORVALO_TABLE);
}

bool MysqlUpgradeSteps::sales21(UpgradeStepContext& ctx)
{
    return U::salesAddLastModified(ctx, QStringLiteral("DATETIME NULL"));
}

bool MysqlUpgradeSteps::sales22(UpgradeStepContext& ctx)
{
    return U::renameSalesTables(ctx);
}

bool MysqlUpgradeSteps::sales23(UpgradeStepContext& ctx)
{
    // The statements below run on this thread and block it, so the window is shown and painted
    // first and painted again after each column.
    Progress progress(CAppContext::instance()->mainWindow, tr("Upgrading Sales DB. Please wait..."), false);
    progress.show();
    U::paint();
    const bool ok = U::runStep(ctx, [&]() {
        const QString text = QStringLiteral("VARCHAR(100) NULL DEFAULT ''");
        const QList<QPair<QString, QString>> columns = {
            {QStringLiteral("SUB_CAT"), text},      {QStringLiteral("ATTRIB_1"), text},
            {QStringLiteral("ATTRIB_2"), text},     {QStringLiteral("ATTRIB_3"), text},
            {QStringLiteral("BATCH_NUMBER"), text}, {QStringLiteral("P_ORIG_NAME"), QStringLiteral("VARCHAR(150) NULL DEFAULT ''")}};
        for (const auto& column : columns) {
            // Columns added before a failure stay in the table, because each ALTER commits by
            // itself.
            if (!U::addColumn(ctx, QStringLiteral("tbl_22"), column.first, column.second)) {
                return false;
            }
            U::paint();
        }
        return true;
    }, nullptr, QStringLiteral("tbl_20"));
    // Reached after success and failure alike, since the early returns above only leave the
    // lambda.
    progress.close();
    return ok;
}

bool MysqlUpgradeSteps::sales24(UpgradeStepContext& ctx)
{
    return U::versionOnly(ctx, QStringLiteral("tbl_20"));
}

// ---- inventory ----

bool MysqlUpgradeSteps::inventory10(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        // The categories come first because CATEGORY_ID in tblExpenses refers to them; the server
        // refuses a foreign key to a table that does not exist.
        return createTable(ctx, QStringLiteral("tblExpenseCategories"),
                           QStringLiteral("ID INT NOT NULL AUTO_INCREMENT, NAME VARCHAR(100) NOT NULL, PRIMARY KEY (ID), "
                                          "UNIQUE KEY ID_UNIQUE (ID), UNIQUE KEY NAME_UNIQUE (NAME)"))
            && createTable(ctx, QStringLiteral("tblExpenses"),
                           QStringLiteral("ID INT NOT NULL AUTO_INCREMENT, CATEGORY_ID INT NOT NULL, DATED DATE NOT NULL, "
                                          "AMOUNT DOUBLE NULL DEFAULT 0, DESCRIPTION VARCHAR(250) NULL, PRIMARY KEY (ID), "
                                          "UNIQUE KEY ID_UNIQUE (ID), KEY FK_CATEGORY_ID_idx (CATEGORY_ID), "
                                          "CONSTRAINT FK_CATEGORY_ID FOREIGN KEY (CATEGORY_ID) REFERENCES "
                                          "tblExpenseCategories (ID) ON DELETE NO ACTION ON UPDATE NO ACTION"));
    }, [&]() {
        // The names go in after both tables exist. A "Transport" that is already there gives error
        // 1062 through NAME_UNIQUE, which insertOnce counts as done, and the loop goes on to
        // "Wages".
        for (const QString& name : {QStringLiteral("Transport"), QStringLiteral("Wages"), QStringLiteral("Utility Bills")}) {
            if (!insertOnce(ctx, QStringLiteral("INSERT INTO tblExpenseCategories (NAME) VALUES (?)"), {name})) {
                return false;
            }
        }
        return true;
    }, CORVALO_TABLE);
}

bool MysqlUpgradeSteps::inventory11(UpgradeStepContext& ctx)
{
    return U::inventoryOrderItemStockId(ctx);
}

bool MysqlUpgradeSteps::inventory12(UpgradeStepContext& ctx)
{
    // NOT NULL with a default fills the existing rows with 0, so no separate update is needed.
    return U::columnsStep(ctx, QStringLiteral("tblInventory"),
                          {{QStringLiteral("REORDER_LEVEL"), QStringLiteral("INT NOT NULL DEFAULT 0")},
                           {QStringLiteral("REORDER_QUANTITY"), QStringLiteral("INT NOT NULL DEFAULT 0")}});
}

bool MysqlUpgradeSteps::inventory13(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        tolerated(ctx, QStringLiteral("ALTER TABLE tblInventory MODIFY EXPIRY_DATE DATE DEFAULT NULL"));
        tolerated(ctx, QStringLiteral("ALTER TABLE tblPODetails MODIFY EXPIRY_DATE DATE DEFAULT NULL"));
        // tblRoles has to exist before tblPermissions can refer to it, and the || ends the step at
        // the first table that fails.
        if (!createTable(ctx, QStringLiteral("tblRoles"), NAME_LIST_100)
            || !createTable(ctx, QStringLiteral("tblPermissions"),
                            QStringLiteral("ID INT NOT NULL AUTO_INCREMENT, ROLE_ID INT NOT NULL, MODULE_ID INT NOT NULL, "
                                           "PRIMARY KEY (ID), UNIQUE KEY ID_UNIQUE (ID), KEY ROLE_ID_idx (ROLE_ID), "
                                           "CONSTRAINT FK_ROLE_ID FOREIGN KEY (ROLE_ID) REFERENCES tblRoles (ID) "
                                           "ON DELETE NO ACTION ON UPDATE NO ACTION"))) {
            return false;
        }
        // Roles receive 1 to 5 in a new table; a repeated run finds them by name.
        for (const QString& role : {QStringLiteral("ADMINISTRATOR"), QStringLiteral("SALES PERSON"),
                                    QStringLiteral("PURCHASE MANAGER"), QStringLiteral("MANAGER"),
                                    QStringLiteral("ASSISTANT MANAGER")}) {
            if (!insertOnce(ctx, QStringLiteral("INSERT INTO tblRoles (NAME) VALUES (?)"), {role})) {
                return false;
            }
        }
        // Each pair is a role id and a module id. The role ids follow from the order of the
        // inserts above, so {3, 4} gives module 4 to PURCHASE MANAGER; changing that order would
        // hand the grants to other roles. Role 1, ADMINISTRATOR, gets no row here.
        const QList<QPair<int, int>> grants = {{2, 0}, {3, 4}, {4, 1}, {4, 2}, {4, 3},
                                               {4, 4}, {4, 5}, {5, 0}, {5, 1}, {5, 2}};
        QSqlQuery q(ctx.db);
        for (const auto& grant : grants) {
            // tblPermissions has no unique key on the pair, so insertOnce could not notice a
            // repeat. The NOT EXISTS does that instead, which is why each pair is bound twice:
            // once as the new values and once for the lookup.
            if (!U::exec(q, QStringLiteral("INSERT INTO tblPermissions (ROLE_ID, MODULE_ID) SELECT ?, ? FROM DUAL "
                                           "WHERE NOT EXISTS (SELECT 1 FROM tblPermissions WHERE ROLE_ID = ? "
                                           "AND MODULE_ID = ?)"),
                         {grant.first, grant.second, grant.first, grant.second})) {
                return false;
            }
        }
        // The role texts become role ids, one statement after the other; a
        // role text other than the two known ones makes the column change fail.
        if (U::columnExists(ctx, QStringLiteral("tblUsers"), QStringLiteral("ROLE"))) {
            // The ids are written as text because ROLE is still a text column; the CHANGE then
            // turns '1' and '2' into integers. A run that stopped between these statements can be
            // repeated, since rows already holding '1' or '2' match neither update. Once the
            // column is called ROLE_ID, the check above skips the whole block.
            if (!U::run(ctx, QStringLiteral("UPDATE tblUsers SET ROLE = '1' WHERE ROLE = 'ADMIN'"))
                || !U::run(ctx, QStringLiteral("UPDATE tblUsers SET ROLE = '2' WHERE ROLE = 'SALES PERSON'"))
                || !U::run(ctx, QStringLiteral("ALTER TABLE tblUsers CHANGE COLUMN ROLE ROLE_ID INT NOT NULL, "
                                               "ADD INDEX FK_ROLE_ID_USERS_TABLE_idx (ROLE_ID)"))) {
                return false;
            }
        }
        // Stands outside the block above, so a run that stopped right after the column change
        // still gets its foreign key the next time. By now every ROLE_ID must exist in tblRoles,
        // or the server refuses the constraint.
        return addConstraint(ctx, QStringLiteral("tblUsers"), QStringLiteral("FK_ROLE_ID_USERS_TABLE"),
                             QStringLiteral("FOREIGN KEY (ROLE_ID) REFERENCES tblRoles (ID) "
                                            "ON DELETE NO ACTION ON UPDATE NO ACTION"));
    }, nullptr, CORVALO_TABLE);
}

bool MysqlUpgradeSteps::inventory14(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        // The column must have its final width before the second part writes digests into it, so a
        // failure ends the step. The change of character set after it may fail.
        if (!U::run(ctx, QStringLiteral("ALTER TABLE tblUsers MODIFY PASSWORD VARCHAR(50) NOT NULL"))) {
            return false;
        }
        tolerated(ctx, QStringLiteral("ALTER TABLE tblUsers MODIFY PASSWORD VARCHAR(50) "
                                      "CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci NOT NULL"));
        return true;
    }, [&]() {
        // Every plain password becomes a digest once: the updates and the
        // version write land together or not at all.
        QList<QVariantList> users;
        // All users are read into memory before the first update, so no result is still being read
        // while the rows change.
        if (!U::readRows(ctx, QStringLiteral("SELECT ID, PASSWORD FROM tblUsers"), users)) {
            return false;
        }
        // Ids are compared as text, so 1, 2 and 10 are handled as 1, 10, 2. The order fixes only
        // the sequence of updates, not what is stored.
        std::sort(users.begin(), users.end(), [](const QVariantList& a, const QVariantList& b) {
            return a.at(0).toString() < b.at(0).toString();
        });
        QSqlQuery& q = *ctx.query;
        for (const QVariantList& user : users) {
            // This must not run twice over the same rows: a digest put through hashPassword again
            // would no longer match the user's password.
            if (!U::exec(q, QStringLiteral("UPDATE tblUsers SET PASSWORD = ? WHERE ID = ?"),
                         {hashPassword(user.at(1).toString()), user.at(0)})) {
                return false;
            }
        }
        return true;
    }, CORVALO_TABLE);
}

bool MysqlUpgradeSteps::inventory15(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        // tblPOrders is changed only after all five columns of tblPODetails succeeded. Existing
        // rows get 0 in the number columns and NULL in STOCK_CODE and LAST_MODIFIED.
        return U::addColumns(ctx, QStringLiteral("tblPODetails"),
                             {{QStringLiteral("RECEIVED_QUANTITY"), QStringLiteral("INT NOT NULL DEFAULT 0")},
                              {QStringLiteral("DISCOUNT"), QStringLiteral("DOUBLE NOT NULL DEFAULT 0")},
                              {QStringLiteral("REORDER_LEVEL"), QStringLiteral("INT NOT NULL DEFAULT 0")},
                              {QStringLiteral("REORDER_QUANTITY"), QStringLiteral("INT NOT NULL DEFAULT 0")},
                              {QStringLiteral("STOCK_CODE"), QStringLiteral("VARCHAR(100) NULL")}})
            && U::addColumn(ctx, QStringLiteral("tblPOrders"), QStringLiteral("LAST_MODIFIED"),
                            QStringLiteral("DATETIME NULL"));
    }, nullptr, CORVALO_TABLE);
}

bool MysqlUpgradeSteps::inventory16(UpgradeStepContext& ctx)
{
    // Only the MySQL column list and table options are given here; the rest of the step is shared
    // code. The foreign key ties each answer to a row of tblUsers, so a user with answers cannot
    // be deleted before them.
    return U::inventoryQuestions(ctx,
                                 QStringLiteral("ID INT NOT NULL AUTO_INCREMENT, USER_ID INT NOT NULL, "
                                                "QUESTION_ID INT NOT NULL, ANSWER VARCHAR(50) NOT NULL, "
                                                "PRIMARY KEY (ID), UNIQUE KEY ID_UNIQUE (ID), KEY USER_ID_idx (USER_ID), "
                                                "CONSTRAINT FK_USER_ID FOREIGN KEY (USER_ID) REFERENCES tblUsers (ID) "
                                                "ON DELETE NO ACTION ON UPDATE NO ACTION"),
                                 TABLE_OPTIONS);
}

bool MysqlUpgradeSteps::inventory17(UpgradeStepContext& ctx)
{
    const bool ok = U::runStep(ctx, [&]() {
        if (!U::addColumn(ctx, QStringLiteral("tblPOrders"), QStringLiteral("PAYMENT_STATUS"),
                          QStringLiteral("INT NOT NULL DEFAULT 0"))
            || !U::addColumn(ctx, QStringLiteral("tblPOrders"), QStringLiteral("PAID_AMOUNT"),
                             QStringLiteral("DOUBLE NULL DEFAULT 0"))) {
            return false;
        }
        // An integer column shows that the texts were replaced before. Going on would do damage:
        // MySQL reads a text such as 'SENT' as 0 when it compares it with a number, so the updates
        // below would match orders with status 0 or be refused.
        if (columnType(ctx, QStringLiteral("tblPOrders"), QStringLiteral("STATUS")) == QLatin1String("int")) {
            return true; // converted by an earlier run
        }
        // The position in this list becomes the stored code, from 0 for DRAFT to 4 for CLOSED, so
        // entries must not be reordered.
        const QStringList statuses = {QStringLiteral("DRAFT"), QStringLiteral("SENT"),
                                      QStringLiteral("PARTIALLY RECEIVED"), QStringLiteral("RECEIVED"),
                                      QStringLiteral("CLOSED")};
        QSqlQuery q(ctx.db);
        for (int code = 0; code < statuses.size(); ++code) {
            // The code is bound as text because STATUS is still a text column at this point:
            // 'PARTIALLY RECEIVED' becomes '2'.
            const bool updated = U::exec(q, QStringLiteral("UPDATE tblPOrders SET STATUS = ? WHERE STATUS = ?"),
                                         {QString::number(code), statuses.at(code)});
            // Only a failure at the last code, 4 for CLOSED, ends the step here; after an earlier
            // one the loop goes on to the next status.
            if (!updated && code == statuses.size() - 1) {
                return false;
            }
        }
        // Has to follow the updates, since by now the column should hold nothing but digits. In
        // strict mode the server refuses the change if another text is left.
        return U::run(ctx, QStringLiteral("ALTER TABLE tblPOrders MODIFY STATUS INT NOT NULL"));
    }, nullptr, CORVALO_TABLE);
    if (ok) {
        U::notice(U::mainTitle(), U::purchaseOrdersUpgradedText());
    }
    return ok;
}

bool MysqlUpgradeSteps::inventory18(UpgradeStepContext& ctx)
{
    return U::inventoryPasswordReset(ctx);
}

bool MysqlUpgradeSteps::inventory19(UpgradeStepContext& ctx)
{
    // Both columns stay NULL in existing rows, which marks the dates as unknown.
    return U::columnsStep(ctx, QStringLiteral("tblInventory"),
                          {{QStringLiteral("RECEIVED_DATE"), QStringLiteral("DATE NULL DEFAULT NULL")},
                           {QStringLiteral("LAST_MODIFIED"), QStringLiteral("DATETIME NULL DEFAULT NULL")}});
}

bool MysqlUpgradeSteps::inventory20(UpgradeStepContext& ctx)
{
    return U::columnsStep(ctx, QStringLiteral("tblCustomers"),
                          {{QStringLiteral("DISCOUNT"), QStringLiteral("DOUBLE NOT NULL DEFAULT 0.0")}});
}

bool MysqlUpgradeSteps::inventory21(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        // USER_NAME is plain text without a foreign key, so log rows do not depend on a row in
        // tblUsers. LOGGED_OUT_TIME may be NULL, so a row can exist before the user logs out.
        return createTable(ctx, QStringLiteral("tblTimeLog"),
                           QStringLiteral("ID INT NOT NULL AUTO_INCREMENT, USER_NAME VARCHAR(100) NOT NULL, "
                                          "STORE_ID VARCHAR(100) NULL, TERMINAL_ID VARCHAR(50) NULL, LOG_DATE DATE NOT NULL, "
                                          "LOGGED_IN_TIME DATETIME NOT NULL, LOGGED_OUT_TIME DATETIME NULL, PRIMARY KEY (ID)"));
    }, nullptr, CORVALO_TABLE);
}

bool MysqlUpgradeSteps::inventory22(UpgradeStepContext& ctx)
{
    // The definitions come in pairs, each ledger before its entries, for customers and then for
    // vendors. The entries refer to tblCledger and tblVledger by name, so those tables must exist
    // under exactly these names when the entries are created.
    return U::inventoryLedgers(
        ctx, mysqlLedger(QStringLiteral("CUSTOMER_ID"), QStringLiteral("tblCustomers"), QStringLiteral("FK_CLEDGER_CUSTOMER_ID")),
        mysqlLedgerEntries(QStringLiteral("INVOICE_ID"), QStringLiteral("tblCledger"), QStringLiteral("FK_CLEDGER_ID")),
        mysqlLedger(QStringLiteral("VENDOR_ID"), QStringLiteral("tblVendors"), QStringLiteral("FK_VLEDGER_VENDOR_ID")),
        mysqlLedgerEntries(QStringLiteral("PO_ID"), QStringLiteral("tblVledger"), QStringLiteral("FK_VLEDGER_ID")),
        TABLE_OPTIONS, QStringLiteral("DOUBLE"));
}

bool MysqlUpgradeSteps::inventory23(UpgradeStepContext& ctx)
{
    return U::renameInventoryTables(ctx);
}

bool MysqlUpgradeSteps::inventory24(UpgradeStepContext& ctx)
{
    Progress progress(CAppContext::instance()->mainWindow, tr("Please wait..."), false);
    progress.show();
    U::paint();
    const bool ok = U::runStep(ctx, [&]() {
        const QStringList lists = {QStringLiteral("tbl_2_1"), QStringLiteral("tbl_2_2"), QStringLiteral("tbl_2_3"),
                                   QStringLiteral("tbl_2_4")};
        for (const QString& list : lists) {
            // Row 1 must be in every list before the columns below are added. They default to 1,
            // so each existing row of tbl_3 points at it at once, and without it the foreign key
            // would be refused.
            if (!createTable(ctx, list, NAME_LIST_50)
                || !insertOnce(ctx, QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (1, '')").arg(list), {})) {
                return false;
            }
        }
        U::paint();
        // lists, columns and constraints are matched by index and must keep the same order and
        // length. For i = 3, SUB_CAT_ID refers to tbl_2_4 through FK_SUB_CAT_ID_PRODUCT.
        const QStringList columns = {QStringLiteral("ATTRIB_1_ID"), QStringLiteral("ATTRIB_2_ID"),
                                     QStringLiteral("ATTRIB_3_ID"), QStringLiteral("SUB_CAT_ID")};
        const QStringList constraints = {QStringLiteral("FK_ATTRIBUTE_1_PRODUCT"), QStringLiteral("FK_ATTRIBUTE_2_PRODUCT"),
                                         QStringLiteral("FK_ATTRIBUTE_3_PRODUCT"), QStringLiteral("FK_SUB_CAT_ID_PRODUCT")};
        for (int i = 0; i < columns.size(); ++i) {
            // The column has to exist before its constraint, and the || keeps the constraint from
            // being tried when adding the column failed. RESTRICT then stops the server from
            // deleting a list row that tbl_3 still uses.
            if (!U::addColumn(ctx, QStringLiteral("tbl_3"), columns.at(i), QStringLiteral("INT NOT NULL DEFAULT 1"))
                || !addConstraint(ctx, QStringLiteral("tbl_3"), constraints.at(i),
                                  QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (ID) ON DELETE RESTRICT "
                                                 "ON UPDATE RESTRICT").arg(columns.at(i), lists.at(i)))) {
                return false;
            }
        }
        U::paint();
        return createTable(ctx, QStringLiteral("tbl_10_1"), NAME_LIST_100);
    }, [&]() {
        QList<QVariantList> locations;
        // Needs tbl_10_1 from the first part. DISTINCT already removes most repeats, and the
        // unique key on NAME catches the rest.
        if (!U::readRows(ctx, QStringLiteral("SELECT DISTINCT STORAGE_LOCATION FROM tbl_10"), locations)) {
            return false;
        }
        for (const QVariantList& location : locations) {
            // Locations equal but for case, or both empty, give one name.
            const QString name = location.at(0).isNull() ? QString(QLatin1String("")) : location.at(0).toString();
            // NAME is NOT NULL, and a null QString would be sent as NULL, hence the replacement
            // above. If "Shelf A" and "shelf a" both arrive, the second one meets error 1062,
            // because the collation ignores case, and insertOnce takes it as present.
            if (!insertOnce(ctx, QStringLiteral("INSERT INTO tbl_10_1 (NAME) VALUES (?)"), {name})) {
                return false;
            }
        }
        U::paint();
        return true;
    }, QStringLiteral("tbl_1"));
    progress.close();
    return ok;
}

bool MysqlUpgradeSteps::inventory25(UpgradeStepContext& ctx)
{
    return U::versionOnly(ctx, QStringLiteral("tbl_1"));
}
