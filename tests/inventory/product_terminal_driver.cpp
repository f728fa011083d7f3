// One terminal of the product concurrency test: adds products with generated
// codes through the real product dialog against the MariaDB schema it is
// given, and prints how many adds failed.
//
//   product_terminal_driver --inventory <schema> --count <n> --terminal <id>
//
// The server comes from CORVALO_TEST_MYSQL_*; the settings folder from the
// environment the caller gives the process.

#include "AddEditProductDialog.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CorvaloResources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <cstdio>
#include <QCommandLineOption>
#include <QLatin1String>
#include <QString>
#include <QVariant>

// Exits with 0 only when no add failed. A count that isn't a number becomes 0, in which case the
// loop is skipped and the result is FAILED 0.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initCorvaloResources();

    QCommandLineParser parser;
    const QCommandLineOption inventory(QStringLiteral("inventory"), QStringLiteral("Inventory schema."),
                                       QStringLiteral("schema"));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("Products."), QStringLiteral("n"));
    const QCommandLineOption terminal(QStringLiteral("terminal"), QStringLiteral("Terminal id."), QStringLiteral("id"));
    parser.addOptions({inventory, count, terminal});
    parser.process(app);

    CAppContext* context = CAppContext::instance();
    context->databaseType = 2;
    context->loginName = QStringLiteral("driver");
    context->roleName = QStringLiteral("ADMINISTRATOR");
    QSettings* settings = context->settings;
    settings->setValue(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), parser.value(inventory));
    settings->setValue(QStringLiteral("terminal_id"), parser.value(terminal));
    settings->setValue(QStringLiteral("do_not_show_help_messages"), true);
    CDBManager::instance()->setServerCredentials(
        QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_USER")),
        QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_PASSWORD")),
        QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_PORT")).toInt(),
        QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_HOST")));

    // The dialog is never shown; it is driven through its child widgets. Each name below must
    // match both the object name and the type of a widget in the form, because findChild() returns
    // null otherwise.
    AddEditProductDialog dialog(nullptr);
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("editName"));
    auto* category = dialog.findChild<QComboBox*>(QStringLiteral("comboCategory"));
    auto* autoGenerate = dialog.findChild<QCheckBox*>(QStringLiteral("checkAutoGenerate"));
    auto* add = dialog.findChild<QAbstractButton*>(QStringLiteral("buttonAdd"));
    auto* newProduct = dialog.findChild<QAbstractButton*>(QStringLiteral("pushNewProduct"));
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("labelStatus"));
    const int products = parser.value(count).toInt();
    int failed = 0;
    for (int i = 0; i < products; ++i) {
        // The first pass uses the form as constructed. Later passes click New first, so that they
        // add another product instead of working on the one just added.
        if (i > 0) {
            newProduct->click();
        }
        // Set again in each pass after New, so that every add asks for a generated code whatever
        // New does to the box.
        autoGenerate->setChecked(true);
        // The name joins terminal id and index, for example "Conc 2 0" for the first product of
        // terminal 2. Terminals started with different ids therefore don't compete for a name,
        // which leaves the generated codes as the thing they contend for.
        name->setText(QStringLiteral("Conc %1 %2").arg(parser.value(terminal)).arg(i));
        category->setEditText(QStringLiteral("Food"));
        add->click();
        // click() returns no result, but directly connected slots have run by the time it returns,
        // so the label already tells how this add went. A failed add is counted and the loop goes
        // on. Details go to stderr, which leaves stdout with the single FAILED line.
        if (!status->text().endsWith(QLatin1String("added successfully."))) {
            ++failed;
            std::fprintf(stderr, "add %d failed: %s\n", i, qPrintable(status->text()));
        }
    }
    std::printf("FAILED %d\n", failed);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}
