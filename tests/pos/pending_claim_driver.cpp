// One till for the held-sale test: a real sales screen on the MariaDB schemas
// it is given. It prints "READY", then reads commands: "LIST <id>" reloads
// the pending list and answers "LISTED <id>" when held sale <id> has its
// button; "OPEN <id>" presses that button and, when the sale opened, pays its
// total and saves, answering "PAID <id> <result>" or "REFUSED <id> <status
// text>"; "SALE <id>" opens the sale as the sales list's Open in POS does and
// keeps it on screen, answering "OPENED <id>" or "REFUSED <id> <status text>".
// Anything else ends it.
//
//   pending_claim_driver --inventory <schema> --sales <schema> --terminal <id>
//
// The server comes from CORVALO_TEST_MYSQL_*; the settings folder from the
// environment the caller gives the process.

#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "CPosButton.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QWidget>

#include <cstdio>
#include <iostream>
#include <string>
#include <QCommandLineOption>
#include <QString>
#include <QLatin1Char>
#include <QLatin1String>
#include <QVariant>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    const QCommandLineOption inventory(QStringLiteral("inventory"), QStringLiteral("Inventory schema."),
                                       QStringLiteral("schema"));
    const QCommandLineOption sales(QStringLiteral("sales"), QStringLiteral("Sales schema."), QStringLiteral("schema"));
    const QCommandLineOption terminal(QStringLiteral("terminal"), QStringLiteral("Terminal id."), QStringLiteral("id"));
    parser.addOptions({inventory, sales, terminal});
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
    auto* refresh = screen.findChild<QPushButton*>(QStringLiteral("push_payments_refresh"));
    auto* paid = screen.findChild<QLineEdit*>(QStringLiteral("lineEditPaid"));
    auto* total = screen.findChild<QLineEdit*>(QStringLiteral("lineEditTotal"));
    std::printf("READY\n");
    std::fflush(stdout);

    auto heldButton = [&screen](const QString& saleId) -> CPosButton* {
        for (CPosButton* button : screen.findChildren<CPosButton*>()) {
            // Buttons of an earlier list are hidden until they are deleted.
            if (button->code() == saleId && !button->isHidden()) {
                return button;
            }
        }
        return nullptr;
    };
    auto refused = [&screen](const QString& saleId) {
        std::printf("REFUSED %s %s\n", qPrintable(saleId),
                    qPrintable(screen.findChild<QWidget*>(QStringLiteral("labelStatus"))->property("text").toString()));
    };
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString command = QString::fromStdString(line).trimmed();
        const QString saleId = command.section(QLatin1Char(' '), 1);
        if (command.startsWith(QLatin1String("LIST "))) {
            refresh->click();
            std::printf("%s %s\n", heldButton(saleId) ? "LISTED" : "MISSING", qPrintable(saleId));
            std::fflush(stdout);
            continue;
        }
        if (command.startsWith(QLatin1String("SALE "))) {
            screen.openSale(saleId, false);
            if (screen.transactionId == saleId) {
                std::printf("OPENED %s\n", qPrintable(saleId));
            } else {
                refused(saleId);
            }
            std::fflush(stdout);
            continue;
        }
        if (!command.startsWith(QLatin1String("OPEN "))) {
            break;
        }
        CPosButton* held = heldButton(saleId);
        if (!held) {
            std::printf("MISSING %s\n", qPrintable(saleId));
            std::fflush(stdout);
            continue;
        }
        held->click();
        if (screen.transactionId == saleId) {
            paid->setText(total->text());
            const int result = screen.on_pushButtonPay_clicked();
            std::printf("PAID %s %d\n", qPrintable(saleId), result);
        } else {
            refused(saleId);
        }
        std::fflush(stdout);
    }
    return 0;
}
