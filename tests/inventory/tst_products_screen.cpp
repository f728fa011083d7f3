/*
 * Drives ProductManagement on a file database: searching, deleting, number display, CSV export,
 * hidden columns, permission checks and use as a picker. initTestCase() builds the data once and
 * the slots change it in turn, so order matters: deletes() removes P1, P3 and P4, while P2 and its
 * stock row must survive for the slots after it. init() resets context and settings before each
 * slot, and a screen is built after that. Modal boxes block the click that opens them, so their
 * answers are queued in answerer before the click.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ColumnConfigFile.h"
#include "InventoryScreenFixture.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "ProductManagement.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "ui_ProductManagement.h"

#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QModelIndex>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariant>

using namespace InventoryScreenFixture;

// The product screen on a real single-user file.
class TestProductsScreen : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;

    // Adds a product to the 'General' category, which must exist by then. Code and name go into
    // the SQL literals as they are, so neither may contain a single quote. A rate of 7.3 is
    // written as 7.3.
    static bool addProduct(const QString& code, const QString& name, double rate = 0)
    {
        return exec(QStringLiteral("INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, DESCRIPTION, "
                                   "IMAGE_FILE, TAX_RATE, UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, SERVICE_ITEM, "
                                   "ATTRIB_1_ID, ATTRIB_2_ID, ATTRIB_3_ID, SUB_CAT_ID) VALUES ((SELECT ID FROM tbl_2 "
                                   "WHERE NAME = 'General'), '%1', '%2', 1, '', '', %3, '', '', 0, 0, 1, 1, 1, 1)")
                        .arg(code, name)
                        .arg(rate));
    }

    static QStringList productCodes(ProductManagement& screen) { return column(screen.ui->tableViewProducts, 2); }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        // Comes before the inserts, which need the open database and its 'General' category.
        QVERIFY(setUp());
        QVERIFY(addProduct("P1", "First") && addProduct("P2", "Second") && addProduct("P3", "Third"));
        QVERIFY(addProduct("P4", "Fourth") && addProduct("RATE", "Rated", 7.3));
        // This stock row is what keeps P2 from being deleted. doubles() reads its price, and
        // stockTabGate() and picker() work on the row itself.
        QVERIFY(exec("INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, PURCHASE_PRICE, SALE_PRICE, "
                     "QUANTITY, SUB_ITEMS, SHOW_ON_POS, DISCOUNT, WHOLE_SALE_PRICE, LAST_MODIFIED) SELECT ID, 1, "
                     "'P2-STOCK', 'B1', 1, 1234567.89, 1, 0, 1, 0, 0, '2024-01-01 00:00:00' FROM tbl_3 "
                     "WHERE PRODUCT_CODE = 'P2'"));
    }

    void init()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        CAppContext* context = CAppContext::instance();
        // Drops the column settings held in the context, so each screen starts without those of an
        // earlier slot.
        context->productsTableColumns.clear();
        context->productStockTableColumns.clear();
        answerer.clear();
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        // The connection is closed before the file is kept, so the database is no longer in use at
        // that point.
        PosFixture::closeDatabases();
        Artifacts::keep(PosFixture::inventoryPath(), QStringLiteral("inventory.corvalodb"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("quote") << "editName" << "O'Brien" << QStringList{"P-OB"};
        // In an SQL LIKE pattern % stands for any text, so a raw "50%" would match whatever
        // contains 50. Only the product with the real percent sign is expected.
        QTest::newRow("percent is literal") << "editName" << "50%" << QStringList{"P-J50"};
        QTest::newRow("injection text") << "editName" << "\\' OR 1=1) -- " << QStringList{};
        // The empty list is a placeholder; search() compares this row with a count from the
        // database.
        QTest::newRow("category by relation") << "lineEditCategory" << "Gener" << QStringList{};
    }

    void search()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        ProductManagement screen(nullptr, false);
        screen.findChild<QLineEdit*>(field)->setText(text);
        screen.ui->buttonSearch->click();
        QStringList found = productCodes(screen);
        // The expected number is read from the table at run time, so it stays right however many
        // products the setup adds. Products with another ATTRIB_1_ID are not counted.
        if (field == "lineEditCategory") {
            // Every product is in "General".
            QCOMPARE(found.size(), PosFixture::inventoryValue("SELECT COUNT(*) FROM tbl_3 WHERE ATTRIB_1_ID = 1").toInt());
            return;
        }
        found.sort();
        QCOMPARE(found, expected);
    }

    // Three rounds of deleting: a product with stock among others, a database error in the middle,
    // and a product that is already gone. Each round queues Yes for the question and Ok for the
    // message that follows.
    void deletes()
    {
        ProductManagement screen(nullptr, false);
        selectRows(screen.ui->tableViewProducts, 2, {"P1", "P2", "P3"});
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        screen.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text,
                 QStringLiteral("Can not delete product with code [P2] because inventory exists against this product. "
                                "Please delete stock first from inventory tab and then delete product."));
        // P1 and P3 are gone and P2 is left, so one refused product does not hold up the others in
        // the same selection.
        QCOMPARE(PosFixture::inventoryRows("SELECT PRODUCT_CODE FROM tbl_3 WHERE PRODUCT_CODE IN ('P1','P2','P3')"),
                 (QList<QVariantList>{{"P2"}}));

        // With tbl_15 out of the way the delete runs into an SQL error. P4 must still be in tbl_3
        // afterwards, which shows that a failed delete leaves the product in place.
        QVERIFY(exec("ALTER TABLE tbl_15 RENAME TO tbl_15_away"));
        selectRows(screen.ui->tableViewProducts, 2, {"P4"});
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        screen.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Can not delete this product due to some system error."));
        QCOMPARE(PosFixture::inventoryValue("SELECT COUNT(*) FROM tbl_3 WHERE PRODUCT_CODE = 'P4'").toInt(), 1);
        // The table gets its name back before the last round, which would otherwise end in the
        // same system error.
        QVERIFY(exec("ALTER TABLE tbl_15_away RENAME TO tbl_15"));

        // Deleted on another terminal after the list was read.
        selectRows(screen.ui->tableViewProducts, 2, {"P4"});
        // Runs after the row is selected, so the screen still lists P4 while the table no longer
        // has it.
        QVERIFY(exec("DELETE FROM tbl_3 WHERE PRODUCT_CODE = 'P4'"));
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        screen.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text,
                 QStringLiteral("The product with code [P4] was removed on another terminal already."));
    }

    // Prices and rates come from the stored doubles, on the screen and in the export.
    void doubles()
    {
        ProductManagement screen(nullptr, false);
        selectRows(screen.ui->tableViewProducts, 2, {"P2"});
        // Selecting P2 loads its stock. Six significant digits, Qt's default for doubles, would
        // turn this price into 1.23457e+06, so the full text shows that a fixed format is used.
        QCOMPARE(column(screen.ui->tableViewInventory, 8), QStringList{"1234567.89"});
        screen.ui->editCode->setText("RATE");
        screen.ui->buttonSearch->click();
        QCOMPARE(column(screen.ui->tableViewProducts, 7), QStringList{"7.300"});
        // The export asks for a folder first and then reports in a message box, so the answers are
        // queued in that order.
        answerer.answerFileDialog(Artifacts::artifactsDir());
        answerer.answerMessageBox(QMessageBox::Ok);
        screen.ui->pushExport->click();
        QVERIFY(answerer.waitUntilDone());
        const QStringList files = QDir(Artifacts::artifactsDir()).entryList({"Products_data_export_*.csv"}, QDir::Files);
        // Exactly one file can be demanded because initTestCase() emptied the folder.
        QCOMPARE(files.size(), 1);
        QFile csv(Artifacts::path(files.first()));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray text = csv.readAll();
        // 7.3 held as a float is about 7.3000002, with the digits 7.30000019. Finding "7.3000001"
        // would mean that the rate had passed through single precision.
        QVERIFY2(text.contains("7.300") && !text.contains("7.3000001"), text.constData());
        screen.resize(1200, 700);
        screen.show();
        // The window has to be on screen before its picture is taken.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        Artifacts::saveScreenshot(&screen, "products_screen");
    }

    void subItemsMode()
    {
        // Set before the screen is built, since the hidden columns are checked with no further
        // action.
        PosFixture::setSetting("SUB_ITEMS_MODE", "n");
        ProductManagement screen(nullptr, false);
        for (int column : {4, 9, 10}) {
            QVERIFY(screen.ui->tableViewProducts->isColumnHidden(column));
        }
        QVERIFY(screen.ui->tableViewInventory->isColumnHidden(10));
    }

    // Stock rows on the product screen belong to module 2.
    void stockTabGate()
    {
        // The user gets module 1 only, so each stock command below has to be refused.
        PosFixture::loginWithModules({1});
        ProductManagement screen(nullptr, false);
        selectRows(screen.ui->tableViewProducts, 2, {"P2"});
        screen.ui->tabWidget->setCurrentIndex(1);
        // A stock row is selected first, so a missing selection cannot be the reason for the
        // refusal.
        selectRows(screen.ui->tableViewInventory, 3, {"P2-STOCK"});
        for (QPushButton* button : {screen.ui->buttonAddNew, screen.ui->buttonEdit, screen.ui->buttonDelete}) {
            answerer.answerMessageBox(QMessageBox::Ok);
            button->click();
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        }
        // The row is still stored after the three clicks, so Delete was stopped and not merely
        // followed by a message.
        QCOMPARE(PosFixture::inventoryValue("SELECT COUNT(*) FROM tbl_10 WHERE BAR_CODE = 'P2-STOCK'").toInt(), 1);
    }

    // The picker returns the product last made current, even on Close.
    void picker()
    {
        QDialog host;
        auto* layout = new QGridLayout(&host);
        // true builds the screen as a picker. The host owns it through the layout, so it lives
        // until `host` goes out of scope and can still be read after the host has closed.
        auto* screen = new ProductManagement(&host, true);
        layout->addWidget(screen);
        QVERIFY(screen->ui->groupBox_3->isHidden());
        host.show();
        selectRows(screen->ui->tableViewProducts, 2, {"P2"});
        screen->ui->tabWidget->setCurrentIndex(1);
        const QModelIndex stockRow = screen->ui->tableViewInventory->model()->index(0, 3);
        // A double click on a stock row must not end the picking: the host stays open until the
        // button below is clicked.
        screen->OnInventoryRowDoubleClicked(stockRow);
        QVERIFY(host.isVisible());
        screen->ui->pushButton->click();
        QVERIFY(!host.isVisible());
        QCOMPARE(screen->selectedProductCode(), QStringLiteral("P2"));
    }
};

CORVALO_TEST_MAIN(TestProductsScreen)
#include "tst_products_screen.moc"
