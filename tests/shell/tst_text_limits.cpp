#include "AddEditProductDialog.h"
#include "CAddNewItemsBatch.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ManageCustomers.h"
#include "ManageUsers.h"
#include "ManageVendors.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSqlQuery>
#include <QString>
#include <QTextEdit>

#include <functional>
#include <memory>

// Free-text boxes of the product, stock, customer, vendor and user dialogs
// take no more than their columns hold, so a long text saves alike on SQLite
// and on MariaDB.
class TestTextLimits : public QObject
{
    Q_OBJECT

    const bool onServer = MysqlTestServer::selected();

private slots:
    void initTestCase()
    {
        PosFixture::resetContext();
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
            QVERIFY(PosFixture::createMysqlDatabases(QStringLiteral("corvalo_check_text_limits_inv"),
                                                     QStringLiteral("corvalo_check_text_limits_sales")));
        } else {
            QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        }
    }

    void cleanupTestCase() { PosFixture::closeDatabases(); }

    void boxes_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        const struct
        {
            const char* dialog;
            const char* box;
            int limit;
        } boxes[] = {
            {"product", "editName", 150},          {"product", "editDescription", 250},
            {"product", "editCode", 50},           {"product", "lineEditQuantityUnitName", 50},
            {"product", "lineEditSubQuantityUnitName", 50}, {"stock", "lineEditBarCode", 100},
            {"stock", "editBatch", 100},           {"customer", "lineEditName", 50},
            {"customer", "textEditAddress", 200},  {"customer", "lineEditEmail", 200},
            {"customer", "lineEditContact", 50},   {"vendor", "lineEdit", 50},
            {"vendor", "textEditAddress", 200},    {"vendor", "lineEditEmail", 200},
            {"vendor", "lineEditContact", 50},     {"user", "editFirstName", 50},
            {"user", "editLastName", 50},          {"user", "editLoginName", 50},
        };
        for (const auto& b : boxes) {
            QTest::addRow("%s %s", b.dialog, b.box) << QString::fromLatin1(b.dialog) << QString::fromLatin1(b.box)
                                                    << b.limit;
        }
    }

    // 300 characters typed or pasted: the box keeps its column's length.
    void boxes()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, box);
        QFETCH(int, limit);
        std::unique_ptr<QWidget> window;
        if (dialog == QLatin1String("product")) {
            window = std::make_unique<AddEditProductDialog>(nullptr);
        } else if (dialog == QLatin1String("stock")) {
            window = std::make_unique<CAddNewItemsBatch>(nullptr);
        } else if (dialog == QLatin1String("customer")) {
            window = std::make_unique<ManageCustomers>(nullptr, false);
        } else if (dialog == QLatin1String("vendor")) {
            window = std::make_unique<ManageVendors>(nullptr);
        } else {
            window = std::make_unique<ManageUsers>(nullptr);
        }
        const QString longText(300, QLatin1Char('x'));
        if (auto* line = window->findChild<QLineEdit*>(box)) {
            line->setEnabled(true);
            line->setFocus();
            line->selectAll();
            line->insert(longText);
            QCOMPARE(line->text().size(), limit);
        } else {
            auto* text = window->findChild<QTextEdit*>(box);
            QVERIFY(text);
            text->insertPlainText(longText);
            QCOMPARE(text->toPlainText().size(), limit);
            text->insertPlainText(QStringLiteral("more"));
            QCOMPARE(text->toPlainText().size(), limit);
        }
    }

    // A 300-character name typed into the product dialog saves on either back end.
    void longProductNameSaves()
    {
        QVERIFY(QSqlQuery(*CDBManager::instance()->inventoryDatabase())
                    .exec(QStringLiteral("INSERT INTO tbl_2 (NAME) VALUES ('Food')")));
        AddEditProductDialog dialog(nullptr);
        dialog.findChild<QCheckBox*>(QStringLiteral("checkAutoGenerate"))->setChecked(true);
        dialog.findChild<QLineEdit*>(QStringLiteral("editName"))->insert(QString(300, QLatin1Char('L')));
        dialog.findChild<QLineEdit*>(QStringLiteral("editDescription"))->insert(QString(300, QLatin1Char('D')));
        auto* category = dialog.findChild<QComboBox*>(QStringLiteral("comboCategory"));
        category->setCurrentIndex(category->findText(QStringLiteral("Food")));
        QCOMPARE(category->currentText(), QStringLiteral("Food"));
        dialog.findChild<QPushButton*>(QStringLiteral("buttonAdd"))->click();
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        QVERIFY(query.exec(QStringLiteral("SELECT NAME, DESCRIPTION FROM tbl_3 WHERE NAME LIKE 'LLL%'")));
        QVERIFY2(query.next(), qPrintable(dialog.findChild<QLabel*>(QStringLiteral("labelStatus"))->text()));
        QCOMPARE(query.value(0).toString(), QString(150, QLatin1Char('L')));
        QCOMPARE(query.value(1).toString(), QString(250, QLatin1Char('D')));
    }
};

CORVALO_TEST_MAIN(TestTextLimits)
#include "tst_text_limits.moc"
