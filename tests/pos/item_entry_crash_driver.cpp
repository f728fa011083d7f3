// A till for the crash test: opens the databases it is given on the real
// sales screen (which settles what an earlier process left), prints "READY",
// waits for a line on its input, then rings up the given stock codes in turn
// without pause, in sales of 20 lines, until it is killed or has made
// --count entries. "READY" is followed by the sale the screen holds and its
// line count. With --stay it does not save after the entries: it prints
// "STAY <sale>" and waits to be killed. With --restart it then closes the
// screen for new settings, opens the restarted screen, prints
// "RESTARTED <sale> <lines>" and waits to be killed.
//
//   item_entry_crash_driver --folder <dir>                       (single-user)
//   item_entry_crash_driver --inventory <schema> --sales <schema> (network)
//                           --codes <code,code,...> [--count <n>] [--stay] [--restart]
//
// The server comes from CORVALO_TEST_MYSQL_*; the settings folder from the
// environment the caller gives the process.

#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <string>
#include <QCommandLineOption>
#include <QLatin1Char>
#include <QString>
#include <QStringList>
#include <QVariant>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Folder of the SQLite files."),
                                    QStringLiteral("dir"));
    const QCommandLineOption inventory(QStringLiteral("inventory"), QStringLiteral("Inventory schema."),
                                       QStringLiteral("schema"));
    const QCommandLineOption sales(QStringLiteral("sales"), QStringLiteral("Sales schema."), QStringLiteral("schema"));
    const QCommandLineOption codes(QStringLiteral("codes"), QStringLiteral("Stock codes, comma-separated."),
                                   QStringLiteral("codes"));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("Entries (default: until killed)."),
                                   QStringLiteral("n"), QStringLiteral("-1"));
    const QCommandLineOption stay(QStringLiteral("stay"), QStringLiteral("Wait unsaved after the entries."));
    const QCommandLineOption restart(QStringLiteral("restart"),
                                     QStringLiteral("Restart the screen for new settings after the entries."));
    parser.addOptions({folder, inventory, sales, codes, count, stay, restart});
    parser.process(app);

    CAppContext* context = CAppContext::instance();
    context->loginName = QStringLiteral("driver");
    context->roleName = QStringLiteral("ADMINISTRATOR");
    QSettings* settings = context->settings;
    settings->setValue(QStringLiteral("do_not_show_help_messages"), true);
    settings->setValue(QStringLiteral("terminal_id"), QStringLiteral("CRASH"));
    if (parser.isSet(folder)) {
        context->databaseType = 1;
        settings->setValue(QStringLiteral("INVENTORY_DATA_FOLDER_PATH"), parser.value(folder));
        settings->setValue(QStringLiteral("SALES_DATA_FOLDER_PATH"), parser.value(folder));
        settings->setValue(QStringLiteral("ACTIVE_INVENTORY_LITE_DB"), QStringLiteral("inventory.corvalodb"));
        settings->setValue(QStringLiteral("ACTIVE_SALES_LITE_DB"), QStringLiteral("sales.corvalodb"));
    } else {
        context->databaseType = 2;
        settings->setValue(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), parser.value(inventory));
        settings->setValue(QStringLiteral("ACTIVE_SALES_MYSQL_DB"), parser.value(sales));
        CDBManager::instance()->setServerCredentials(
            QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_USER")),
            QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_PASSWORD")),
            QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_PORT")).toInt(),
            QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_HOST")));
    }
    // Restarted as a central screen: closing asks nothing.
    settings->setValue(QStringLiteral("launch_pos_full_screen"), !parser.isSet(restart));
    settings->sync();

    CDBManager* manager = CDBManager::instance();
    manager->inventoryDatabase();
    manager->salesDatabase();
    if (!manager->isInventoryOpen() || !manager->isSalesOpen()) {
        std::fprintf(stderr, "databases not open\n");
        return 1;
    }
    CPOS screen(nullptr);
    std::printf("READY %s %d\n", qPrintable(screen.transactionId.isEmpty() ? QStringLiteral("-") : screen.transactionId),
                screen.findChild<QTableView*>(QStringLiteral("tableViewItems"))->model()->rowCount());
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);

    auto* scanner = screen.findChild<QLineEdit*>(QStringLiteral("lineBarcodeScannerInput"));
    auto* items = screen.findChild<QLineEdit*>(QStringLiteral("lineEditItems"));
    auto* subItems = screen.findChild<QLineEdit*>(QStringLiteral("lineEditSubItems"));
    auto* newSale = screen.findChild<QPushButton*>(QStringLiteral("pushNew"));
    const QStringList list = parser.value(codes).split(QLatin1Char(','));
    const int entries = parser.value(count).toInt();
    int failed = 0;
    for (int i = 0; entries < 0 || i < entries; ++i) {
        if (i > 0 && i % 20 == 0) {
            newSale->click();
        }
        // Every third entry takes sub-units too (refused, unchanged, where the product has none).
        items->setText(QString::number(1 + i % 2));
        subItems->setText(i % 3 == 0 ? QStringLiteral("5") : QStringLiteral("0"));
        screen.lastEntryAdded = false;
        scanner->setText(list.at(i % list.size()));
        QTest::keyClick(scanner, Qt::Key_Return);
        if (!screen.lastEntryAdded) {
            ++failed;
        }
    }
    if (parser.isSet(restart)) {
        screen.restartRequested = true;
        screen.on_pushButtonClose_clicked();
        CPOS restarted(nullptr);
        std::printf("RESTARTED %s %d\n", qPrintable(restarted.transactionId),
                    restarted.findChild<QTableView*>(QStringLiteral("tableViewItems"))->model()->rowCount());
        std::fflush(stdout);
        std::getline(std::cin, go);
        return 0;
    }
    if (parser.isSet(stay)) {
        std::printf("STAY %s\n", qPrintable(screen.transactionId));
        std::fflush(stdout);
        std::getline(std::cin, go);
        return 0;
    }
    screen.on_pushButtonPay_clicked();
    std::printf("DONE failed=%d\n", failed);
    std::fflush(stdout);
    return 0;
}
