// Screens left open through every kind of outage of their server: the
// action during it fails within seconds with words that name the server, and
// the first action once the server answers again works. The program reaches
// a server of this test's own through a relay that can freeze the link.
#include "AddEditCustomerLedger.h"
#include "AddEditExpenseDialog.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CDBManagerMySQL.h"
#include "CPOS.h"
#include "LedgerFixture.h"
#include "LinkRelay.h"
#include "ManageCustomers.h"
#include "ManageUsers.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "OwnMysqlServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "ui_AddEditExpenseDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

namespace {

// The restarts differ in whether an action is tried while the server is down. In the idle case the
// server itself ends the connections, a frozen link leaves the server running but out of the
// program's reach, and in the last case the server is already down when the screen is opened.
enum Outage { RestartUntouched, RestartFailed, IdlePastWaitTimeout, FrozenLink, FirstOpenFailed };

// What one try of an action led to. ok means the screen reported success and, where an act checks
// the tables, that the rows are there; message is what the user was told, and it explains a failed
// check.
struct Outcome
{
    // Starts as false, so an act that returns early counts as refused.
    bool ok = false;
    QString message;
};

// A screen made for one case and the action tried on it.
struct Screen
{
    // Owns the widget that act reaches through a raw pointer, so act may run only while this
    // Screen holds it. Moving a Screen keeps that pointer valid, as the widget itself stays where
    // it is.
    std::unique_ptr<QWidget> widget;
    // Can run twice on the same open widget, during the outage and after it. Both tries use the
    // same names, so an act that expects exactly one row also notices a refused try that was
    // stored after all.
    std::function<Outcome()> act;
};

// What the modal windows of an action said, one per line.
QString shownText(const ModalAnswerer& answerer)
{
    QStringList texts;
    for (const ModalRecord& record : answerer.records()) {
        // A progress window is no message. An empty result therefore means that no box spoke up,
        // which the customers and users screens take as success.
        if (record.className != QLatin1String("Progress")) {
            texts << record.text;
        }
    }
    return texts.join(QLatin1Char('\n'));
}

// One value read past the program, straight from the server.
QVariant direct(bool sales, const QString& sql, const QVariantList& values = {})
{
    // The schema comes from the program's own settings, so this reads the tables the screens write
    // to.
    const QString schema = CAppContext::instance()
                               ->settings->value(sales ? QStringLiteral("ACTIVE_SALES_MYSQL_DB")
                                                       : QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"))
                               .toString();
    // Stays invalid when the connection or the query fails or no row comes back; callers then get
    // 0 from toInt() or toLongLong().
    QVariant result;
    {
        // The inner block destroys the query and the handle before removeDatabase(), which would
        // otherwise find the connection still in use.
        QSqlDatabase db = MysqlTestServer::connect(QStringLiteral("link_direct"), schema);
        QSqlQuery query(db);
        query.prepare(sql);
        // Values bind by position, so their order has to match the question marks.
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        if (query.exec() && query.next()) {
            result = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("link_direct"));
    return result;
}

// Finds the button of a pending sale by its text, or gives null when the list does not show it.
QPushButton* pendingButton(QWidget* screen, const QString& name)
{
    auto* grid = qobject_cast<QGridLayout*>(
        screen->findChild<QWidget*>(QStringLiteral("scrollAreaPendingPaymentsContents"))->layout());
    for (int i = 0; i < grid->count(); ++i) {
        // widget() is null for grid items that are spacers or nested layouts, and the cast passes
        // that null on.
        auto* button = qobject_cast<QPushButton*>(grid->itemAt(i)->widget());
        if (button && button->text() == name) {
            return button;
        }
    }
    return nullptr;
}

}

// Each data row of firstActionAfterAnOutage goes the same way: prepare() writes its rows,
// freshConnections() makes the program connect anew through the relay, open() builds the screen,
// the outage runs, and the screen's act is tried again. direct() checks the result over a
// connection that bypasses the relay. Server, relay and main window serve all slots, so cleanup()
// brings the link and the server back after each of them.
class TestLinkOutages : public QObject
{
    Q_OBJECT

    OwnMysqlServer server;
    // Created in initTestCase, once the server runs and its port can be handed over.
    std::unique_ptr<LinkRelay> relay;
    RecordingMainWindow window;
    // Goes up with each data row and is built into names and ids, so a count of 1 in the tables
    // refers to the current row alone.
    int round = 0;
    // The ledger row the ledger dialog of a case opens with.
    QSqlRecord ledgerRecord;

    // The cast is unchecked, so this holds only while the current manager is the MySQL one, as it
    // is after startMysql().
    static CDBManagerMySQL* manager() { return static_cast<CDBManagerMySQL*>(CDBManager::instance()); }

    // The program's next use opens new connections, through the relay.
    void freshConnections()
    {
        // Everything open is dropped first, so no old connection survives. The credentials then
        // name the relay's port instead of the server's, which is what lets freeze() cut off the
        // program while direct() still gets through.
        manager()->removeInventory();
        manager()->removeSales();
        manager()->closeServer();
        manager()->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(), relay->port(),
                                        MysqlTestServer::host());
    }

    // A session takes over the global value when it connects, so this affects later connections
    // and not those already open. Gives false when the statement fails.
    static bool setWaitTimeout(int seconds)
    {
        bool set = false;
        {
            QSqlDatabase db = MysqlTestServer::connect(QStringLiteral("link_admin"));
            QSqlQuery query(db);
            set = query.exec(QStringLiteral("SET GLOBAL wait_timeout = %1").arg(seconds));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("link_admin"));
        return set;
    }

    // The server ids of the program's two connections.
    static QVariantList programConnections()
    {
        QVariantList ids;
        for (const char* name : {"INVENTORY_DB", "SALES_DB"}) {
            // The false keeps Qt from opening the connection just because it is looked up. One
            // that is not usable adds no id.
            QSqlQuery query(QSqlDatabase::database(QString::fromLatin1(name), false));
            // This query is activity too and starts the idle time of the connection over, so the
            // ids are asked for once and not while waiting.
            if (query.exec(QStringLiteral("SELECT CONNECTION_ID()")) && query.next()) {
                ids << query.value(0);
            }
        }
        return ids;
    }

    // Looks the ids up in the server's process list over a separate connection, so the program's
    // own stay idle. An empty list counts as ended, which is why the caller checks for ids first.
    static bool ended(const QVariantList& ids)
    {
        for (const QVariant& id : ids) {
            if (direct(false, QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"), {id})
                    .toInt()
                != 0) {
                return false;
            }
        }
        return true;
    }

    // Scan: one more line stored. Save: the sale's lines (scanned before
    // the outage, or now when there are none) stored as saved.
    Screen salesScreen(bool save)
    {
        Screen screen;
        auto pos = PosFixture::makeScreen();
        CPOS* till = pos.get();
        // Ownership moves from the fixture's pointer to the Screen; till remains as a plain
        // pointer to the same widget for the act.
        screen.widget.reset(pos.release());
        if (save) {
            PosFixture::scan(till, QStringLiteral("SOAP"));
        }
        screen.act = [till, save]() {
            // Closes boxes that nobody expects, so that a modal error cannot block the test;
            // progress windows are left to the program.
            ModalAnswerer guard;
            guard.leaveAlone(QStringLiteral("Progress"));
            Outcome outcome;
            const QString countLines = QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ?");
            // A read that fails gives 0 as well. A save tried while the server is down therefore
            // scans first, and its message is that of the scan. On a frozen link the count still
            // arrives, so a line scanned earlier leads straight to the save.
            const qint64 lines = direct(true, countLines, {till->transactionId}).toLongLong();
            if (!save || lines == 0) {
                PosFixture::scan(till, QStringLiteral("MILK"));
                outcome.message = PosFixture::statusText(till);
                // A scan that worked leaves the status empty, so any text here is a refusal.
                if (!outcome.message.isEmpty()) {
                    return outcome;
                }
                // Compared with the count taken before, so lines from earlier scans do not matter.
                // transactionId is read again, which also covers a sale that this scan began.
                outcome.ok = direct(true, countLines, {till->transactionId}).toLongLong() == lines + 1;
                if (!save) {
                    return outcome;
                }
            }
            till->findChild<QPushButton*>(QStringLiteral("pushSaveInvoice"))->click();
            outcome.message = PosFixture::statusText(till);
            outcome.ok = outcome.message == QLatin1String("Saved successfully");
            return outcome;
        };
        return screen;
    }

    // held is the id of the sale that prepare() stored; opening the pending entry has to load
    // exactly that one.
    Screen pendingScreen(qlonglong held)
    {
        Screen screen;
        auto pos = PosFixture::makeScreen({{"POS_MODE", 0}});
        CPOS* till = pos.get();
        screen.widget.reset(pos.release());
        // The same text prepare() gave the pending row, since the button is found by it.
        const QString name = QStringLiteral("Table %1").arg(round);
        screen.act = [till, held, name]() {
            ModalAnswerer guard;
            guard.leaveAlone(QStringLiteral("Progress"));
            Outcome outcome;
            till->findChild<QPushButton*>(QStringLiteral("push_payments_refresh"))->click();
            QPushButton* button = pendingButton(till, name);
            // Without the entry there is nothing to open, and the status is the place where the
            // refresh said why.
            if (!button) {
                outcome.message = PosFixture::statusText(till);
                return outcome;
            }
            // A button may still be listed from before an outage, so the list alone proves
            // nothing; the sale behind it has to load too.
            button->click();
            outcome.message = PosFixture::statusText(till);
            outcome.ok = till->transactionId == QString::number(held)
                         && outcome.message == QLatin1String("Pending invoice opened");
            return outcome;
        };
        return screen;
    }

    // A successful add shows no box, so the act asks for silence and for exactly one row. If a
    // refused try had been stored after all, the next one would make it two.
    Screen customersScreen()
    {
        Screen screen;
        auto* page = new ManageCustomers(&window, false);
        screen.widget.reset(page);
        const QString name = QStringLiteral("Outage %1").arg(round);
        screen.act = [page, name]() {
            ModalAnswerer answerer;
            answerer.leaveAlone(QStringLiteral("Progress"));
            page->findChild<QLineEdit*>(QStringLiteral("lineEditName"))->setText(name);
            page->findChild<QPushButton*>(QStringLiteral("pushButtonAdd"))->click();
            Outcome outcome;
            outcome.message = shownText(answerer);
            outcome.ok = outcome.message.isEmpty()
                         && direct(false, QStringLiteral("SELECT COUNT(*) FROM tbl_7 WHERE NAME = ?"), {name}).toInt()
                                == 1;
            return outcome;
        };
        return screen;
    }

    Screen expenseScreen()
    {
        Screen screen;
        auto* dialog = new AddEditExpenseDialog(&window);
        screen.widget.reset(dialog);
        const QString description = QStringLiteral("Outage %1").arg(round);
        screen.act = [dialog, description]() {
            ModalAnswerer guard;
            guard.leaveAlone(QStringLiteral("Progress"));
            // The fields are filled at every try, so the act does not depend on what an earlier
            // one left in them.
            dialog->ui->comboCategories->setCurrentText(QStringLiteral("Transport"));
            dialog->ui->lineAmount->setText(QStringLiteral("50"));
            dialog->ui->textDescription->setPlainText(description);
            dialog->ui->pushAdd->click();
            Outcome outcome;
            outcome.message = dialog->ui->labelStatus->text();
            // The text is compared whole, including the space at its end.
            outcome.ok = outcome.message == QLatin1String("$50 added under Transport category ")
                         && direct(false, QStringLiteral("SELECT COUNT(*) FROM tbl_17 WHERE DESCRIPTION = ?"),
                                   {description})
                                    .toInt()
                                == 1;
            return outcome;
        };
        return screen;
    }

    Screen ledgerScreen(qlonglong ledger)
    {
        Screen screen;
        // Opens with ledgerRecord, so prepare() has to have filled it for this case.
        auto* dialog = new AddEditCustomerLedger(&window, ledgerRecord, true);
        screen.widget.reset(dialog);
        const QString details = QStringLiteral("entry %1").arg(round);
        screen.act = [dialog, details, ledger]() {
            ModalAnswerer answerer;
            answerer.leaveAlone(QStringLiteral("Progress"));
            // Queued before the click below, because the entry window is modal and the click does
            // not return while it is open.
            answerer.answerWith(
                [details](QWidget* w) {
                    w->findChild<QLineEdit*>(QStringLiteral("line_details"))->setText(details);
                    w->findChild<QLineEdit*>(QStringLiteral("line_amount"))->setText(QStringLiteral("10"));
                    // Clicking through a zero timer lets this function return first, so the window
                    // is not closed while it is still being filled.
                    QTimer::singleShot(0, w->findChild<QPushButton*>(QStringLiteral("pushAddEdit")),
                                       &QPushButton::click);
                },
                20000);
            dialog->findChild<QPushButton*>(QStringLiteral("pushAddEntry"))->click();
            // Longer than the 15 s that failsNamingTheServer() allows, so a slow refusal is
            // measured there rather than cut off here.
            answerer.waitUntilDone(20000);
            Outcome outcome;
            // The last window to appear carries the result, whether that is success or refusal.
            outcome.message = answerer.last().text;
            outcome.ok = outcome.message == QLatin1String("Entry added successfully")
                         && direct(false, QStringLiteral("SELECT COUNT(*) FROM tbl_9 WHERE LEDGER_ID = ? AND DETAILS = ?"),
                                   {ledger, details})
                                    .toInt()
                                == 1;
            return outcome;
        };
        return screen;
    }

    Screen usersScreen()
    {
        Screen screen;
        auto* page = new ManageUsers(&window);
        screen.widget.reset(page);
        const QString login = QStringLiteral("OUT%1").arg(round);
        screen.act = [page, login]() {
            ModalAnswerer answerer;
            answerer.leaveAlone(QStringLiteral("Progress"));
            page->findChild<QLineEdit*>(QStringLiteral("editFirstName"))->setText(QStringLiteral("Bo"));
            page->findChild<QLineEdit*>(QStringLiteral("editLastName"))->setText(QStringLiteral("Outage"));
            page->findChild<QLineEdit*>(QStringLiteral("editLoginName"))->setText(login);
            page->findChild<QLineEdit*>(QStringLiteral("editPassword"))->setText(QStringLiteral("pw"));
            page->findChild<QLineEdit*>(QStringLiteral("editRepeastPassword"))->setText(QStringLiteral("pw"));
            auto* roles = page->findChild<QComboBox*>(QStringLiteral("comboRole"));
            // findText() gives -1 when the role is missing, which would leave nothing selected, so
            // the combo has to hold the roles before the act runs.
            roles->setCurrentIndex(roles->findText(QStringLiteral("SALES PERSON")));
            page->findChild<QPushButton*>(QStringLiteral("pushButtonAdd"))->click();
            Outcome outcome;
            outcome.message = shownText(answerer);
            outcome.ok = outcome.message.isEmpty()
                         && direct(false, QStringLiteral("SELECT COUNT(*) FROM tbl_12 WHERE LOGIN_NAME = ?"), {login})
                                    .toInt()
                                == 1;
            return outcome;
        };
        return screen;
    }

    // Rows a screen needs, written before its case begins: the held sale or
    // the ledger.
    qlonglong prepare(const QString& name)
    {
        // Gives the id that open() passes on, or 0 when the pending row could not be written,
        // which ends the case before any outage.
        if (name == QLatin1String("pending")) {
            const qlonglong held = PosFixture::addSaleRow(true);
            return PosFixture::addPendingRow(held, 1, QStringLiteral("Table %1").arg(round)) ? held : 0;
        }
        if (name == QLatin1String("ledgers")) {
            // Derived from the round, so the third case uses 1003 and no two cases share an
            // account.
            const qlonglong customer = 1000 + round;
            LedgerFixture::addCustomer(customer, QStringLiteral("Account %1").arg(round));
            const qlonglong ledger = LedgerFixture::addLedger(true, customer, true, QStringLiteral("account"));
            ledgerRecord = LedgerFixture::customerLedgerRow(ledger);
            return ledger;
        }
        // The other screens need no rows; 1 just meets the caller's check for a value above 0.
        return 1;
    }

    // prepared matters to the pending and ledger screens alone. A name that matches none of the
    // tests ends at the users screen.
    Screen open(const QString& name, qlonglong prepared)
    {
        if (name == QLatin1String("sales scan")) {
            return salesScreen(false);
        }
        if (name == QLatin1String("sales save")) {
            return salesScreen(true);
        }
        if (name == QLatin1String("pending")) {
            return pendingScreen(prepared);
        }
        if (name == QLatin1String("customers")) {
            return customersScreen();
        }
        if (name == QLatin1String("expenses")) {
            return expenseScreen();
        }
        if (name == QLatin1String("ledgers")) {
            return ledgerScreen(prepared);
        }
        return usersScreen();
    }

    // The action during the outage: refused within 15 s, naming the server.
    static void failsNamingTheServer(Screen& screen)
    {
        QElapsedTimer clock;
        clock.start();
        const Outcome during = screen.act();
        const qint64 waited = clock.elapsed();
        // Comes first, since the waiting time and the words mean nothing if the action went
        // through.
        QVERIFY2(!during.ok, "the action worked during the outage");
        QVERIFY2(waited < 15000, qPrintable(QStringLiteral("the failure took %1 ms").arg(waited)));
        // Compares with the program's own wording, so a change of the phrase needs no change here.
        QVERIFY2(during.message.contains(CDBManager::unreachableText()), qPrintable(during.message));
    }

private slots:
    void initTestCase()
    {
        LedgerFixture::freshArtifacts();
        CORVALO_REQUIRE_MYSQL();
        QVERIFY(server.start());
        // The server has to be running by now, because the relay is given its port.
        relay.reset(new LinkRelay(quint16(MysqlTestServer::port())));
        QVERIFY(relay->start());
        QVERIFY(LedgerFixture::startMysql(&window, QStringLiteral("link")));
        CDBManager::instance()->setListener(&window);
        LedgerFixture::loginAdministrator();
        CAppContext::instance()->settings->setValue(QStringLiteral("do_not_show_help_messages"), true);
        for (const char* code : {"SOAP", "MILK"}) {
            // Both codes are scanned by later cases, so they are stocked while the link is still
            // intact.
            QVERIFY(PosFixture::addStock(PosFixture::stock(QString::fromLatin1(code), QString::fromLatin1(code), 1,
                                                           2.0, 1000))
                    > 0);
        }
    }

    // A case that failed during an outage leaves the server answering.
    void cleanup()
    {
        // Comes before the statement below and before the next case, either of which may follow a
        // slot that stopped halfway through its outage.
        relay->thaw();
        if (server.isHalted()) {
            QVERIFY(server.resume());
        }
        // 28800 s is MySQL's default of eight hours; a case that failed after lowering it would
        // otherwise pass 2 s on to the next.
        setWaitTimeout(28800);
    }

    void cleanupTestCase()
    {
        // The server stops last, after the program has dropped its connections.
        relay.reset();
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
        CDBManager::instance()->closeServer();
        server.stop();
    }

    // Close with a sale on a link cut after the till connected: the question
    // that names the server comes within 15 s, and the screen leaves.
    void closeOnAFrozenLink()
    {
        freshConnections();
        PosFixture::settings()->setValue("launch_pos_full_screen", true);
        QDialog host;
        auto* layout = new QGridLayout(&host);
        auto* till = new CPOS(&host);
        layout->addWidget(till);
        host.resize(1354, 727);
        QVERIFY(PosFixture::showActive(&host));
        PosFixture::scan(till, QStringLiteral("SOAP"));
        // The unsaved sale is what gives the close something to ask about.
        QVERIFY(till->saleModified);

        relay->freeze();
        ModalAnswerer answerer;
        answerer.leaveAlone(QStringLiteral("Progress"));
        QElapsedTimer clock;
        // Stays at -1 when the second box never comes, which the check on asked tells apart from a
        // quick answer.
        qint64 asked = -1;
        // Two boxes are expected in this order: the first is just answered with Yes, the second is
        // timed. Their limit of 30 s lies above the 15 s allowed, so a late question is reported
        // with its time.
        answerer.answerMessageBox(QMessageBox::Yes, 30000);
        answerer.answerWith(
            [&clock, &asked](QWidget* box) {
                asked = clock.elapsed();
                ModalAnswerer::clickButtonWithText(box, QStringLiteral("&Yes"));
            },
            30000);
        // Started right before the click, so the measured time covers the whole way to the second
        // box.
        clock.start();
        QTest::mouseClick(till->findChild<QPushButton*>(QStringLiteral("pushButtonClose")), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone(30000));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QVERIFY2(asked >= 0 && asked < 15000, qPrintable(QStringLiteral("asked after %1 ms").arg(asked)));
        QVERIFY2(answerer.last().text.contains(QStringLiteral("the database server cannot be reached")),
                 qPrintable(answerer.last().text));
        // The screen may leave only after later events have run, so the check is repeated for a
        // while.
        QTRY_VERIFY(!till->isVisible());
        relay->thaw();
    }

    // Once the till has found the link lost, Pending's timer does not wait
    // on the server; the cashier's next action tries it again.
    void backgroundRefreshDoesNotWait()
    {
        freshConnections();
        auto till = PosFixture::makeScreen({{"POS_MODE", 0}});
        relay->freeze();
        ModalAnswerer guard;
        guard.leaveAlone(QStringLiteral("Progress"));
        // This scan is what makes the program notice the loss; the ticks below rely on that.
        PosFixture::scan(till.get(), QStringLiteral("SOAP"));
        QVERIFY(PosFixture::statusText(till.get()).contains(CDBManager::unreachableText()));
        // The first tick falls into the hold-off, and the wait at the end of the loop puts the
        // other two after it. All three have to return at once.
        for (int tick = 0; tick < 3; ++tick) {
            QElapsedTimer clock;
            clock.start();
            // Calls the timer's slot by name and directly, so the clock covers all of its work; a
            // slot that no longer exists makes the call return false.
            QVERIFY(QMetaObject::invokeMethod(till.get(), "on_PendingPaymentsRefreshTimerTimeOut"));
            QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("a refresh took %1 ms").arg(clock.elapsed())));
            // The hold-off after the loss ends; the refresh still does not ask.
            QTRY_VERIFY_WITH_TIMEOUT(!manager()->holdingOff(), 15000);
        }
        relay->thaw();
        // An empty status means the scan was stored, so the cashier's action did try the server
        // again.
        PosFixture::scan(till.get(), QStringLiteral("SOAP"));
        QCOMPARE(PosFixture::statusText(till.get()), QString());
    }

    // Crosses seven screens with five outages and leaves out one pair, which gives 34 rows with
    // names such as "pending, frozen link".
    void firstActionAfterAnOutage_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("outage");
        const char* screens[] = {"sales scan", "sales save", "pending", "customers", "expenses", "ledgers", "users"};
        const std::pair<const char*, Outage> outages[] = {
            {"restart, untouched", RestartUntouched},
            {"restart, failed action", RestartFailed},
            {"idle past wait_timeout", IdlePastWaitTimeout},
            {"frozen link", FrozenLink},
            {"first open failed", FirstOpenFailed},
        };
        for (const char* screen : screens) {
            for (const auto& outage : outages) {
                // Its role list is read again by the kept table models.
                if (qstrcmp(screen, "users") == 0 && outage.second == FirstOpenFailed) {
                    continue;
                }
                // The outage travels as an int and is cast back to the enum in the switch.
                QTest::addRow("%s, %s", screen, outage.first) << QString::fromLatin1(screen) << int(outage.second);
            }
        }
    }

    void firstActionAfterAnOutage()
    {
        QFETCH(QString, screen);
        QFETCH(int, outage);
        // Raised before prepare(), so the rows written there and the names used by the screen
        // carry the same number.
        ++round;
        const qlonglong prepared = prepare(screen);
        QVERIFY(prepared > 0);
        if (outage == IdlePastWaitTimeout) {
            // Has to come before freshConnections(), since only connections made afterwards get
            // the 2 s.
            QVERIFY(setWaitTimeout(2));
        }
        freshConnections();
        if (outage == FirstOpenFailed) {
            // The screen itself opens while the server is down.
            QVERIFY(server.halt());
        }
        // Declared outside the block, so the screen outlives the answerer used for opening it, and
        // that answerer is gone before an act brings its own.
        Screen shown;
        {
            // Boxes of opens that fail are closed.
            ModalAnswerer opening;
            opening.leaveAlone(QStringLiteral("Progress"));
            shown = open(screen, prepared);
        }
        shown.widget->show();

        switch (Outage(outage)) {
        case RestartUntouched:
            // The program takes no action in between, so its next one is the first to meet the
            // dead connections.
            QVERIFY(server.halt());
            QVERIFY(server.resume());
            break;
        case RestartFailed:
            QVERIFY(server.halt());
            failsNamingTheServer(shown);
            QVERIFY(server.resume());
            break;
        case IdlePastWaitTimeout: {
            const QVariantList ids = programConnections();
            // Without ids the wait below would end at once and the case would test nothing.
            QVERIFY(!ids.isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(ended(ids), 30000);
            // Restored before the action, so that the connection it opens is not ended after 2 s
            // as well.
            QVERIFY(setWaitTimeout(28800));
            break;
        }
        case FrozenLink:
            relay->freeze();
            failsNamingTheServer(shown);
            relay->thaw();
            // The server answers again once the hold-off after the lost link ends.
            QTRY_VERIFY_WITH_TIMEOUT(!manager()->holdingOff(), 15000);
            break;
        case FirstOpenFailed:
            // The server has been down since before the screen was opened, so no halt is needed
            // here.
            failsNamingTheServer(shown);
            QVERIFY(server.resume());
            QTRY_VERIFY_WITH_TIMEOUT(!manager()->holdingOff(), 15000);
            break;
        }
        // A failed check inside failsNamingTheServer() leaves that function only, so the case has
        // to stop here by itself.
        if (QTest::currentTestFailed()) {
            return;
        }
        // One single try on the screen that stayed open: a user should not have to repeat the
        // action or reopen the screen.
        const Outcome after = shown.act();
        QVERIFY2(after.ok, qPrintable(QStringLiteral("first action after the outage: ") + after.message));
    }
};

// The class is declared in a .cpp file, so the moc output is included after it.
CORVALO_TEST_MAIN(TestLinkOutages)
#include "tst_link_outages.moc"
