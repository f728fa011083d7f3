/*
 * Drives the product dialog and the stock dialog through their widgets and then reads the tables
 * to see what was really saved. One data-driven test holds most of the cases: each data row names
 * a sequence, a query, the rows that query must return and the status text expected. The sequence
 * name selects the branch that prepares the tables and operates the dialog, while the final row
 * check is shared. The fixture is set up anew before each case, so the fixed row ids in the
 * queries hold and no case depends on another. A separate test covers vendors that share a name.
 */
#include "AddEditProductDialog.h"
#include "CAddNewItemsBatch.h"
#include "ImportFixture.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "ProductFixture.h"
#include "TestMain.h"
#include "ui_CAddNewItemsBatch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QStringList>

using namespace ProductFixture;

namespace {

// Both dialogs call their outcome label labelStatus, so one helper serves the product and the
// stock sequences.
QString statusOf(QWidget* dialog)
{
    return text(dialog, QStringLiteral("labelStatus"));
}

}

// Sequences of the product and stock dialogs as a shop runs them: each ends
// with the rows the user meant, read back from the tables.
class TestDialogSequences : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each data row as well as each test function, so a row added by
    // one sequence can't be counted in the next.
    void init() { QVERIFY(ProductFixture::setUp()); }

    // Expected rows are written with their columns joined by "|". The message is compared for the
    // stock dialog sequences only; the picture sequence leaves it empty and checks the label
    // itself.
    void sequences_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("message");

        // The product edited before keeps its picture; only the form's choice goes.
        QTest::newRow("new, select image, remove")
            << "pictureAfterNew" << "SELECT PRODUCT_CODE, IMAGE_FILE FROM tbl_3 WHERE ID = 4"
            << QStringList{"PIC|C:\\pics\\a.jpg"} << QString();
        // The row belongs to the product shown, under a code made from it.
        QTest::newRow("cancelled picker, add with auto-generate")
            << "cancelledPicker" << "SELECT PRODUCT_ID, BAR_CODE FROM tbl_10 WHERE ID > 41"
            << QStringList{"2|9"} << "Stock with code 9 added successfully";
        // ID > 41 selects only rows that the sequence adds, so the single expected row also shows
        // that the stock wasn't added twice.
        QTest::newRow("search finding nothing, add with auto-generate")
            << "emptySearch" << "SELECT PRODUCT_ID, BAR_CODE FROM tbl_10 WHERE ID > 41"
            << QStringList{"2|9"} << "Stock with code 9 added successfully";
        // Listed, loaded once (no endless reload), saved under vendor "NONE".
        QTest::newRow("stock row whose vendor row is missing")
            << "missingVendor" << "SELECT BAR_CODE, VENDOR_ID, QUANTITY FROM tbl_10 WHERE BAR_CODE = 'NV'"
            << QStringList{"NV|1|4"} << "Stock with code NV updated successfully";
        // A count of 0 proves two things at once: no row was added, and no existing row was taken
        // below zero.
        QTest::newRow("quantity -5 on a new row")
            << "negativeNew" << "SELECT COUNT(*) FROM tbl_10 WHERE ID > 41 OR QUANTITY < 0" << QStringList{"0"}
            << "Error: Quantity can not be less than zero.";
        QTest::newRow("quantity typed from 12 to -5")
            << "negativeUpdate" << "SELECT BAR_CODE, QUANTITY FROM tbl_10 WHERE ID = 3" << QStringList{"W-1|12"}
            << "Error: Quantity can not be less than zero.";
        // Sales took the row below zero: it still saves with that quantity.
        QTest::newRow("row already below zero, batch changed")
            << "alreadyNegative" << "SELECT BAR_CODE, QUANTITY, BATCH_NUMBER FROM tbl_10 WHERE ID = 3"
            << QStringList{"W-1|-3|B-99"} << "Stock with code W-1 updated successfully";
    }

    void sequences()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QFETCH(QString, message);

        if (sequence == QLatin1String("pictureAfterNew")) {
            // PIC is loaded first and then left with New, so the dialog has an earlier product
            // that the later image commands could hit by mistake. The query at the end reads that
            // product's row.
            AddEditProductDialog dialog(nullptr);
            QVERIFY(loadIntoDialog(&dialog, QStringLiteral("PIC")));
            click(&dialog, QStringLiteral("pushNewProduct"));
            ModalAnswerer answerer;
            // The answer is queued before the click, because the click opens a modal dialog and
            // doesn't return until that dialog has closed.
            answerer.answerFileDialog(picturesFolder() + QStringLiteral("/a.jpg"));
            click(&dialog, QStringLiteral("buttonSelectImage"));
            QVERIFY(answerer.waitUntilDone());
            QVERIFY(child(&dialog, QStringLiteral("pushRemoveImage"))->isEnabled());
            click(&dialog, QStringLiteral("pushRemoveImage"));
            QVERIFY(!child(&dialog, QStringLiteral("pushRemoveImage"))->isEnabled());
            QVERIFY(statusOf(&dialog).isEmpty());
            // The new product then stores no picture.
            fillNew(&dialog, QStringLiteral("Fresh"), QStringLiteral("Food"), QStringLiteral("FRESH"));
            click(&dialog, QStringLiteral("buttonAdd"));
            QCOMPARE(ImportFixture::rows("SELECT IMAGE_FILE FROM tbl_3 WHERE PRODUCT_CODE = 'FRESH'"),
                     QStringList{":/resources/images/NoImageAvailable.jpg"});
        } else {
            if (sequence == QLatin1String("missingVendor")) {
                // Vendor 77 has no row of its own. The dialog must fall back to "NONE", so the
                // update turns vendor 77 into 1 and quantity 3 into 4.
                QVERIFY(exec(QStringLiteral(
                    "INSERT INTO tbl_10 (ID, PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, PURCHASE_PRICE, "
                    "SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, DISCOUNT) VALUES (30, 1, 77, 'NV', '', 1, 2, 3, 0, 1, 0)")));
            } else if (sequence == QLatin1String("alreadyNegative")) {
                // The quantity is set by SQL because the dialog refuses a typed negative one. It
                // must be in the table before the dialog loads the row.
                QVERIFY(exec(QStringLiteral("UPDATE tbl_10 SET QUANTITY = -3 WHERE ID = 3")));
            }
            CAddNewItemsBatch dialog(nullptr);
            Ui::CAddNewItemsBatch* ui = dialog.ui;
            if (sequence == QLatin1String("cancelledPicker") || sequence == QLatin1String("emptySearch")) {
                // Product 8 is chosen before the picker is cancelled or the search fails. The code
                // field ends up empty in both cases, yet the new row must still go to this
                // product, which is the 2 in the expected "2|9".
                dialog.selectProductStock(QStringLiteral("8"), QString());
                ui->comboBoxStocks->setCurrentIndex(0);
                if (sequence == QLatin1String("cancelledPicker")) {
                    ModalAnswerer answerer;
                    answerer.rejectDialog();
                    ui->pushSelectProduct->click();
                    QVERIFY(answerer.waitUntilDone());
                } else {
                    ui->comboBoxProducts->setEditText(QStringLiteral("no such product"));
                    // setEditText() doesn't emit activated, so the signal is sent by hand. Index
                    // -1 stands for text that matches no item in the list.
                    QMetaObject::invokeMethod(ui->comboBoxProducts, "activated", Q_ARG(int, -1));
                }
                QVERIFY(ui->editProductCode->text().isEmpty());
                ui->checkAutoGenerate->setChecked(true);
                ui->lineEditPurchasePrice->setText(QStringLiteral("1"));
                ui->lineQuantity->setText(QStringLiteral("2"));
                ui->pushButtonAdd->click();
            } else if (sequence == QLatin1String("missingVendor")) {
                dialog.selectProductStock(QStringLiteral("W-1"), QStringLiteral("NV"));
                QCOMPARE(ui->lineEditBarCode->text(), QStringLiteral("NV"));
                QCOMPARE(ui->comboBoxVendors->currentText(), QStringLiteral("NONE"));
                ui->lineQuantity->setText(QStringLiteral("4"));
                ui->pushButtonUpdate->click();
            } else if (sequence == QLatin1String("negativeNew")) {
                dialog.selectProductStock(QStringLiteral("W-1"), QString());
                ui->comboBoxStocks->setCurrentIndex(0);
                ui->checkAutoGenerate->setChecked(true);
                ui->lineEditPurchasePrice->setText(QStringLiteral("1"));
                ui->lineQuantity->setText(QStringLiteral("-5"));
                ui->pushButtonAdd->click();
            } else if (sequence == QLatin1String("negativeUpdate")) {
                dialog.selectProductStock(QStringLiteral("W-1"), QStringLiteral("W-1"));
                ui->lineQuantity->setText(QStringLiteral("-5"));
                ui->pushButtonUpdate->click();
            } else if (sequence == QLatin1String("alreadyNegative")) {
                dialog.selectProductStock(QStringLiteral("W-1"), QStringLiteral("W-1"));
                // The loaded quantity stays untouched and only the batch changes. So -3 is
                // accepted here, while changing 12 to -5 is refused in the sequence above.
                QCOMPARE(ui->lineQuantity->text(), QStringLiteral("-3"));
                ui->editBatch->setText(QStringLiteral("B-99"));
                ui->pushButtonUpdate->click();
            }
            // The dialog still exists here, so its label can be read; the table is queried after
            // it has been destroyed.
            QCOMPARE(statusOf(&dialog), message);
        }
        QCOMPARE(ImportFixture::rows(query), expected);
    }

    // Two vendors of one name: an update keeps the row's own vendor.
    void vendorChosenById()
    {
        // The stock row gets vendor 6, the second of the two twins. An update that looked the
        // vendor up by name could settle on 5 instead, which the expected "6|13" would expose.
        QVERIFY(exec(QStringLiteral("INSERT INTO tbl_4 (ID, NAME) VALUES (5, 'Twin'), (6, 'Twin')")));
        QVERIFY(exec(QStringLiteral("UPDATE tbl_10 SET VENDOR_ID = 6 WHERE ID = 3")));
        CAddNewItemsBatch dialog(nullptr);
        dialog.selectProductStock(QStringLiteral("W-1"), QStringLiteral("W-1"));
        dialog.ui->lineQuantity->setText(QStringLiteral("13"));
        dialog.ui->pushButtonUpdate->click();
        QCOMPARE(statusOf(&dialog), QStringLiteral("Stock with code W-1 updated successfully"));
        QCOMPARE(ImportFixture::rows(QStringLiteral("SELECT VENDOR_ID, QUANTITY FROM tbl_10 WHERE ID = 3")),
                 QStringList{"6|13"});
    }
};

// The .moc file is included below because a class with Q_OBJECT is defined in this .cpp, so its
// generated code has to be compiled here.
CORVALO_TEST_MAIN(TestDialogSequences)
#include "tst_dialog_sequences.moc"
