// Measures the inventory import: a generated file of 50,000 lines imported
// into a fresh database, written back by the export, imported again as an
// update, a damaged copy and a copy with one stray quote each imported into
// another fresh database.
// Run on demand; not a test.

#include "BenchSupport.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CorvaloResources.h"
#include "CsvFile.h"
#include "InventoryCsv.h"
#include "InventoryImport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <random>
#include <QCommandLineOption>
#include <QCoreApplication>
#include <QFileDevice>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QVariant>

namespace {

// Data lines in the generated file, without the header. The value must stay divisible by 4 and by
// 100, because the line kinds repeat every 4 lines and damaged() spoils every 100th. The file
// names and the "500" and "49,500" in the messages are written out and do not follow a change
// here.
const int LINES = 50000;
// Three of the four line kinds bring a product of their own: 25,000 lines with a written code and
// 12,500 without one make 37,500. The other 12,500 lines repeat a code, so they add stock but no
// product.
const int EXPECTED_PRODUCTS = LINES / 2 + LINES / 4; // own codes and generated ones
// Fixed, so that repeated runs import the same lines and their timings can be compared.
const unsigned SEED = 20240917u;
// Limit for the slowest of the four import runs; the export is timed and printed but not held to
// it.
const double TARGET_SECONDS = 10.0;
// Without the extension, as the create call takes it; freshDatabase() adds ".corvalodb" when it
// deletes the old file.
const QString INVENTORY_FILE = QStringLiteral("bench_import_inventory");
const QString INVENTORY_SCHEMA = QStringLiteral("corvalo_bench_import_inv");

void say(const QString& text)
{
    BenchSupport::say(text);
}

void fail(const QString& text)
{
    BenchSupport::fail(QStringLiteral("corvalo-bench-import"), text);
}

QString field(const QString& text)
{
    return CsvFile::field(text, QLatin1Char(','));
}

// The generated file: comma, en_US numbers, dates as "YYYY/MM/DD".
QStringList generatedLines()
{
    std::mt19937 random(SEED);
    // Draws 0 to n - 1, as the distribution includes both ends. All draws share one generator, so
    // adding or removing a call changes every value drawn after it.
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const double rates[] = {0.0, 5.0, 10.0, 20.0};
    QStringList lines;
    lines.reserve(LINES);
    // Keeps the fields of the lines made so far, because a line of kind 3 starts from those of
    // line k - 2.
    QVector<QStringList> made(LINES);
    for (int k = 0; k < LINES; ++k) {
        QStringList f;
        // All 32 columns exist from the start. Those not set below, the last two among them, stay
        // empty but still get their separators.
        for (int i = 0; i < 32; ++i) {
            f << QString();
        }
        const int kind = k % 4; // 0, 1: own code; 2: none; 3: the code of line k - 2
        if (kind == 3) {
            f = made[k - 2];
            f[15] = QStringLiteral("S%1").arg(k, 6, 10, QLatin1Char('0'));
            f[24] = QString::number(pick(100));
            made[k] = f;
            lines << made[k].join(QLatin1Char(','));
            continue;
        }
        f[0] = field(QStringLiteral("Category %1").arg(pick(200)));
        f[1] = field(QStringLiteral("Product %1").arg(k));
        f[2] = kind == 2 ? QString() : QStringLiteral("P%1").arg(k, 6, 10, QLatin1Char('0'));
        f[3] = QStringLiteral("Sub %1").arg(pick(40));
        f[4] = QStringLiteral("Colour %1").arg(pick(25));
        f[5] = QStringLiteral("Size %1").arg(pick(25));
        f[6] = QStringLiteral("Style %1").arg(pick(25));
        f[7] = QString::number(1 + pick(12));
        f[8] = k % 100 == 7    ? field(QStringLiteral("Desc, with comma %1").arg(k))
               : k % 100 == 57 ? field(QStringLiteral("Say \"hi\" %1").arg(k))
                               : QStringLiteral("Description %1").arg(k);
        const double rate = rates[pick(4)];
        f[10] = QString::number(rate);
        f[11] = QStringLiteral("Piece");
        f[13] = QStringLiteral("n");
        f[14] = pick(50) == 0 ? QStringLiteral("y") : QStringLiteral("n");
        // Kind 1 always gets a value. Kinds 0 and 2 leave it blank when k is divisible by 5, that
        // is for k = 0, 10, 20 and so on; the full imports still expect a stock row from those
        // lines.
        if (kind == 1 || k % 5 != 0) {
            f[15] = QStringLiteral("S%1").arg(k, 6, 10, QLatin1Char('0'));
        }
        f[16] = QStringLiteral("Vendor %1").arg(pick(20));
        f[17] = QStringLiteral("B%1").arg(pick(1000));
        // About one line in three has a date. Days end at 28, so that each month drawn gives a
        // real date.
        if (pick(3) == 0) {
            f[18] = QStringLiteral("2027/%1/%2").arg(1 + pick(12), 2, 10, QLatin1Char('0')).arg(1 + pick(28), 2, 10,
                                                                                                QLatin1Char('0'));
        }
        f[19] = QStringLiteral("Loc %1").arg(pick(30));
        const double purchase = 1 + pick(10000) / 100.0;
        const double sale = purchase * 1.5;
        // An even k fills f[20] and f[23], an odd k f[21] and f[22], so the import meets both ways
        // of giving the two prices and the other two columns stay empty.
        f[k % 2 ? 21 : 20] = QString::number(purchase, 'f', 2);
        f[k % 2 ? 22 : 23] = QString::number(sale, 'f', 2);
        f[24] = QString::number(pick(100));
        f[25] = QString::number(pick(5));
        f[26] = QString::number(pick(20) / 2.0);
        f[27] = QString::number(pick(10));
        f[28] = QString::number(pick(50));
        f[29] = pick(10) == 0 ? QStringLiteral("n") : QStringLiteral("y");
        made[k] = f;
        lines << f.join(QLatin1Char(','));
    }
    return lines;
}

// Puts the header before the lines, so lines[0] is the second line of the file.
bool writeLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        fail(QStringLiteral("cannot write ") + path);
        return false;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << inventoryCsvHeader(false, QLatin1Char(',')) << '\n';
    for (const QString& line : lines) {
        stream << line << '\n';
    }
    // Text may still wait in the stream's buffer, so the status is read only after the flush.
    stream.flush();
    return stream.status() == QTextStream::Ok;
}

// Every 100th line damaged in one of six ways in turn; the log it must give.
QStringList damaged(QStringList lines, QString* expectedLog)
{
    for (int n = 100, turn = 0; n <= lines.size(); n += 100, ++turn) {
        // Refers into this function's own copy of the list, so the caller's lines stay whole for
        // the stray-quote run.
        QString& line = lines[n - 1];
        switch (turn % 6) {
        case 0: {
            // The last field is empty, so cutting at the last comma removes just that column and
            // leaves 31.
            line.truncate(line.lastIndexOf(QLatin1Char(',')));
            *expectedLog += QStringLiteral("Error at line %1. Expected columns 32, but found 31 column(s).Make sure "
                                           "you have selected correct data delimiter.\n")
                                .arg(n);
            break;
        }
        case 1:
            line += QStringLiteral(",extra");
            *expectedLog += QStringLiteral("Error at line %1. Expected columns 32, but found 33 column(s).Make sure "
                                           "you have selected correct data delimiter.\n")
                                .arg(n);
            break;
        case 2:
            line = QStringLiteral("\"") + line;
            *expectedLog += QStringLiteral("Error at line %1. A quoted value is not closed.\n").arg(n);
            break;
        case 3: {
            // Quantity is the eighth field from the end.
            QStringList tail = line.split(QLatin1Char(','));
            // 32 - 8 = 24 is f[24], which the log, counting from 1, calls column 25.
            tail[tail.size() - 8] = QStringLiteral("abc");
            line = tail.join(QLatin1Char(','));
            *expectedLog += QStringLiteral("Error at line %1. Invalid value in column 25.\n").arg(n);
            break;
        }
        case 4: {
            QStringList tail = line.split(QLatin1Char(','));
            // 32 - 14 = 18 is f[18], column 19 in the log. The text has the shape of a date, but
            // month 13 and day 45 do not exist.
            tail[tail.size() - 14] = QStringLiteral("2027/13/45");
            line = tail.join(QLatin1Char(','));
            *expectedLog += QStringLiteral("Error at line %1. Invalid value in column 19.\n").arg(n);
            break;
        }
        default:
            // Keeps everything from the first comma on: still 32 columns, but the first is empty.
            line = line.mid(line.indexOf(QLatin1Char(',')));
            *expectedLog += QStringLiteral("Error at line %1. No Category provided.\n").arg(n);
            break;
        }
    }
    return lines;
}

// Gives -1 when the query fails, which equals none of the expected counts, so the check built on
// it fails too.
qint64 count(const QString& sql)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    return query.exec(sql) && query.next() ? query.value(0).toLongLong() : -1;
}

// An import that could not open its files leaves ran false with an empty log; without ran, that
// log would look like one without errors.
struct Timed
{
    double seconds = 0;
    QString log;
    bool ran = false;
};

// Times the import and the flush of its log; opening the files and reading the log back stay
// outside the clock.
Timed importFile(const QString& path, const QString& logPath)
{
    Timed result;
    QFile data(path);
    QFile log(logPath);
    if (!data.open(QIODevice::ReadOnly | QIODevice::Text) || !log.open(QIODevice::WriteOnly | QIODevice::Text)) {
        fail(QStringLiteral("cannot open ") + path);
        return result;
    }
    QTextStream in(&data);
    in.setCodec("UTF-8");
    QTextStream out(&log);
    out.setCodec("UTF-8");
    QElapsedTimer clock;
    clock.start();
    InventoryImport import(*CDBManager::instance()->inventoryDatabase());
    import.run(in, out, [](const QString&) { QCoreApplication::processEvents(); });
    // Pushes out the end of the log, which would otherwise be missing when the file is read below.
    out.flush();
    result.seconds = clock.nsecsElapsed() / 1e9;
    log.close();
    // The log is compared as it stands on disk, not as it was handed to the stream.
    QFile written(logPath);
    written.open(QIODevice::ReadOnly);
    result.log = QString::fromUtf8(written.readAll());
    result.ran = true;
    return result;
}

// A fresh inventory database through the manager's own create operation.
bool freshDatabase(const QString& backend, const QString& dir)
{
    // The manager gives up its inventory before the files or the schema under it are deleted.
    CDBManager* manager = CDBManager::instance();
    manager->removeInventory();
    QString error;
    if (backend == QLatin1String("sqlite")) {
        // SQLite keeps its write-ahead log and shared memory in files beside the database; one
        // left over from an earlier run must not meet the new database.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            QFile::remove(dir + QLatin1Char('/') + INVENTORY_FILE + QStringLiteral(".corvalodb") + QLatin1String(suffix));
        }
        manager->createInventoryDatabase(INVENTORY_FILE, error);
    } else {
        QSqlQuery drop(*manager->serverConnection());
        drop.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(INVENTORY_SCHEMA));
        manager->createInventoryDatabase(INVENTORY_SCHEMA, error);
    }
    if (!error.isEmpty()) {
        fail(QStringLiteral("cannot make the database: ") + error);
        return false;
    }
    // Called for its effect: the database is opened here, before an import's clock starts, and the
    // next line reports whether that worked.
    manager->inventoryDatabase();
    return manager->isInventoryOpen();
}

// 50,000 rows in 4 s print as seconds=4.00 rows_per_s=12500. A time of zero gives a rate of 0
// instead of a division by zero.
QString runLine(const QString& backend, const QString& run, int rows, double seconds)
{
    return QStringLiteral("backend=%1 run=%2 rows=%3 seconds=%4 rows_per_s=%5")
        .arg(backend, run)
        .arg(rows)
        .arg(seconds, 0, 'f', 2)
        .arg(seconds > 0 ? rows / seconds : 0, 0, 'f', 0);
}

// Sets up the session, writes the input files, then runs the imports in a fixed order, since the
// update needs the rows and the export of the run before it. Returns 0 when the checks and the
// target hold, 2 when only the target is missed and 1 for any error.
int runBackend(const QString& backend, const QString& dir)
{
    CAppContext* context = CAppContext::instance();
    QSettings* settings = context->settings;
    context->loginName = QStringLiteral("bench");
    context->roleName = QStringLiteral("ADMINISTRATOR");
    settings->setValue(QStringLiteral("do_not_show_help_messages"), true);
    // Stored before the three loads below, so that they run with this choice in place.
    settings->setValue(QStringLiteral("locale_lang_index"), 1);
    context->reloadLocale();
    context->loadDateFormat();
    context->loadTimeFormat();
    if (backend == QLatin1String("sqlite")) {
        context->databaseType = 1;
        say(QStringLiteral("data folder: %1 (file system %2)")
                .arg(dir, QString::fromLatin1(QStorageInfo(dir).fileSystemType())));
        // Must name the folder in which freshDatabase() deletes the old files.
        settings->setValue(QStringLiteral("INVENTORY_DATA_FOLDER_PATH"), dir);
    } else {
        const QString host = QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_HOST"));
        const QString port = QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_PORT"));
        const QString user = QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_USER"));
        const QString password = QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_PASSWORD"));
        // An empty value counts as missing, so a server user without a password is refused as
        // well.
        if (host.isEmpty() || port.isEmpty() || user.isEmpty() || password.isEmpty()) {
            fail(QStringLiteral("no MariaDB server: CORVALO_TEST_MYSQL_HOST, _PORT, _USER and _PASSWORD are needed"));
            return 1;
        }
        say(QStringLiteral("server: %1:%2 as %3, schema %4").arg(host, port, user, INVENTORY_SCHEMA));
        context->databaseType = 2;
        // The credentials have to be set before the first use of the server connection.
        CDBManager::instance()->setServerCredentials(user, password, port.toInt(), host);
        CDBManager::instance()->serverConnection();
        if (!CDBManager::instance()->isServerConnected()) {
            fail(QStringLiteral("cannot reach the MariaDB server"));
            return 1;
        }
    }

    const QStringList lines = generatedLines();
    const QString generated = dir + QStringLiteral("/import_50000.csv");
    QString expectedMalformedLog;
    const QString malformed = dir + QStringLiteral("/import_50000_malformed.csv");
    if (!writeLines(generated, lines) || !writeLines(malformed, damaged(lines, &expectedMalformedLog))) {
        return 1;
    }

    bool work = true;
    // Notes a failure and carries on, so that one run can report several failed checks.
    const auto check = [&work](bool ok, const QString& what) {
        if (!ok) {
            fail(QStringLiteral("check failed: ") + what);
            work = false;
        }
    };
    // Used after the first import and again after the update. The same 50,000 and 37,500 rows the
    // second time show that the update found the existing rows instead of adding new ones.
    const auto checkFull = [&](const Timed& timed, const QString& run) {
        check(timed.ran, run + QStringLiteral(" ran"));
        check(count(QStringLiteral("SELECT COUNT(*) FROM tbl_10")) == LINES, run + QStringLiteral(": stock rows"));
        check(count(QStringLiteral("SELECT COUNT(*) FROM tbl_3")) == EXPECTED_PRODUCTS, run + QStringLiteral(": products"));
        check(count(QStringLiteral("SELECT COUNT(*) FROM tbl_3 WHERE PRODUCT_CODE = 'AAAAAAAAAAAAAAAAAAAA'")) == 0,
              run + QStringLiteral(": no placeholder"));
        check(timed.log.isEmpty(), run + QStringLiteral(": empty log: ") + timed.log.left(300));
    };

    double worst = 0;
    if (!freshDatabase(backend, dir)) {
        return 1;
    }
    const Timed created = importFile(generated, dir + QStringLiteral("/import_new_log.txt"));
    say(runLine(backend, QStringLiteral("import-new"), LINES, created.seconds));
    checkFull(created, QStringLiteral("import-new"));
    worst = std::max(worst, created.seconds);

    const QString exported = dir + QStringLiteral("/export_50000.csv");
    {
        // The block ends the stream and closes the file before the next import reads it. The
        // stream is gone, and so flushed, before the time is taken.
        QFile file(exported);
        bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        QElapsedTimer clock;
        clock.start();
        if (ok) {
            QTextStream stream(&file);
            stream.setCodec("UTF-8");
            ok = writeInventoryCsv(stream, true, false);
        }
        say(runLine(backend, QStringLiteral("export"), LINES, clock.nsecsElapsed() / 1e9));
        check(ok, QStringLiteral("export written"));
    }

    // Runs on the database of the first import on purpose; a fresh one here would turn the update
    // into a second new import.
    const Timed updated = importFile(exported, dir + QStringLiteral("/import_update_log.txt"));
    say(runLine(backend, QStringLiteral("import-update"), LINES, updated.seconds));
    checkFull(updated, QStringLiteral("import-update"));
    worst = std::max(worst, updated.seconds);

    // Starts from an empty database again, so that the stock rows counted below come from the
    // damaged file alone.
    if (!freshDatabase(backend, dir)) {
        return 1;
    }
    const Timed broken = importFile(malformed, dir + QStringLiteral("/import_malformed_log.txt"));
    say(runLine(backend, QStringLiteral("import-malformed"), LINES, broken.seconds));
    // The whole text is compared, so the wording, the line numbers and their order must all agree.
    check(broken.log == expectedMalformedLog, QStringLiteral("import-malformed: the log names the 500 damaged lines"));
    check(count(QStringLiteral("SELECT COUNT(*) FROM tbl_10")) == LINES - LINES / 100,
          QStringLiteral("import-malformed: 49,500 stock rows"));
    worst = std::max(worst, broken.seconds);

    // One quote left open on the second line: that line is logged, the rest imported.
    QStringList strayLines = lines;
    strayLines[1].prepend(QLatin1Char('"'));
    const QString stray = dir + QStringLiteral("/import_50000_stray_quote.csv");
    if (!writeLines(stray, strayLines) || !freshDatabase(backend, dir)) {
        return 1;
    }
    const Timed strayRun = importFile(stray, dir + QStringLiteral("/import_stray_quote_log.txt"));
    say(runLine(backend, QStringLiteral("import-stray-quote"), LINES, strayRun.seconds));
    check(strayRun.log == QStringLiteral("Error at line 2. A quoted value is not closed.\n"),
          QStringLiteral("import-stray-quote: the log names line 2 only: ") + strayRun.log.left(300));
    // 49,999 rows show that the open quote did not swallow the lines after it.
    check(count(QStringLiteral("SELECT COUNT(*) FROM tbl_10")) == LINES - 1,
          QStringLiteral("import-stray-quote: every other line imported"));
    worst = std::max(worst, strayRun.seconds);
    CDBManager::instance()->removeInventory();

    // A failed check outranks the target: a fast import with wrong rows ends with 1, not 0 or 2.
    if (!work) {
        return 1;
    }
    const bool met = worst < TARGET_SECONDS;
    say(QStringLiteral("target %1 50000 rows < 10 s per import run: %2").arg(backend, met ? "met" : "missed"));
    return met ? 0 : 2;
}

}

int main(int argc, char** argv)
{
    // Taken from argv[0], because Qt's own lookup of the program's folder needs an application
    // object and there is none yet.
    const QString programDir = QFileInfo(QFile::decodeName(argv[0])).absolutePath();
    QString dir = programDir + QStringLiteral("/../bench-import");
    // Reads --dir from the raw arguments, since the folder is needed before the QApplication and
    // therefore before the parser.
    dir = BenchSupport::dirArgument(argc, argv, dir);
    QDir().mkpath(dir);
    dir = QFileInfo(dir).absoluteFilePath();
    BenchSupport::prepareProcess(dir);

    QApplication app(argc, argv);
    initCorvaloResources();
    QCoreApplication::setApplicationName(QStringLiteral("corvalo-bench-import"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the inventory import of 50,000 generated lines: into a fresh database, the export, the\n"
                       "export imported again, a damaged copy and a copy with one stray quote. Exit status: 0 the\n"
                       "work checked out and the target was met, 2 the target (each import run < 10 s) was missed,\n"
                       "1 any error. MariaDB: the server named by CORVALO_TEST_MYSQL_HOST, _PORT, _USER and _PASSWORD."));
    parser.addHelpOption();
    const QCommandLineOption backend(QStringLiteral("backend"), QStringLiteral("sqlite, mysql or all (default)."),
                                     QStringLiteral("name"), QStringLiteral("all"));
    // Declared so that the parser accepts and describes it; its value is not read again, because
    // dir is already settled.
    const QCommandLineOption dirOption(QStringLiteral("dir"),
                                       QStringLiteral("Folder of the files and the private settings (default "
                                                      "build/bench-import)."),
                                       QStringLiteral("folder"), dir);
    parser.addOptions({backend, dirOption});
    parser.process(app);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\n"
                                     "corvalo.*.debug=false"));

    const QString name = parser.value(backend);
    if (name == QLatin1String("sqlite") || name == QLatin1String("mysql")) {
        return runBackend(name, dir);
    }
    if (name != QLatin1String("all")) {
        fail(QStringLiteral("unknown back end: ") + name);
        return 1;
    }
    // Passes on the absolute folder, so the result does not depend on the working directory of
    // whatever runs next.
    return BenchSupport::runEachBackend({QStringLiteral("--dir"), dir});
}
