/*
 * Tests the probing of a database file's schema version and the climb up a ladder of upgrade
 * steps. The data-driven test builds a file from a short description, passes it to
 * CDBManager::checkAndUpgrade and compares the result, the message box and the file's hash. The
 * other tests run SchemaVersionCheck::verifyAndClimb on ladders of their own, whose steps log what
 * ran. All share one recording main window and the two data folder settings, which makeFixture
 * points at a new folder on each call. An expected box has its answer queued on a ModalAnswerer
 * before the call that raises it.
 */
#include "CAppContext.h"
#include "CDBManager.h"
#include "Constants.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SchemaVersionCheck.h"
#include "TestMain.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLatin1String>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

// probe() compares this text in full with the box shown, so a change of the wording must be made
// in both places. climb() also hands it in as the notice of its own run.
const QString INVENTORY_NOTICE = QStringLiteral(
    "Active inventory database will be upgraded to latest version, and this may take several minutes depending upon "
    "the size of your database.");
const QString SALES_NOTICE = QStringLiteral(
    "Active sales database will be upgraded to latest version, and this may take several minutes depending upon the "
    "size of your database.");

// A path that cannot be opened gives an empty array, so a missing file hashes the same before and
// after as long as the probe does not create it. Even a zero-byte file would then give a hash of
// 64 digits.
QByteArray sha256(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Runs statements on a file through a connection of the test's own.
bool runOn(const QString& path, const QStringList& statements)
{
    bool ok = true;
    {
        // The inner block makes the query and the handle go out of scope before removeDatabase,
        // which otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& statement : statements) {
            // Once ok is false, by a failed open or statement, the remaining statements are
            // skipped.
            if (ok && !q.exec(statement)) {
                qWarning() << statement << q.lastError().text();
                ok = false;
            }
        }
        q.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}

// Reads tbl_1, so it suits inventory files only. A failed open or query, or an empty table, gives
// a null string, which fails the comparison with any version text.
QString versionOf(const QString& path)
{
    QString version;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT DB_VERSION FROM tbl_1")) && q.next()) {
            version = q.value(0).toString();
        }
        q.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return version;
}

}

// probe() runs once for each row of probe_data(), and every other private slot once. A failed
// QCOMPARE or QVERIFY returns from its slot at once, so the checks after it do not run.
class TestVersionProbe : public QObject
{
    Q_OBJECT

    RecordingMainWindow* window = nullptr;
    // Folder of the latest makeFixture() call, which probe() lists before and after the check. A
    // second fixture in the same test replaces it.
    QString folder;

    static QSettings* settings() { return CAppContext::instance()->settings; }

    // A fixture database of the kind `description` names, in a fresh folder.
    QString makeFixture(const QString& description)
    {
        // The counter lives across rows and tests, giving probe1, probe2 and so on. The file names
        // inside are fixed, so a shared folder would make fixtures collide.
        static int run = 0;
        folder = TestEnvironment::root() + QStringLiteral("/probe%1").arg(++run);
        QDir().mkpath(folder);
        // The create calls below get only a base name, while the paths built from `folder` expect
        // the file there, so both settings must be written first.
        settings()->setValue(INVENTORY_DATA_FOLDER_PATH, folder);
        settings()->setValue(SALES_DATA_FOLDER_PATH, folder);
        // Splits "kind:version" at the first colon: "inventory:026" gives "inventory" and "026".
        // Without a colon the version is null, not merely empty, and a created database keeps the
        // version it was created with.
        const QString kind = description.section(':', 0, 0);
        const QString version = description.section(':', 1);
        QString error;
        if (kind == QLatin1String("inventory")) {
            // An empty path reports a failed creation, which probe() checks before it goes on.
            if (!CDBManager::instance()->createInventoryDatabase(QStringLiteral("inv"), error)) {
                return QString();
            }
            const QString path = folder + "/inv.corvalodb";
            if (!version.isNull()) {
                runOn(path, {QStringLiteral("UPDATE tbl_1 SET DB_VERSION = '%1'").arg(version)});
            }
            return path;
        }
        if (kind == QLatin1String("sales")) {
            if (!CDBManager::instance()->createSalesDatabase(QStringLiteral("sales"), error, QStringLiteral("1"))) {
                return QString();
            }
            const QString path = folder + "/sales.corvalodb";
            if (!version.isNull()) {
                // Sales files keep their version in tbl_20, inventory files in tbl_1.
                runOn(path, {QStringLiteral("UPDATE tbl_20 SET DB_VERSION = '%1'").arg(version)});
            }
            return path;
        }
        // The remaining kinds share this path. "missing" matches none of the branches, so its path
        // is returned with nothing standing there.
        const QString path = folder + "/fixture.corvalodb";
        if (kind == QLatin1String("old")) {
            // Opening the path creates the file. The version sits in tblCorvalo and there is no
            // tbl_1 or tbl_20, so "old:SALES_15.0.0" gives one table with that single text.
            runOn(path, {QStringLiteral("CREATE TABLE tblCorvalo (ID INTEGER PRIMARY KEY, DB_VERSION VARCHAR(50))"),
                         QStringLiteral("INSERT INTO tblCorvalo (ID, DB_VERSION) VALUES (1, '%1')").arg(version)});
        } else if (kind == QLatin1String("noversion")) {
            if (!CDBManager::instance()->createInventoryDatabase(QStringLiteral("fixture"), error)) {
                return QString();
            }
            // The version table stays but has no row, which is a different case from a file
            // without the table.
            runOn(path, {QStringLiteral("DELETE FROM tbl_1")});
        } else if (kind == QLatin1String("text")) {
            QFile f(path);
            // The file object closes at the end of this branch, so the text is on disk before the
            // caller hashes it.
            f.open(QIODevice::WriteOnly);
            f.write("not a database\n");
        } else if (kind == QLatin1String("folder")) {
            QDir().mkpath(path);
        }
        return path;
    }

    // Climbs `ladder` on the file as checkAndUpgrade does, on a probe of its own.
    bool climb(const QString& path, int kind, const UpgradeLadder& ladder)
    {
        // addDatabase replaces a connection that already has the given name, so a name is asked
        // for on each call instead of being fixed as in runOn().
        const QString name = SchemaVersionCheck::nextProbeName();
        bool result = false;
        {
            QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            probe.setDatabaseName(path);
            // If the open fails, verifyAndClimb is not called and the result stays false.
            if (probe.open()) {
                result = SchemaVersionCheck::verifyAndClimb(probe, kind, QStringLiteral("26"), QStringLiteral("26"),
                                                            INVENTORY_NOTICE, ladder);
            }
            probe.close();
        }
        QSqlDatabase::removeDatabase(name);
        return result;
    }

    // A step that records itself and writes its target version.
    static UpgradeStepFunction recordingStep(QStringList* log, bool succeed = true, std::function<void()> before = {})
    {
        // The lambda keeps the bare `log` pointer, so the list must outlive the ladder. `before`
        // runs ahead of the version update, while the file still holds the old version.
        return [log, succeed, before](UpgradeStepContext& ctx) {
            if (before) {
                before();
            }
            // A failing step logs its target but writes nothing, so the version in the file stays
            // at the previous rung.
            if (!succeed) {
                *log << ctx.target + " failed";
                return false;
            }
            QSqlQuery& query = *ctx.query;
            query.prepare(QStringLiteral("UPDATE tbl_1 SET DB_VERSION = :version WHERE ID = :id"));
            query.bindValue(QStringLiteral(":version"), ctx.target);
            query.bindValue(QStringLiteral(":id"), ctx.rowId);
            // The step succeeds only if its query and connection still work after `before` has
            // run. That is how a nested probe that disturbed the outer connection would show up.
            const bool ok = query.exec() && ctx.db.isOpen();
            *log << ctx.target + (ok ? "" : " failed");
            return ok;
        };
    }

private slots:
    void initTestCase()
    {
        // The context and the database manager share this window, so probe() can check on its
        // `calls` list that nothing was reported.
        window = new RecordingMainWindow;
        CAppContext::instance()->mainWindow = window;
        CDBManager::instance()->setListener(window);
    }

    void cleanupTestCase()
    {
        CAppContext::instance()->mainWindow = nullptr;
        delete window;
    }

    void probe_data()
    {
        // `fixture` is in makeFixture()'s format, `kind` is 1 for inventory and 2 for sales, and
        // an empty `notice` means that no box may appear.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("notice");

        QTest::newRow("current inventory") << "inventory" << 1 << true << "";
        QTest::newRow("current sales") << "sales" << 2 << true << "";
        // A file of the other kind must be refused without a box, whether it has the present
        // layout or the old one.
        QTest::newRow("sales file as inventory") << "sales" << 1 << false << "";
        QTest::newRow("inventory file as sales") << "inventory" << 2 << false << "";
        QTest::newRow("old sales file as inventory") << "old:SALES_15.0.0" << 1 << false << "";
        QTest::newRow("old inventory file as sales") << "old:INVENTORY_17.0.0" << 2 << false << "";
        // Versions count as text: "26 " and "026" must bring up the notice and then fail, although
        // both would read as the number 26.
        QTest::newRow("trailing blank") << "inventory:26 " << 1 << false << INVENTORY_NOTICE;
        QTest::newRow("leading zero") << "inventory:026" << 1 << false << INVENTORY_NOTICE;
        QTest::newRow("newer inventory") << "inventory:27" << 1 << false << INVENTORY_NOTICE;
        QTest::newRow("older than any rung") << "old:INVENTORY_9.0.0" << 1 << false << INVENTORY_NOTICE;
        QTest::newRow("sales older than any rung") << "old:SALES_10.0.0" << 2 << false << SALES_NOTICE;
        QTest::newRow("empty version table") << "noversion" << 1 << false << "";
        QTest::newRow("not a database") << "text" << 1 << false << "";
        QTest::newRow("a folder") << "folder" << 1 << false << "";
        QTest::newRow("missing file") << "missing" << 1 << false << "";
        QTest::newRow("unknown kind") << "inventory" << 3 << false << "";
    }

    void probe()
    {
        QFETCH(QString, fixture);
        QFETCH(int, kind);
        QFETCH(bool, result);
        QFETCH(QString, notice);

        const QString path = makeFixture(fixture);
        QVERIFY(!path.isEmpty());
        const QByteArray before = sha256(path);
        const QStringList filesBefore = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        ModalAnswerer answerer;
        if (!notice.isEmpty()) {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        // Kind 3 gets the inventory version too, so its row differs from the first one in the kind
        // alone and the refusal must come from that.
        const QString expected = kind == 2 ? SALES_DB_VERSION : INVENTORY_DB_VERSION;
        QCOMPARE(CDBManager::instance()->checkAndUpgrade(path, expected, kind), result);
        // Lets the event loop run for 20 ms, so that effects of queued events are in before the
        // checks.
        QTest::qWait(20);
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        if (notice.isEmpty()) {
            QVERIFY(answerer.records().isEmpty());
        } else {
            QCOMPARE(answerer.records().size(), 1);
            QCOMPARE(answerer.last().title, QStringLiteral("Database Upgrade"));
            QCOMPARE(answerer.last().text, notice);
        }
        // Holds also for rows that show the notice: an upgrade that finds no way forward must
        // leave every byte as it was.
        QCOMPARE(sha256(path), before);
        // Probing leaves nothing behind: no new file, no journal.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
        // Nothing opened for work was reported.
        QVERIFY(window->calls.isEmpty());
    }

    void climbRunsTheRungsInOrder()
    {
        const QString path = makeFixture(QStringLiteral("inventory:X1"));
        QStringList steps;
        // A rung holds the version it starts from, a kind (0 fits both), its target and its step.
        // From X1 the second rung leads to X2; there the kind 2 rung is passed over and the kind 1
        // rung leads to "26". The X0 rung never matches, so the log is X2, 26.
        const UpgradeLadder ladder = {
            {QStringLiteral("X0"), 0, QStringLiteral("X1"), recordingStep(&steps)},
            {QStringLiteral("X1"), 0, QStringLiteral("X2"), recordingStep(&steps)},
            {QStringLiteral("X2"), 2, QStringLiteral("S3"), recordingStep(&steps)},
            {QStringLiteral("X2"), 1, QStringLiteral("26"), recordingStep(&steps)},
        };
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        QVERIFY(climb(path, 1, ladder));
        QCOMPARE(steps, (QStringList{"X2", "26"}));
        QCOMPARE(versionOf(path), QStringLiteral("26"));
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.last().text, INVENTORY_NOTICE);

        // Current now: no notice, no step.
        steps.clear();
        // No second answer is queued, since a file already at "26" must not raise a box.
        QVERIFY(climb(path, 1, ladder));
        QVERIFY(steps.isEmpty());
        QCOMPARE(answerer.records().size(), 1);
    }

    void climbStopsAtAFailedStep()
    {
        const QString path = makeFixture(QStringLiteral("inventory:X1"));
        QStringList steps;
        const UpgradeLadder ladder = {
            {QStringLiteral("X1"), 0, QStringLiteral("X2"), recordingStep(&steps)},
            {QStringLiteral("X2"), 0, QStringLiteral("X3"), recordingStep(&steps, false)},
            {QStringLiteral("X3"), 0, QStringLiteral("26"), recordingStep(&steps)},
        };
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        QVERIFY(!climb(path, 1, ladder));
        QCOMPARE(steps, (QStringList{"X2", "X3 failed"}));
        // The first step's result is kept: the climb stops at X2 and does not go back to X1, and
        // the X3 rung is never tried.
        QCOMPARE(versionOf(path), QStringLiteral("X2"));

        // A rung restricted to the other kind does not serve this one.
        const QString other = makeFixture(QStringLiteral("inventory:24"));
        steps.clear();
        const UpgradeLadder salesOnly = {{QStringLiteral("24"), 2, QStringLiteral("26"), recordingStep(&steps)}};
        answerer.answerMessageBox(QMessageBox::Ok);
        QVERIFY(!climb(other, 1, salesOnly));
        QVERIFY(steps.isEmpty());
        QCOMPARE(versionOf(other), QStringLiteral("24"));
        // One box for each climb: the notice also appears in the second, where no rung fits.
        QCOMPARE(answerer.records().size(), 2);
    }

    void nestedProbesKeepTheirConnections()
    {
        const QString inner = makeFixture(QStringLiteral("inventory"));
        const QString outer = makeFixture(QStringLiteral("inventory:X1"));
        QStringList steps;
        bool innerResult = false;
        const UpgradeLadder ladder = {
            {QStringLiteral("X1"), 0, QStringLiteral("26"), recordingStep(&steps, true, [&] {
                 // Runs inside the outer step, while the outer probe is open. The inner file is
                 // current and raises no box, so the single queued answer is left for the outer
                 // climb.
                 innerResult = CDBManager::instance()->checkAndUpgrade(inner, INVENTORY_DB_VERSION, 1);
             })},
        };
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        QVERIFY(climb(outer, 1, ladder));
        QVERIFY(innerResult);
        QCOMPARE(steps, QStringList{"26"});
        QCOMPARE(versionOf(outer), QStringLiteral("26"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
CORVALO_TEST_MAIN(TestVersionProbe)
#include "tst_version_probe.moc"
