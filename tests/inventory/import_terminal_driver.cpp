// One terminal of the concurrent import test: runs the inventory import
// routine over a file against the MariaDB schema it is given and prints its
// outcome.
//
//   import_terminal_driver --inventory <schema> --file <csv> --log <log>
//
// The server comes from CORVALO_TEST_MYSQL_*; the settings folder from the
// environment the caller gives the process.

#include "CAppContext.h"
#include "CDBManager.h"
#include "CorvaloResources.h"
#include "InventoryImport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QSettings>
#include <QTextStream>

#include <cstdio>
#include <QCommandLineOption>
#include <QIODevice>
#include <QString>
#include <QVariant>

// Exits with 0 when the import reports good, 1 when it reports errors and 2 when a file can't be
// opened. The RECORDS line is printed for the first two outcomes, so a caller that reads no such
// line knows the import never ran.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set before
    // that line for the process to run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initCorvaloResources();

    QCommandLineParser parser;
    const QCommandLineOption inventory(QStringLiteral("inventory"), QStringLiteral("Inventory schema."),
                                       QStringLiteral("schema"));
    const QCommandLineOption file(QStringLiteral("file"), QStringLiteral("Data file."), QStringLiteral("path"));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Log file."), QStringLiteral("path"));
    parser.addOptions({inventory, file, log});
    parser.process(app);

    CAppContext* context = CAppContext::instance();
    context->databaseType = 2;
    context->loginName = QStringLiteral("driver");
    context->roleName = QStringLiteral("ADMINISTRATOR");
    context->loadDateFormat();
    context->loadTimeFormat();
    QSettings* settings = context->settings;
    settings->setValue(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), parser.value(inventory));
    settings->setValue(QStringLiteral("do_not_show_help_messages"), true);
    // toInt() gives 0 when the port variable is unset or isn't a number. The schema name and these
    // credentials are put in place before inventoryDatabase() is first asked for below.
    CDBManager::instance()->setServerCredentials(
        QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_USER")),
        QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_PASSWORD")),
        QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_PORT")).toInt(),
        QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_HOST")));

    QFile data(parser.value(file));
    QFile logFile(parser.value(log));
    // The data file is tried first, so if it can't be read the log is neither created nor
    // truncated. A log that does open loses its earlier content.
    if (!data.open(QIODevice::ReadOnly | QIODevice::Text) || !logFile.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "files not opened\n");
        return 2;
    }
    QTextStream in(&data);
    in.setCodec("UTF-8");
    QTextStream out(&logFile);
    out.setCodec("UTF-8");
    InventoryImport import(*CDBManager::instance()->inventoryDatabase());
    const InventoryImport::Outcome outcome = import.run(in, out);
    // The stream buffers its text, so it is flushed before the outcome is printed; whoever waits
    // for the RECORDS line can then read the full log.
    out.flush();
    std::printf("RECORDS %d GOOD %d\n", outcome.records, outcome.good ? 1 : 0);
    std::fflush(stdout);
    return outcome.good ? 0 : 1;
}
