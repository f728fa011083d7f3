// The shop's usual day on SQLite files: log in (the home screen reads its
// counts), ring up a sale at the till and receive stock in the stock dialog.
// Within moments a copy of each file alone holds its change, and no
// checkpoint is refused as locked on the way.
#include "Artifacts.h"
#include "CAddNewItemsBatch.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "HomeScreen.h"
#include "MainWindowExpress.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "ShellFixture.h"
#include "SqliteFileCopy.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QStringList>

// The window and the stock dialog change the two database files, while the checks read the results
// through SqliteFileCopy. The sale comes before the delivery, and the quantities expected later
// build on that order.
class TestDayInFiles : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // Paths of the two databases, set once in initTestCase and handed to SqliteFileCopy by the
    // checks.
    QString inventory;
    QString sales;

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        QSettings* settings = CAppContext::instance()->settings;
        settings->setValue("do_not_show_help_messages", true);
        settings->setValue("launch_pos_full_screen", 0);
        settings->setValue("anib_default_sale_price_with_tax", 0);
        inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        sales = ShellFixture::createSales(Artifacts::artifactsDir(), "sales");
        QVERIFY(!inventory.isEmpty() && !sales.isEmpty());
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        // Puts 40 chairs in stock under the bar code CHAIR, which the till scans, and the product
        // code CHAIR-P, which the stock dialog selects.
        QVERIFY(PosFixture::addStock(PosFixture::stock("CHAIR", "Chair", 1, 25.0, 40), "CHAIR-P") > 0);
    }

    void cleanupTestCase() { answerer.writeTranscript(); }

    void copiesHoldTheDay()
    {
        // Declared before the window, so that messages from the login onwards are captured for the
        // check at the end.
        MessageCapture output;
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.resize(1280, 800);
        window.show();
        auto* home = qobject_cast<HomeScreen*>(window.centralWidget());
        QVERIFY(home);
        QVERIFY(child<QLabel>(home, "labelInventory")->text() != QStringLiteral("NOT AVAILABLE"));

        window.launchPos();
        auto* pos = qobject_cast<CPOS*>(window.centralWidget());
        QVERIFY(pos);
        PosFixture::scan(pos, "CHAIR");
        PosFixture::setText(pos, "lineEditPaid", "25");
        QCOMPARE(pos->saveTransaction(), 0);
        // Built after saveTransaction has returned 0, so the query looks for the transaction that
        // was just saved.
        const QString sale = "SELECT COUNT(*) FROM tbl_21 WHERE ID = " + pos->transactionId + " AND STATUS = 2";
        const QString sold = "SELECT QUANTITY FROM tbl_10 WHERE BAR_CODE = 'CHAIR'";
        // In write-ahead mode SQLite first puts a change in a side file, and a checkpoint moves it
        // into the main one. A copy of the main file may therefore lag behind, so the query is
        // repeated for up to 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(SqliteFileCopy::value(sales, sale).toInt(), 1, 5000);
        // One chair was scanned, so 40 becomes 39.
        QTRY_COMPARE_WITH_TIMEOUT(SqliteFileCopy::value(inventory, sold).toInt(), 39, 5000);

        CAddNewItemsBatch stock(&window);
        stock.selectProduct("CHAIR-P");
        child<QComboBox>(&stock, "comboBoxStocks")->setCurrentIndex(0);
        child<QCheckBox>(&stock, "checkAutoGenerate")->setChecked(true);
        child<QCheckBox>(&stock, "checkExpiryDate")->setChecked(false);
        child<QLineEdit>(&stock, "lineEditPurchasePrice")->setText("5");
        child<QLineEdit>(&stock, "lineEditSalePrice")->setText("9.99");
        child<QLineEdit>(&stock, "lineQuantity")->setText("12");
        child<QLineEdit>(&stock, "lineEditDiscount")->setText("0");
        child<QPushButton>(&stock, "pushButtonAdd")->click();
        const QString status = child<QLabel>(&stock, "labelStatus")->text();
        // The text of the label is passed on as the failure message, so a refused entry shows its
        // reason in the test log.
        QVERIFY2(status.startsWith("Stock with code"), qPrintable(status));
        // The quantity tells the new row from the first one: that holds 39 after the sale, the
        // delivery 12, so exactly one row matches.
        const QString received = "SELECT COUNT(*) FROM tbl_10 t JOIN tbl_3 p ON p.ID = t.PRODUCT_ID "
                                 "WHERE p.PRODUCT_CODE = 'CHAIR-P' AND t.QUANTITY = 12";

        QTRY_COMPARE_WITH_TIMEOUT(SqliteFileCopy::value(inventory, received).toInt(), 1, 5000);
        // Checked last, after both changes have reached the files, so that messages from the whole
        // run are covered.
        for (const QString& message : output.messages()) {
            QVERIFY2(!message.contains(QLatin1String("locked")), qPrintable(message));
        }
        window.close();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }
};

CORVALO_TEST_MAIN(TestDayInFiles)
#include "tst_day_in_files.moc"
