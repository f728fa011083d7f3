#include "AddEditProductDialog.h"
#include "CAddNewItemsBatch.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "ImportFixture.h"
#include "ManageCategories.h"
#include "ModalAnswerer.h"
#include "ManageCustomers.h"
#include "ManageUsers.h"
#include "ManageVendors.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "ProductStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTextCursor>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTextEdit>

#include <functional>
#include <memory>

// Free-text boxes of the product, stock, customer, vendor, user and list
// dialogs take no more than their columns hold, and imported texts are held
// to the same lengths, so a text is stored or refused alike on SQLite and on
// MariaDB.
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
            {"product", "lineEditSubQuantityUnitName", 50}, {"stock", "lineEditBarCode", 50},
            {"stock", "editBatch", 100},           {"customer", "lineEditName", 50},
            {"customer", "textEditAddress", 200},  {"customer", "lineEditEmail", 200},
            {"customer", "lineEditContact", 50},   {"vendor", "lineEdit", 50},
            {"vendor", "textEditAddress", 200},    {"vendor", "lineEditEmail", 200},
            {"vendor", "lineEditContact", 50},     {"user", "editFirstName", 50},
            {"user", "editLastName", 50},          {"user", "editLoginName", 50},
            {"lists", "lineEdit", 100},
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
        } else if (dialog == QLatin1String("lists")) {
            window = std::make_unique<ManageCategories>(nullptr, 0);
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

    // Typed or pasted into a full address, the excess of the new text is
    // dropped; what the address held stays, its end included.
    void addressKeepsItsEnd_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("kept");
        QTest::newRow("typed into a full address") << 200 << 10 << "xyz" << false << "";
        QTest::newRow("pasted into a full address") << 200 << 10 << "xyz" << true << "";
        QTest::newRow("pasted, room for two") << 198 << 10 << "xyz" << true << "xy";
        QTest::newRow("typed, room for two") << 198 << 0 << "xyz" << false << "xy";
        QTest::newRow("pasted at the end") << 199 << 199 << "xyz" << true << "x";
    }

    void addressKeepsItsEnd()
    {
        QFETCH(int, held);
        QFETCH(int, position);
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QString, kept);
        ManageCustomers dialog(nullptr, false);
        auto* address = dialog.findChild<QTextEdit*>(QStringLiteral("textEditAddress"));
        QVERIFY(PosFixture::showActive(&dialog));
        QString before;
        for (int i = 0; i < held; ++i) {
            before += QChar('a' + i % 26);
        }
        address->setPlainText(before);
        QCOMPARE(address->toPlainText(), before);
        address->setFocus();
        QTextCursor cursor = address->textCursor();
        cursor.setPosition(position);
        address->setTextCursor(cursor);
        if (paste) {
            QApplication::clipboard()->setText(typed);
            address->paste();
        } else {
            QTest::keyClicks(address, typed);
        }
        QCOMPARE(address->toPlainText(), before.left(position) + kept + before.mid(position));
        QCOMPARE(address->textCursor().position(), position + kept.size());
    }

    // A stored text longer than its box (an older version's or an import's)
    // is shown whole; the save refuses it by name and stores nothing, and
    // once shortened to the limit it saves.
    void storedTextLongerThanItsBox_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("message");
        QTest::newRow("customer name") << "customer" << "lineEditName" << 50 << "Name is longer than 50 characters.";
        QTest::newRow("customer address") << "customer" << "textEditAddress" << 200
                                          << "Address is longer than 200 characters.";
        QTest::newRow("vendor address") << "vendor" << "textEditAddress" << 200
                                        << "Address is longer than 200 characters.";
        QTest::newRow("product unit") << "product" << "lineEditQuantityUnitName" << 50
                                      << "Unit Name is longer than 50 characters.";
    }

    void storedTextLongerThanItsBox()
    {
        if (onServer) {
            QSKIP("A server column holds no text longer than its box.");
        }
        QFETCH(QString, dialog);
        QFETCH(QString, box);
        QFETCH(int, limit);
        QFETCH(QString, message);
        const QString stored = QString(limit + 10, QLatin1Char('s')) + QStringLiteral("END");
        QString select;
        std::unique_ptr<QWidget> window;
        QPushButton* save = nullptr;
        if (dialog == QLatin1String("product")) {
            PosFixture::Stock stock = PosFixture::stock(QStringLiteral("LONGUNIT"), QStringLiteral("Long unit"), 1, 2, 5);
            stock.unitName = stored;
            QVERIFY(PosFixture::addStock(stock, QStringLiteral("LONGUNIT")) > 0);
            const qlonglong id = PosFixture::inventoryValue(QStringLiteral("SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = "
                                                                           "'LONGUNIT'")).toLongLong();
            auto product = std::make_unique<AddEditProductDialog>(nullptr);
            QSqlRecord record;
            QVERIFY(ProductStore::load(id, &record));
            product->setProductRecord(record);
            save = product->findChild<QPushButton*>(QStringLiteral("pushUpdate"));
            window = std::move(product);
            select = QStringLiteral("SELECT UNIT_NAME FROM tbl_3 WHERE ID = %1").arg(id);
        } else {
            const bool customer = dialog == QLatin1String("customer");
            const QString name = box == QLatin1String("lineEditName") ? stored : QStringLiteral("Long Text Ltd");
            const QString address = box == QLatin1String("textEditAddress") ? stored : QStringLiteral("1 Road");
            const QString table = customer ? QStringLiteral("tbl_7") : QStringLiteral("tbl_4");
            QVERIFY(ImportFixture::exec(QStringLiteral("INSERT INTO %1 (NAME, ADDRESS, EMAIL, CONTACT_NUMBER) "
                                                       "VALUES (?, ?, '', '')").arg(table),
                                        {name, address}));
            const QString column = box == QLatin1String("lineEditName") ? QStringLiteral("NAME") : QStringLiteral("ADDRESS");
            const QString id = ImportFixture::value(QStringLiteral("SELECT MAX(ID) FROM %1").arg(table));
            select = QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(column, table, id);
            if (customer) {
                window = std::make_unique<ManageCustomers>(nullptr, false);
            } else {
                window = std::make_unique<ManageVendors>(nullptr);
            }
            auto* table_ = window->findChild<QTableView*>(QStringLiteral("tableView"));
            const QModelIndexList found = table_->model()->match(table_->model()->index(0, 0), Qt::DisplayRole, id, 1,
                                                                 Qt::MatchFixedString);
            QCOMPARE(found.size(), 1);
            table_->setCurrentIndex(found.first());
            save = window->findChild<QPushButton*>(QStringLiteral("pushButtonUpdate"));
        }
        QVERIFY(save);
        QWidget* edit = window->findChild<QWidget*>(box);
        auto textOf = [edit]() {
            auto* line = qobject_cast<QLineEdit*>(edit);
            return line ? line->text() : static_cast<QTextEdit*>(edit)->toPlainText();
        };
        QCOMPARE(textOf(), stored);

        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        save->setEnabled(true);
        save->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.last().text.startsWith(message), qPrintable(answerer.last().text));
        QCOMPARE(ImportFixture::value(select), stored);

        const QString shortened = stored.left(limit - 3) + QStringLiteral("END");
        if (auto* line = qobject_cast<QLineEdit*>(edit)) {
            line->setText(shortened);
        } else {
            static_cast<QTextEdit*>(edit)->setPlainText(shortened);
        }
        save->click();
        QTRY_COMPARE(ImportFixture::value(select), shortened);
    }

    // One file line per text at and past its column's length: the same
    // lines are stored, and the same refused with nothing of them written,
    // on either back end.
    void importedTexts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("select");
        QTest::addColumn<bool>("stored");
        const struct
        {
            const char* what;
            int column;
            int length;
            const char* select;
        } texts[] = {
            {"category", 1, 100, "SELECT COUNT(*) FROM tbl_2 WHERE NAME = ?"},
            {"product name", 2, 150, "SELECT COUNT(*) FROM tbl_3 WHERE NAME = ?"},
            {"product code", 3, 50, "SELECT COUNT(*) FROM tbl_3 WHERE PRODUCT_CODE = ?"},
            {"sub-category", 4, 100, "SELECT COUNT(*) FROM tbl_2_4 WHERE NAME = ?"},
            {"unit", 12, 50, "SELECT COUNT(*) FROM tbl_3 WHERE UNIT_NAME = ?"},
            {"sub unit", 13, 50, "SELECT COUNT(*) FROM tbl_3 WHERE SUB_UNIT_NAME = ?"},
            {"stock code", 16, 50, "SELECT COUNT(*) FROM tbl_10 WHERE BAR_CODE = ?"},
            {"vendor", 17, 50, "SELECT COUNT(*) FROM tbl_4 WHERE NAME = ?"},
            {"batch", 18, 100, "SELECT COUNT(*) FROM tbl_10 WHERE BATCH_NUMBER = ?"},
            {"storage location", 20, 100, "SELECT COUNT(*) FROM tbl_10 WHERE STORAGE_LOCATION = ?"},
        };
        for (const auto& t : texts) {
            QTest::addRow("%s at %d", t.what, t.length) << t.column << t.length << QString::fromLatin1(t.select) << true;
            QTest::addRow("%s at %d", t.what, t.length + 1)
                << t.column << t.length + 1 << QString::fromLatin1(t.select) << false;
        }
    }

    void importedTexts()
    {
        QFETCH(int, column);
        QFETCH(int, length);
        QFETCH(QString, select);
        QFETCH(bool, stored);
        static int lineNumber = 0;
        const QString code = QStringLiteral("IMP%1").arg(++lineNumber);
        QString text = code + QLatin1Char('-');
        while (text.size() < length) {
            text += QChar('a' + text.size() % 26);
        }
        QStringList fields = ImportFixture::fields(QStringLiteral("Imported"), QStringLiteral("Imported ") + code, code,
                                                   {{23, QStringLiteral("1")}, {25, QStringLiteral("2")}});
        fields[column - 1] = text;
        const QString path = ImportFixture::writeFile(TestEnvironment::root() + QStringLiteral("/%1.csv").arg(code),
                                                      ImportFixture::header() + ImportFixture::line(fields));
        int records = -1;
        bool good = false;
        const QString log = ImportFixture::runImport(path, path + QStringLiteral(".log"), &records, &good);
        if (stored) {
            QCOMPARE(log, QString());
            QCOMPARE(records, 1);
            QCOMPARE(ImportFixture::value(select, {text}), QStringLiteral("1"));
        } else {
            QCOMPARE(log, QStringLiteral("Error at line 1. The value in column %1 is longer than %2 characters.\n")
                              .arg(column)
                              .arg(length - 1));
            QCOMPARE(records, 0);
            QVERIFY(!good);
            QCOMPARE(ImportFixture::value(select, {text}), QStringLiteral("0"));
            QCOMPARE(ImportFixture::value(QStringLiteral("SELECT COUNT(*) FROM tbl_3 WHERE NAME = ?"),
                                          {QStringLiteral("Imported ") + code}),
                     QStringLiteral("0"));
        }
    }

    // A stock code and unit names of the full length sell: the sale line
    // holds them whole.
    void fullLengthCodeSells()
    {
        const QString code = QStringLiteral("C") + QString(49, QLatin1Char('7'));
        PosFixture::Stock stock = PosFixture::stock(code, QStringLiteral("Long coded"), 4, 3, 10);
        stock.unitName = QString(50, QLatin1Char('U'));
        stock.subUnitName = QString(50, QLatin1Char('S'));
        QVERIFY(PosFixture::addStock(stock, QStringLiteral("LONGCODED")) > 0);
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), code);
        QTRY_COMPARE(PosFixture::salesRows(QStringLiteral("SELECT BAR_CODE, UNIT_NAME, SUB_UNIT_NAME FROM tbl_22")),
                     (QList<QVariantList>{{code, stock.unitName, stock.subUnitName}}));
        const QPair<qint64, qint64> left = PosFixture::stockOf(code);
        QCOMPARE(left.first * 4 + left.second, qint64(36));
    }

    // A stock code stored longer than the box takes (an older import's) is
    // shown whole, so an update keeps the row's code instead of a cut one.
    void longStoredStockCodeKept()
    {
        const QString code = QStringLiteral("OLD") + QString(57, QLatin1Char('9'));
        QVERIFY(PosFixture::addStock(PosFixture::stock(code, QStringLiteral("Old import"), 1, 2, 10),
                                     QStringLiteral("OLDIMPORT")) > 0);
        CAddNewItemsBatch dialog(nullptr);
        dialog.selectProductStock(QStringLiteral("OLDIMPORT"), code);
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("lineEditBarCode"))->text(), code);
        dialog.findChild<QLineEdit*>(QStringLiteral("lineQuantity"))->setText(QStringLiteral("15"));
        dialog.findChild<QPushButton*>(QStringLiteral("pushButtonUpdate"))->click();
        QTRY_COMPARE(PosFixture::stockOf(code).first, qint64(15));
        QCOMPARE(PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_10 WHERE PRODUCT_ID = "
                                                           "(SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = 'OLDIMPORT')"))
                     .toInt(),
                 1);
    }
};

CORVALO_TEST_MAIN(TestTextLimits)
#include "tst_text_limits.moc"
