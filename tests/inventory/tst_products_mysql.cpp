/*
 * Fills a server database with a few products, then drives real ProductManagement and
 * InventoryManagement widgets and compares what their tables show with what the SQL stored.
 * initTestCase() has to succeed first, because run() works on the inventory connection opened
 * there. The test slots run in declaration order on one shared database. sortingRule() stands last
 * and leaves both tables at 1000 rows, so a slot placed after it would meet that bulk data. Lines
 * gathered in results along the way are written to a file in cleanupTestCase().
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "InventoryManagement.h"
#include "InventoryScreenFixture.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "ProductManagement.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "ui_InventoryManagement.h"
#include "ui_ProductManagement.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QAbstractProxyModel>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

using namespace InventoryScreenFixture;

namespace {

const QString SCHEMA = QStringLiteral("corvalo_check_products_inv");

// 0 .. 999 as column n, from three joined digit lists.
QString numbers()
{
    // Only the first SELECT names its column d; a UNION takes its column names from there.
    const QString digits = QStringLiteral("(SELECT 0 d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 "
                                          "UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL "
                                          "SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9)");
    // arg() puts the digit list in at all three %1 places. Digits a = 7, b = 4 and c = 2 give 7 +
    // 40 + 200 = 247, and each n comes up exactly once.
    return QStringLiteral("(SELECT a.d + 10 * b.d + 100 * c.d AS n FROM %1 a, %1 b, %1 c) seq").arg(digits);
}

// Runs one statement on the inventory connection. A failure is logged with its SQL and returned as
// false, so the QVERIFY around the call stops the test while the log tells which statement broke.
bool run(const QString& sql)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    if (!query.exec(sql)) {
        qWarning() << query.lastError().text() << sql;
        return false;
    }
    return true;
}

// `count` products named "Bulk <n>" in category "Food", added in one statement.
bool addBulkProducts(int from, int count)
{
    // n starts at 0 and `from` shifts it: (0, 994) adds BULK0 to BULK993, and (999, 1) adds just
    // BULK999. The number list ends at 999, so one call adds at most 1000 rows. 'Food' must
    // already be in tbl_2, because its ID is looked up by name.
    return run(QStringLiteral("INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, DESCRIPTION, "
                              "IMAGE_FILE, TAX_RATE, UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, SERVICE_ITEM, "
                              "ATTRIB_1_ID, ATTRIB_2_ID, ATTRIB_3_ID, SUB_CAT_ID) SELECT (SELECT ID FROM tbl_2 WHERE "
                              "NAME = 'Food'), CONCAT('BULK', n + %1), CONCAT('Bulk ', n + %1), 1, '', '', 0, '', '', "
                              "0, 0, 1, 1, 1, 1 FROM %2 WHERE n < %3")
                   .arg(from)
                   .arg(numbers())
                   .arg(count));
}

}

// The product and inventory screens on MariaDB: searches on the joined
// names, bound search text, the sorting rule at 1000 rows, and stored times.
class TestProductsMysql : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;
    // One "key=value" line per recorded outcome. A line is added after the checks before it have
    // passed, since a failed QVERIFY or QCOMPARE leaves the slot at once.
    QStringList results;

    static QString productCode(const QString& name)
    {
        return QStringLiteral("(SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = '%1')").arg(name);
    }

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        // Clears what an earlier run left, so the artifacts found afterwards belong to this run.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
        QVERIFY(PosFixture::createMysqlDatabases(SCHEMA, QStringLiteral("corvalo_check_products_sales")));
        QVERIFY(run("INSERT INTO tbl_2 (NAME) VALUES ('Beverages'), ('Food')"));
        QVERIFY(run("INSERT INTO tbl_2_1 (NAME) VALUES ('Crimson')"));
        // %4 stands outside quotes, so it can take a plain ID or a whole subquery. The
        // four-argument arg() fills all the places in one pass.
        const QString product = QStringLiteral(
            "INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, DESCRIPTION, IMAGE_FILE, TAX_RATE, "
            "UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, SERVICE_ITEM, ATTRIB_1_ID, ATTRIB_2_ID, ATTRIB_3_ID, "
            "SUB_CAT_ID) VALUES ((SELECT ID FROM tbl_2 WHERE NAME = '%1'), '%2', '%3', 1, '', '', 0, '', '', 0, 0, "
            "%4, 1, 1, 1)");
        QVERIFY(run(product.arg("Beverages", "B1", "Cola", "1")));
        QVERIFY(run(product.arg("Beverages", "B2", "Lemonade", "1")));
        QVERIFY(run(product.arg("Beverages", "B3", "Water", "1")));
        // Among the products added here, only F1 gets the 'Crimson' attribute; the others use ID
        // 1. That makes F1 the single expected hit of the attribute search.
        QVERIFY(run(product.arg("Food", "F1", "Apple", "(SELECT ID FROM tbl_2_1 WHERE NAME = 'Crimson')")));
        // The template puts the name in as it is, which would end the SQL literal after the O.
        // Doubling the quote in the finished statement stores the name as O'Brien.
        QVERIFY(run(product.arg("Food", "F2", "O'Brien", "1").replace("'O'Brien'", "'O''Brien'")));
        // The single stock row, tied to B1. lastModified() depends on its bar code and on this
        // exact time, and sortingRule() counts it as the first of its 1000 rows.
        QVERIFY(run("INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, PURCHASE_PRICE, SALE_PRICE, "
                    "QUANTITY, SUB_ITEMS, SHOW_ON_POS, DISCOUNT, WHOLE_SALE_PRICE, LAST_MODIFIED) SELECT ID, 1, "
                    "'B1-S', '', 1, 2, 3, 0, 1, 0, 0, '2024-01-02 10:20:30' FROM tbl_3 WHERE PRODUCT_CODE = 'B1'"));
    }

    void init() { answerer.clear(); }

    // Fails the test that has just run if the answerer noted a problem during it; init() cleared
    // the list beforehand.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        if (!results.isEmpty()) {
            QFile file(Artifacts::path("results.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
            file.write(results.join('\n').toUtf8() + '\n');
        }
        answerer.writeTranscript();
        PosFixture::closeDatabases();
    }

    // Expected codes are in sorted order, because search() sorts what it finds. resultKey is the
    // name under which the outcome is recorded; an empty key records nothing.
    void search_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("resultKey");
        QTest::newRow("category") << "lineEditCategory" << "Bev" << QStringList{"B1", "B2", "B3"} << "category_search";
        // "rims" lies inside "Crimson", so this row passes only if the search matches in the
        // middle of a name.
        QTest::newRow("attribute") << "line_attrib_1" << "rims" << QStringList{"F1"} << "attribute_search_ok";
        QTest::newRow("quote") << "editName" << "O'Brien" << QStringList{"F2"} << "";
        // The C++ literal stands for one backslash, a quote and some SQL. Handled as plain text it
        // equals no part of a product name, so the list must be empty and the recorded line is
        // injection_rows=0.
        QTest::newRow("injection") << "editName" << "\\' OR 1=1) -- " << QStringList{} << "injection_rows";
    }

    void search()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(QString, resultKey);
        ProductManagement screen(nullptr, false);
        screen.findChild<QLineEdit*>(field)->setText(text);
        screen.ui->buttonSearch->click();
        // The view shows a proxy. The SQL error is kept by the query model beneath it, so the test
        // goes down to the source model.
        auto* model = qobject_cast<QSqlQueryModel*>(
            qobject_cast<QAbstractProxyModel*>(screen.ui->tableViewProducts->model())->sourceModel());
        QVERIFY(model);
        // A failed query also shows no rows. Without this check the row that expects an empty list
        // would pass on a broken statement.
        QVERIFY2(!model->lastError().isValid(), qPrintable(model->lastError().text()));
        QStringList found = column(screen.ui->tableViewProducts, 2);
        found.sort();
        QCOMPARE(found, expected);
        // These two keys record the number of rows found, 3 for the category search; any other key
        // that is not empty records a plain 1.
        if (resultKey == "category_search" || resultKey == "injection_rows") {
            results << QStringLiteral("%1=%2").arg(resultKey).arg(found.size());
        } else if (!resultKey.isEmpty()) {
            results << QStringLiteral("%1=1").arg(resultKey);
        }
    }

    void lastModified()
    {
        // Built from the context's own date and time formats, so the check follows the configured
        // format instead of a fixed string.
        const QString expected = QDateTime(QDate(2024, 1, 2), QTime(10, 20, 30))
                                     .toString(CAppContext::instance()->dateFormat() + " " +
                                               CAppContext::instance()->timeFormat());
        InventoryManagement inventory(nullptr, false);
        const QStringList codes = column(inventory.ui->tableViewItems, 3);
        const int row = codes.indexOf("B1-S");
        QVERIFY(row >= 0);
        // The same stored time is shown in column 22 here and in column 16 of the product screen's
        // stock table.
        QCOMPARE(column(inventory.ui->tableViewItems, 22).at(row), expected);

        ProductManagement products(nullptr, false);
        QTableView* view = products.ui->tableViewProducts;
        const int productRow = column(view, 2).indexOf("B1");
        QVERIFY(productRow >= 0);
        // The stock table follows the current product, so the row is made current before the
        // handler is called directly to load B1's stock.
        view->setCurrentIndex(view->model()->index(productRow, 2));
        products.OnProductSeleted();
        QCOMPARE(column(products.ui->tableViewInventory, 3), QStringList{"B1-S"});
        // value(0) gives an empty string if the table has no rows, so the comparison fails instead
        // of reading past the end.
        QCOMPARE(column(products.ui->tableViewInventory, 16).value(0), expected);
        results << QStringLiteral("last_modified_shown=1");
    }

    // Below 1000 rows the screens open sorted; from 1000 on they offer the box.
    void sortingRule()
    {
        // The rows already present are counted, not assumed: with 5 of them, 994 are added to
        // reach 999.
        const int existing = PosFixture::inventoryValue("SELECT COUNT(*) FROM tbl_3").toInt();
        QVERIFY(addBulkProducts(0, 999 - existing));
        QCOMPARE(PosFixture::inventoryValue("SELECT COUNT(*) FROM tbl_3").toInt(), 999);
        {
            ProductManagement screen(nullptr, false);
            // The screen is never shown, so isVisible() would be false in either case. isHidden()
            // tells whether the box itself was hidden. The enclosing block destroys this screen
            // before the next row is added.
            QVERIFY(screen.ui->checkEnableSorting->isHidden());
            QVERIFY(screen.ui->tableViewProducts->isSortingEnabled());
            results << "products_999=sorted";
        }
        // Starts at 999 so that the code cannot clash with the bulk codes above, which end below
        // BULK999.
        QVERIFY(addBulkProducts(999, 1));
        {
            ProductManagement screen(nullptr, false);
            QVERIFY(!screen.ui->checkEnableSorting->isHidden());
            QVERIFY(!screen.ui->checkEnableSorting->isChecked());
            QVERIFY(!screen.ui->tableViewProducts->isSortingEnabled());
            results << "products_1000=checkbox";
        }
        {
            // There are 1000 products now but still one stock row. The hidden box shows that this
            // screen goes by its own rows, not by the number of products.
            InventoryManagement screen(nullptr, false);
            QVERIFY(screen.ui->checkEnableSorting->isHidden());
        }
        // Gives 999 products other than B1 one stock row each, with bar codes such as SBULK7.
        // Together with B1-S that makes exactly 1000.
        QVERIFY(run(QStringLiteral("INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, PURCHASE_PRICE, "
                                   "SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, DISCOUNT, WHOLE_SALE_PRICE, "
                                   "LAST_MODIFIED) SELECT p.ID, 1, CONCAT('S', p.PRODUCT_CODE), '', 1, 2, 1, 0, 1, 0, 0, "
                                   "'2024-01-02 10:20:30' FROM tbl_3 p WHERE p.PRODUCT_CODE <> 'B1' LIMIT 999")));
        QCOMPARE(PosFixture::inventoryValue("SELECT COUNT(*) FROM tbl_10").toInt(), 1000);
        {
            InventoryManagement screen(nullptr, false);
            QVERIFY(!screen.ui->checkEnableSorting->isHidden());
            QVERIFY(!screen.ui->tableViewItems->isSortingEnabled());
            results << "inventory_1000=checkbox";
        }
    }
};

CORVALO_TEST_MAIN(TestProductsMysql)
#include "tst_products_mysql.moc"
