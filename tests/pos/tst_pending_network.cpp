/*
 * Runs a POS screen against a MySQL server while a second connection plays another terminal on the
 * same sales schema. Rows written through that connection bypass the screen, so it learns of them
 * by a refresh, from the button or from the timer. One test follows a held sale from the foreign
 * insert to a button, an open and a new hold when the screen is destroyed. The other takes the
 * screen's own lock and checks that refreshes give up instead of blocking. Both share one table of
 * held sales, so the first empties it before the second starts.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "CPosButton.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QLayoutItem>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <memory>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>

// Held sales shared by the terminals of one server: another terminal's hold
// appears on refresh, opening removes it for everyone, and a timed refresh
// never waits for an open that holds the list.
class TestPendingNetwork : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Both names stay empty until initTestCase is past its MySQL requirement. cleanupTestCase
    // takes a filled salesSchema as the sign that there are schemas to drop.
    QString inventorySchema;
    QString salesSchema;
    QSqlDatabase other;

    // Goes through the layout items in the order they were added, not by grid cell, and skips
    // items that are no CPosButton.
    static QList<CPosButton*> pendingButtons(CPOS* screen)
    {
        auto* grid = qobject_cast<QGridLayout*>(
            screen->findChild<QWidget*>(QStringLiteral("scrollAreaPendingPaymentsContents"))->layout());
        QList<CPosButton*> buttons;
        for (int i = 0; i < grid->count(); ++i) {
            if (auto* button = qobject_cast<CPosButton*>(grid->itemAt(i)->widget())) {
                buttons << button;
            }
        }
        return buttons;
    }

    // Another terminal holds a new invoice of its own; its ID.
    qlonglong holdOnOtherTerminal(int index, const QString& name)
    {
        // The invoice header goes in first, because its generated ID becomes the TRANSACTION_ID of
        // the held row. INVOICE_MODE 1 makes it a sale that the POS_MODE 0 screens below list.
        QSqlQuery query(other);
        query.prepare(QStringLiteral("INSERT INTO tbl_21 (USER_ID, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, "
                                     "TOTAL_TAX, INVOICE_MODE, STATUS, TOTAL_ADJUSTMENT, LAST_MODIFIED, CUSTOMER) "
                                     "VALUES ('other', NOW(), 0, 0, 0, 0, 1, 0, 0, NOW(), 'NOT SELECTED')"));
        if (!query.exec()) {
            qWarning() << query.lastError().text();
            return -1;
        }
        // The ID belongs to this connection's own insert, so an insert made by the screen
        // meanwhile cannot be mistaken for it.
        const qlonglong id = query.lastInsertId().toLongLong();
        QSqlQuery held(other);
        held.prepare(QStringLiteral("INSERT INTO tbl_23 (TRANSACTION_ID, BUTTON_INDEX, PAYMENT_NAME) VALUES (?, ?, ?)"));
        held.addBindValue(id);
        held.addBindValue(index);
        held.addBindValue(name);
        if (!held.exec()) {
            qWarning() << held.lastError().text();
            return -1;
        }
        return id;
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        CORVALO_REQUIRE_MYSQL();
        inventorySchema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_pending_inv"));
        salesSchema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_pending_sales"));
        QVERIFY(PosFixture::createMysqlDatabases(inventorySchema, salesSchema));
        QVERIFY(PosFixture::addStock(PosFixture::stock("SOAP", "Soap", 1, 2.0, 400)) > 0);
        other = MysqlTestServer::connect(QStringLiteral("other_terminal"), salesSchema);
        QVERIFY(other.isOpen());
    }

    void init() { CAppContext::instance()->mainWindow = &mainWindow; }

    void cleanupTestCase()
    {
        if (other.isValid()) {
            // Qt wants no QSqlDatabase copy left when a connection is removed, so the member is
            // closed and overwritten with a default one first.
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("other_terminal"));
        }
        if (!salesSchema.isEmpty()) {
            PosFixture::closeDatabases();
            MysqlTestServer::dropSchemas({inventorySchema, salesSchema});
        }
    }

    void heldElsewhereAppearsOnRefresh()
    {
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("push_payments_refresh"))->isHidden());
        QVERIFY(pendingButtons(screen.get()).isEmpty());

        const qlonglong held = holdOnOtherTerminal(1, QStringLiteral("Terrace"));
        QVERIFY(held > 0);
        // The click runs the refresh before it returns, so the buttons can be read on the next
        // line without an event loop.
        screen->findChild<QPushButton*>(QStringLiteral("push_payments_refresh"))->click();
        QList<CPosButton*> buttons = pendingButtons(screen.get());
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QStringLiteral("Terrace"));
        // The button carries the sale's ID as its code, which ties it to the row the other
        // terminal inserted.
        QCOMPARE(buttons.first()->code(), QString::number(held));

        buttons.first()->click();
        QCOMPARE(screen->transactionId, QString::number(held));
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Pending invoice opened"));

        // What the other terminal reads back: no held sale left.
        QFile file(Artifacts::path(QStringLiteral("tbl_23.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream out(&file);
        // Read through the other connection, so the check sees what the server holds and not what
        // the screen believes. A row left over would be written as its ID followed by |1|Terrace.
        QSqlQuery rows(other);
        QVERIFY(rows.exec(QStringLiteral("SELECT TRANSACTION_ID, BUTTON_INDEX, PAYMENT_NAME FROM tbl_23")));
        int count = 0;
        while (rows.next()) {
            out << rows.value(0).toString() << '|' << rows.value(1).toString() << '|' << rows.value(2).toString()
                << '\n';
            ++count;
        }
        // The stream buffers its text, so without the flush a leftover row might not be counted in
        // the file size.
        out.flush();
        file.close();
        QCOMPARE(count, 0);
        QCOMPARE(file.size(), qint64(0));

        // Left unpaid when the screen goes, it is held again under its name.
        screen.reset();
        // Opening deleted the row, so the name must have been kept by the screen and written back
        // as it was destroyed.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT PAYMENT_NAME FROM tbl_23 WHERE TRANSACTION_ID = ?"),
                                        {held})
                     .toString(),
                 QStringLiteral("Terrace"));
        // The next test expects an empty list at its start.
        PosFixture::salesRows(QStringLiteral("DELETE FROM tbl_23"));
    }

    void timedRefreshNeverWaits()
    {
        auto screen = PosFixture::makeScreen(
            {{"POS_MODE", 0}, {"auto_refresh_pending_payments", 1}, {"payments_refresh_rate", 1}});
        QVERIFY(screen->pendingPaymentsRefreshTimer.isActive());
        QVERIFY(pendingButtons(screen.get()).isEmpty());

        // While an open holds the list, the timer's refreshes return at once.
        screen->pendingPaymentsLock.lock();
        QVERIFY(holdOnOtherTerminal(2, QStringLiteral("Garden")) > 0);
        QElapsedTimer elapsed;
        elapsed.start();
        // The slot is called directly on the thread that took the lock. A refresh that waited for
        // the lock would block the unlock further down as well.
        screen->on_PendingPaymentsRefreshTimerTimeOut();
        QVERIFY(elapsed.elapsed() < 1000);
        // qWait runs the event loop, so the timer's own ticks also meet the taken lock. The Garden
        // row is already stored, yet no button may appear.
        QTest::qWait(2500);
        QVERIFY(pendingButtons(screen.get()).isEmpty());
        // Nothing calls a refresh after this, so the button awaited below has to come from the
        // timer.
        screen->pendingPaymentsLock.unlock();

        // The next tick reloads.
        QTRY_COMPARE_WITH_TIMEOUT(pendingButtons(screen.get()).size(), 1, 5000);
        QCOMPARE(pendingButtons(screen.get()).first()->text(), QStringLiteral("Garden"));
    }
};

CORVALO_TEST_MAIN(TestPendingNetwork)
#include "tst_pending_network.moc"
