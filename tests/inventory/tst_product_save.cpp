/*
 * Presses the dialog's add, duplicate, update, new and remove buttons and compares the status line
 * with the rows found in SQLite afterwards. The inventory is set up once and shared, so rows
 * added, changed or deleted by one test stay for those after it, and the expected IDs and codes
 * depend on the order of the tests. Failures are forced from outside the dialog, with a trigger
 * that refuses stock rows and with a product deleted while it is loaded.
 */
#include "AddEditProductDialog.h"
#include "Artifacts.h"
#include "PosFixture.h"
#include "ProductFixture.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariant>
#include <QSettings>

using namespace ProductFixture;

namespace {

// The Qt resource path that is stored as the picture of a product added without one.
const QString placeholder = QStringLiteral(":/resources/images/NoImageAvailable.jpg");

// Reads a product by name together with its stock row and vendor. Anything but exactly one joined
// row gives an empty list, so a product with no stock row, or with two, fails the comparison in
// the caller.
QVariantList productRow(const QString& name)
{
    const QList<QVariantList> rows = PosFixture::inventoryRows(
        QStringLiteral("SELECT p.PRODUCT_CODE, p.IMAGE_FILE, t.BAR_CODE, t.QUANTITY, t.SHOW_ON_POS, "
                       "t.RECEIVED_DATE IS NULL, v.NAME FROM tbl_3 p JOIN tbl_10 t ON t.PRODUCT_ID = p.ID "
                       "JOIN tbl_4 v ON v.ID = t.VENDOR_ID WHERE p.NAME = ?"),
        {name});
    return rows.size() == 1 ? rows.first() : QVariantList();
}

// Returns the first value as an integer; it serves to read a single ID as well as a COUNT.
qlonglong count(const QString& sql, const QVariantList& values = {})
{
    return PosFixture::inventoryValue(sql, values).toLongLong();
}

}

// Adding, duplicating and updating products through the dialog on a real
// inventory file: codes typed and generated, first stock rows, the all-or-
// nothing add, and updates that must not report a lost row as saved.
class TestProductSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        clearArtifacts();
        QVERIFY(setUp());
    }

    void typedAndGeneratedCodes()
    {
        {
            // "1001" is free as a product code but taken as a stock code.
            AddEditProductDialog dialog(nullptr);
            fillNew(&dialog, QStringLiteral("Typed Test"), QStringLiteral("Food"), QStringLiteral("1001"));
            click(&dialog, QStringLiteral("buttonAdd"));
            QCOMPARE(status(&dialog), QStringLiteral("New product with code 1001 added successfully."));
            QCOMPARE(statusColour(&dialog), QStringLiteral("QLabel { color: green; }"));
            // Product codes and stock codes are checked apart: the product keeps 1001, while its
            // stock row, for which 1001 is taken, gets 41.
            QCOMPARE(dialog.firstStockCode, QStringLiteral("41"));
            // A successful add turns the form into an edit form, so a second press of Add cannot
            // store the same product twice.
            QVERIFY(!child(&dialog, "buttonAdd")->isEnabled());
            QVERIFY(child(&dialog, "pushUpdate")->isEnabled());
            QVERIFY(child(&dialog, "pushDuplicate")->isEnabled());
            QVERIFY(child(&dialog, "pushNewProduct")->isEnabled());
        }
        // A first stock row has quantity 0, is shown on the POS and has no received date, which
        // makes the IS NULL column 1. Its vendor is "NONE".
        QCOMPARE(productRow(QStringLiteral("Typed Test")),
                 (QVariantList{"1001", placeholder, "41", 0, 1, 1, "NONE"}));

        {
            // Row 8 would be "8", which product "Eight" has: the code is 9.
            AddEditProductDialog dialog(nullptr);
            // The category is typed in lower case and still matches "Food".
            fillNew(&dialog, QStringLiteral("Gen Test"), QStringLiteral("food"));
            click(&dialog, QStringLiteral("buttonAdd"));
            QCOMPARE(status(&dialog), QStringLiteral("New product with code 9 added successfully."));
            QCOMPARE(text(&dialog, "editCode"), QStringLiteral("9"));
            QCOMPARE(dialog.productCode, QStringLiteral("9"));
        }
        QCOMPARE(productRow(QStringLiteral("Gen Test")), (QVariantList{"9", placeholder, "9", 0, 1, 1, "NONE"}));
        // The ID stays 8 although the code is 9: the search for a code starts at the ID and goes
        // up past the taken "8". A product added earlier in this class would shift both numbers.
        QCOMPARE(count("SELECT ID FROM tbl_3 WHERE NAME = 'Gen Test'"), 8);
        QCOMPARE(PosFixture::settings()->value("aepd_default_auto_generate").toBool(), true);
    }

    void refusedCategoryAndCustomRate()
    {
        AddEditProductDialog dialog(nullptr);
        fillNew(&dialog, QStringLiteral("Drinkz Test"), QStringLiteral("Drinkz"));
        click(&dialog, QStringLiteral("buttonAdd"));
        QCOMPARE(status(&dialog), QStringLiteral("Error: Please select a product category"));
        // Neither the product nor a placeholder row may be left, so a refused category leaves no
        // trace of the add.
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_3 WHERE PRODUCT_CODE = 'AAAAAAAAAAAAAAAAAAAA' OR NAME = 'Drinkz Test'"),
                 0);

        AddEditProductDialog rated(nullptr);
        fillNew(&rated, QStringLiteral("Rate Test"), QStringLiteral("Drinks"));
        setChecked(&rated, QStringLiteral("checkBoxCustomRate"), true);
        // QCOMPARE allows doubles a relative difference of about 1e-12. A rate that went through
        // single precision would be off by about 3e-8, so the check below still catches it.
        setText(&rated, QStringLiteral("lineEditCustomRate"), QStringLiteral("7.3"));
        click(&rated, QStringLiteral("buttonAdd"));
        QVERIFY(status(&rated).endsWith(QStringLiteral("added successfully.")));
        // Stored as the double 7.3, not as a single-precision 7.30000019...
        QCOMPARE(PosFixture::inventoryValue("SELECT TAX_RATE FROM tbl_3 WHERE NAME = 'Rate Test'").toDouble(), 7.3);
        // "Drinks" is category 2, which shows that the chosen name was turned into its own ID and
        // not into the first one.
        QCOMPARE(PosFixture::inventoryValue("SELECT CATEGORY_ID FROM tbl_3 WHERE NAME = 'Rate Test'").toInt(), 2);
    }

    void duplicateCopiesFirstStockRow()
    {
        AddEditProductDialog dialog(nullptr);
        QVERIFY(loadIntoDialog(&dialog, QStringLiteral("W-1")));
        click(&dialog, QStringLiteral("pushDuplicate"));
        // The copy is found by its name, the source's name with "-Copy" added; its generated code
        // is read from the row and not assumed.
        const QString code = PosFixture::inventoryValue("SELECT PRODUCT_CODE FROM tbl_3 WHERE NAME = 'Widget-Copy'").toString();
        QVERIFY(!code.isEmpty());
        QCOMPARE(status(&dialog), QStringLiteral("Product with code %1 copied successfully.").arg(code));
        const QList<QVariantList> rows = PosFixture::inventoryRows(
            QStringLiteral("SELECT t.BAR_CODE, t.QUANTITY, t.SUB_ITEMS, t.BATCH_NUMBER, t.EXPIRY_DATE, "
                           "t.STORAGE_LOCATION, t.SALE_PRICE, t.DISCOUNT, t.RECEIVED_DATE, t.WHOLE_SALE_PRICE "
                           "FROM tbl_10 t JOIN tbl_3 p ON p.ID = t.PRODUCT_ID WHERE p.NAME = 'Widget-Copy'"));
        // The source has two stock rows, but the copy gets just one.
        QCOMPARE(rows.size(), 1);
        // The new product code also becomes the stock code, since the source's stock code is
        // taken. Quantity, prices, dates and location are carried over.
        QCOMPARE(rows.first(), (QVariantList{code, 12, 3, "B-12", "2025-06-30", "Shelf 2", 9.99, 5.0, "2024-01-02", 8.5}));
        // The source keeps its rows; the form now holds the copy with auto-generate as before.
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_10 WHERE PRODUCT_ID = 1"), 2);
        QCOMPARE(text(&dialog, "editName"), QStringLiteral("Widget-Copy"));
    }

    void failedFirstStockSavesNothing()
    {
        // The trigger makes the second half of an add fail. RAISE(ABORT) undoes only the statement
        // that failed, so a product row written before it goes away only if the dialog rolls back
        // its transaction.
        QVERIFY(exec(QStringLiteral("CREATE TRIGGER refuse_stock BEFORE INSERT ON tbl_10 "
                                    "BEGIN SELECT RAISE(ABORT, 'stock rows refused'); END")));
        // The total is taken before the attempts, so a stray row is noticed whatever its name or
        // code.
        const qlonglong products = count("SELECT COUNT(*) FROM tbl_3");
        {
            AddEditProductDialog dialog(nullptr);
            fillNew(&dialog, QStringLiteral("Half Test"), QStringLiteral("Food"), QStringLiteral("HALF-1"));
            setText(&dialog, QStringLiteral("editDescription"), QStringLiteral("typed before the failure"));
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            click(&dialog, QStringLiteral("buttonAdd"));
            QCOMPARE(status(&dialog),
                     QStringLiteral("System Error: Can not add the first stock of product HALF-1. Nothing was saved."));
            QCOMPARE(statusColour(&dialog), QStringLiteral("QLabel { color: red; }"));
            QCOMPARE(text(&dialog, "editName"), QStringLiteral("Half Test"));
            QCOMPARE(text(&dialog, "editCode"), QStringLiteral("HALF-1"));
            // The form keeps its values and Add stays enabled, so the user can try again without
            // typing it all once more.
            QVERIFY(child(&dialog, "buttonAdd")->isEnabled());
            Artifacts::saveScreenshot(&dialog, QStringLiteral("add_failed"));

            // A generated code leaves no placeholder row behind either.
            setChecked(&dialog, QStringLiteral("checkAutoGenerate"), true);
            // The second attempt goes the other way through the add, where the row first exists
            // under a placeholder code.
            click(&dialog, QStringLiteral("buttonAdd"));
            QVERIFY(status(&dialog).endsWith(QStringLiteral("Nothing was saved.")));
        }
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_3 WHERE NAME = 'Half Test'"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_3"), products);
        // The later tests add stock rows to the same file, so the trigger has to go.
        QVERIFY(exec(QStringLiteral("DROP TRIGGER refuse_stock")));
    }

    void leftoverPlaceholderIsCleared()
    {
        // A row an older program left under the placeholder code.
        QVERIFY(exec(QStringLiteral("INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, TAX_RATE, "
                                    "PRINT_UNIT_NAME, SERVICE_ITEM) VALUES (1, 'AAAAAAAAAAAAAAAAAAAA', 'Leftover', 1, 0, "
                                    "0, 0)")));
        AddEditProductDialog dialog(nullptr);
        fillNew(&dialog, QStringLiteral("After Leftover"), QStringLiteral("Food"));
        // A generated code is needed here: only that way does the new row pass through the
        // placeholder code that the leftover occupies.
        click(&dialog, QStringLiteral("buttonAdd"));
        QVERIFY(status(&dialog).endsWith(QStringLiteral("added successfully.")));
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_3 WHERE NAME = 'Leftover'"), 0);
        // This covers the new row too, which must have exchanged the placeholder for its final
        // code.
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_3 WHERE PRODUCT_CODE = 'AAAAAAAAAAAAAAAAAAAA'"), 0);
    }

    void pictureAfterNewAndRemoval()
    {
        AddEditProductDialog dialog(nullptr);
        fillNew(&dialog, QStringLiteral("First Of Two"), QStringLiteral("Food"));
        click(&dialog, QStringLiteral("buttonAdd"));
        // New empties the form in the same dialog, so the second add shows what state is left over
        // from the first.
        click(&dialog, QStringLiteral("pushNewProduct"));
        QCOMPARE(text(&dialog, "editItemsPerUnit"), QStringLiteral("1"));
        QVERIFY(text(&dialog, "comboCategory").isEmpty());
        fillNew(&dialog, QStringLiteral("Second Of Two"), QStringLiteral("Food"));
        click(&dialog, QStringLiteral("buttonAdd"));
        QCOMPARE(PosFixture::inventoryValue("SELECT IMAGE_FILE FROM tbl_3 WHERE NAME = 'First Of Two'").toString(),
                 placeholder);
        // The two adds differ: in a fresh dialog the placeholder path is stored, and after New an
        // empty path.
        QCOMPARE(PosFixture::inventoryValue("SELECT IMAGE_FILE FROM tbl_3 WHERE NAME = 'Second Of Two'").toString(),
                 QString());

        AddEditProductDialog odd(nullptr);
        QVERIFY(loadIntoDialog(&odd, QStringLiteral("ODD")));
        // Removal writes to the row at once; unlike choosing a picture, it needs no press of
        // Update.
        click(&odd, QStringLiteral("pushRemoveImage"));
        QCOMPARE(status(&odd), QStringLiteral("Image removed successfully"));
        QCOMPARE(PosFixture::inventoryValue("SELECT IMAGE_FILE FROM tbl_3 WHERE PRODUCT_CODE = 'ODD'").toString(),
                 placeholder);
        // With only the placeholder left there is nothing more to remove.
        QVERIFY(!child(&odd, "pushRemoveImage")->isEnabled());
    }

    void updates()
    {
        {
            // Another product's code is refused and the row stays as it was.
            AddEditProductDialog dialog(nullptr);
            QVERIFY(loadIntoDialog(&dialog, QStringLiteral("W-1")));
            // Code 8 belongs to product "Eight".
            setText(&dialog, QStringLiteral("editCode"), QStringLiteral("8"));
            // The name is changed along with the code to show that a refused code holds back the
            // whole update, not just that one field.
            setText(&dialog, QStringLiteral("editName"), QStringLiteral("Not Saved"));
            click(&dialog, QStringLiteral("pushUpdate"));
            QCOMPARE(status(&dialog),
                     QStringLiteral("Product code 8 is already assigned to another product. Please enter some other code."));
            QCOMPARE(PosFixture::inventoryRows("SELECT PRODUCT_CODE, NAME FROM tbl_3 WHERE ID = 1"),
                     (QList<QVariantList>{{"W-1", "Widget"}}));
        }
        {
            // The unchanged code is not checked; 1,000 items per unit read back as 1000.
            AddEditProductDialog dialog(nullptr);
            QVERIFY(loadIntoDialog(&dialog, QStringLiteral("RICE")));
            QCOMPARE(text(&dialog, "editItemsPerUnit"), QStringLiteral("1,000"));
            setText(&dialog, QStringLiteral("editName"), QStringLiteral("Rice Sack"));
            click(&dialog, QStringLiteral("pushUpdate"));
            QCOMPARE(status(&dialog), QStringLiteral("Existing product with code RICE updated successfully"));
            // The name is the only edit. The custom rate and the lookup IDs must come back from
            // the form unchanged, although the form shows the lookups as names.
            QCOMPARE(PosFixture::inventoryRows("SELECT NAME, ITEMS_PER_UNIT, TAX_RATE, ATTRIB_1_ID, SUB_CAT_ID "
                                               "FROM tbl_3 WHERE PRODUCT_CODE = 'RICE'"),
                     (QList<QVariantList>{{"Rice Sack", 1000, 12.5, 2, 2}}));
            // A changed code leaves the stock codes alone.
            setText(&dialog, QStringLiteral("editCode"), QStringLiteral("RICE-2"));
            // The same dialog saves twice, so it must still find its row after the first update,
            // and by something other than the code that has just been edited.
            click(&dialog, QStringLiteral("pushUpdate"));
            QCOMPARE(status(&dialog), QStringLiteral("Existing product with code RICE-2 updated successfully"));
            // Stock code 1001 belongs to product 3 and must not follow the change from RICE to
            // RICE-2.
            QCOMPARE(count("SELECT COUNT(*) FROM tbl_10 WHERE BAR_CODE = '1001' AND PRODUCT_ID = 3"), 1);
        }
        {
            // Deleted behind the dialog's back by another connection.
            AddEditProductDialog dialog(nullptr);
            QVERIFY(loadIntoDialog(&dialog, QStringLiteral("PIC")));
            // The row goes after it was loaded and before it is saved, so the form is full but has
            // nothing to write to.
            QVERIFY(exec(QStringLiteral("DELETE FROM tbl_3 WHERE PRODUCT_CODE = 'PIC'")));
            setText(&dialog, QStringLiteral("editName"), QStringLiteral("Gone Already"));
            click(&dialog, QStringLiteral("pushUpdate"));
            // An UPDATE that matches no row is not an SQL error. The dialog therefore has to find
            // out whether a row was really changed before it reports success.
            QCOMPARE(status(&dialog), QStringLiteral("System Error: Can not update the product data."));
            QCOMPARE(count("SELECT COUNT(*) FROM tbl_3 WHERE NAME = 'Gone Already'"), 0);
        }
    }

    void cleanupTestCase()
    {
        // This runs once after the last test, so the files that are kept show the state all the
        // tests left together.
        PosFixture::keepSqliteFiles();
        Artifacts::keep(TestEnvironment::settingsFile(), QStringLiteral("CorvaloDesk.conf"));
    }
};

CORVALO_TEST_MAIN(TestProductSave)
#include "tst_product_save.moc"
