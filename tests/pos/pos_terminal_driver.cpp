// One till for the two-terminal test: rings up the same stock code many times
// on the real sales screen against the MariaDB schemas it is given, in sales
// of 20 lines, and prints the sale numbers it used.
//
//   pos_terminal_driver --inventory <schema> --sales <schema> --code <code>
//                       --count <n> --terminal <id>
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
#include <QTest>

#include <cstdio>
#include <QCommandLineOption>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

// Points the shared context, settings and server credentials at the given schemas before it builds
// the one CPOS screen that every entry goes through. Each entry types the code into the scanner
// field and presses Return, then reads back the screen's success flag and current sale number.
// Standard output gets one SALE line per distinct number and a final FAILED count, while the
// reason for each failed entry goes to standard error. The exit code is 0 only when no entry
// failed.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set first;
    // set later, it would be ignored and the driver would need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    const QCommandLineOption inventory(QStringLiteral("inventory"), QStringLiteral("Inventory schema."),
                                       QStringLiteral("schema"));
    const QCommandLineOption sales(QStringLiteral("sales"), QStringLiteral("Sales schema."), QStringLiteral("schema"));
    const QCommandLineOption code(QStringLiteral("code"), QStringLiteral("Stock code to sell."), QStringLiteral("code"));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("Entries."), QStringLiteral("n"));
    const QCommandLineOption terminal(QStringLiteral("terminal"), QStringLiteral("Terminal id."), QStringLiteral("id"));
    parser.addOptions({inventory, sales, code, count, terminal});
    // An unknown option ends the program here, but a missing one does not: without --count the
    // value is empty, toInt() gives 0 and no entry is made.
    parser.process(app);

    CAppContext* context = CAppContext::instance();
    context->databaseType = 2;
    context->loginName = QStringLiteral("driver");
    context->roleName = QStringLiteral("ADMINISTRATOR");
    QSettings* settings = context->settings;
    settings->setValue(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), parser.value(inventory));
    settings->setValue(QStringLiteral("ACTIVE_SALES_MYSQL_DB"), parser.value(sales));
    settings->setValue(QStringLiteral("terminal_id"), parser.value(terminal));
    settings->setValue(QStringLiteral("do_not_show_help_messages"), true);
    CDBManager::instance()->setServerCredentials(
        QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_USER")),
        QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_PASSWORD")),
        QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_PORT")).toInt(),
        QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_HOST")));

    CPOS screen(nullptr);
    auto* scanner = screen.findChild<QLineEdit*>(QStringLiteral("lineBarcodeScannerInput"));
    auto* newSale = screen.findChild<QPushButton*>(QStringLiteral("pushNew"));
    const int entries = parser.value(count).toInt();
    QStringList saleIds;
    int failed = 0;
    for (int i = 0; i < entries; ++i) {
        // With 45 entries New is pressed before entries 20 and 40, giving sales of 20, 20 and 5
        // lines. The test for i > 0 keeps it from being pressed before anything is rung up.
        if (i > 0 && i % 20 == 0) {
            newSale->click();
        }
        // Cleared before each entry, so that a true left by the previous one cannot hide a
        // failure.
        screen.lastEntryAdded = false;
        scanner->setText(parser.value(code));
        QTest::keyClick(scanner, Qt::Key_Return);
        if (!screen.lastEntryAdded) {
            ++failed;
            std::fprintf(stderr, "entry %d failed: %s\n", i, qPrintable(screen.findChild<QWidget*>("labelStatus")
                                                                            ->property("text")
                                                                            .toString()));
        }
        // Up to 20 entries share a sale, so a number is kept only the first time it shows up, in
        // the order of use.
        if (!screen.transactionId.isEmpty() && !saleIds.contains(screen.transactionId)) {
            saleIds << screen.transactionId;
        }
    }
    // No press of New follows the last sale, so it is saved here.
    screen.on_pushButtonPay_clicked();
    for (const QString& id : saleIds) {
        std::printf("SALE %s\n", qPrintable(id));
    }
    std::printf("FAILED %d\n", failed);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}
