/*
 * Checks the dialog that edits simple name lists, where a kind number picks the table: adding,
 * renaming, deleting, printing, exporting and the permission gate. The tests set the line edit,
 * call the dialog's slots directly, then compare the status label or the answered message box with
 * what the table holds. The database is filled once and shared, and the slots build on one
 * another: deletes needs the "Bar" that addAndRename leaves behind. Modal answers are queued
 * before the call that raises the box, and cleanup fails the slot if the answerer noted a failure.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "InventoryScreenFixture.h"
#include "ManageCategories.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "UrlRecorder.h"
#include "ui_ManageCategories.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QAbstractItemModel>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>

// The lookup-list dialog on a real single-user file.
class TestLookupLists : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;
    UrlRecorder urls;

    // Makes the first row whose name matches exactly the current one, since rename and delete act
    // on the current row. The comparison heeds letter case, so finding "Foo" also proves that it
    // was not turned into "FOO". The model is fetched from the view on each call, so no pointer to
    // it is held while the dialog reads its list again.
    static void selectName(ManageCategories& dialog, const QString& name)
    {
        QAbstractItemModel* model = dialog.ui->tableView->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 1).data().toString() == name) {
                dialog.ui->tableView->setCurrentIndex(model->index(row, 1));
                return;
            }
        }
        QFAIL(qPrintable("no row " + name));
    }

    // Finds a row by the ID in column 0, for entries whose name the tests do not fix, such as the
    // one with ID 1. It then sets the current cell in the name column, as selectName does.
    static void selectId(ManageCategories& dialog, int id)
    {
        QAbstractItemModel* model = dialog.ui->tableView->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toInt() == id) {
                dialog.ui->tableView->setCurrentIndex(model->index(row, 1));
                return;
            }
        }
        QFAIL("no row with that ID");
    }

    static QString status(ManageCategories& dialog)
    {
        return dialog.ui->labelStatus->text();
    }

    // Asks the database itself and not the dialog, so a status text that claims success is checked
    // against what was stored.
    static int count(const QString& sql) { return PosFixture::inventoryValue(sql).toInt(); }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(InventoryScreenFixture::setUp());
        // Gives the location list an entry of its own, as titles expects kind 7 to show at least
        // one row.
        QVERIFY(InventoryScreenFixture::exec("INSERT INTO tbl_10_1 (NAME) VALUES ('Front')"));
        QVERIFY(InventoryScreenFixture::exec("INSERT INTO tbl_2 (NAME) VALUES ('Drinks')"));
        // Ties a product to "Drinks", which makes that category one in use; deletes relies on this
        // to see its removal refused. The ID is looked up by name because the insert above assigns
        // it.
        QVERIFY(InventoryScreenFixture::exec(
            "UPDATE tbl_3 SET CATEGORY_ID = (SELECT ID FROM tbl_2 WHERE NAME = 'Drinks') WHERE PRODUCT_CODE = 'P-MILK'"));
    }

    // Resets context, settings and queued answers but not the tables, so names added by one slot
    // are still there for the next. Qt Test runs the slots in the order they are declared, and
    // moving them would change what they find.
    void init()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        answerer.clear();
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        PosFixture::closeDatabases();
        Artifacts::keep(PosFixture::inventoryPath(), QStringLiteral("inventory.corvalodb"));
    }

    // In these tests kind 1 edits tbl_2, kind 3 tbl_16 and kind 7 tbl_10_1. A kind the dialog does
    // not know, here 9, gets the general title and an empty list.
    void titles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("empty");
        QTest::newRow("categories") << 1 << "Categories Management" << false;
        QTest::newRow("locations") << 7 << "Location Categories Management" << false;
        QTest::newRow("unknown kind") << 9 << "Manage Categories" << true;
    }

    void titles()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(bool, empty);
        ManageCategories dialog(&mainWindow, kind);
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(dialog.ui->tableView->model()->rowCount() == 0, empty);
    }

    // Walks one list through adding and renaming. Names are compared without regard to letter
    // case, so "foo" is refused once "Foo" exists, and the count on LOWER(NAME) stays at 1. The
    // row ends up as "Bar", which deletes later removes.
    void addAndRename()
    {
        ManageCategories dialog(&mainWindow, 1);
        dialog.ui->lineEdit->setText("Foo");
        dialog.on_pushButtonAdd_clicked();
        QCOMPARE(status(dialog), QStringLiteral("Category added successfully"));
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.ui->lineEdit->setText("foo");
        dialog.on_pushButtonAdd_clicked();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Category already exists in the system"));
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_2 WHERE LOWER(NAME) = 'foo'"), 1);

        // Blanks alone count as no name, yet a name with other characters keeps its outer blanks:
        // " a " is stored with both of them, as the count below shows.
        dialog.ui->lineEdit->setText("   ");
        dialog.on_pushButtonAdd_clicked();
        QCOMPARE(status(dialog), QStringLiteral("Error: No category name specified."));
        for (const QString name : {" a ", "O'Hara"}) {
            dialog.ui->lineEdit->setText(name);
            dialog.on_pushButtonAdd_clicked();
        }
        // The doubled quote is SQL's way to write one quote inside a string, so this looks for
        // O'Hara exactly as typed.
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_2 WHERE NAME IN (' a ', 'O''Hara')"), 2);

        // A change of letter case alone is refused.
        selectName(dialog, "Foo");
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.ui->lineEdit->setText("FOO");
        dialog.OnPushButtonUpdateClicked();
        QVERIFY(answerer.waitUntilDone());
        // Selecting "Foo" again works only if the refused rename left the old spelling in the
        // list.
        selectName(dialog, "Foo");
        dialog.ui->lineEdit->setText("Bar");
        dialog.OnPushButtonUpdateClicked();
        QCOMPARE(status(dialog), QStringLiteral("Category updated successfully"));
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_2 WHERE NAME = 'Bar'"), 1);

        // In the category list the entry with ID 1 is reserved and cannot be renamed. The location
        // list below has no such rule: there the entry with ID 1 becomes "Back Room".
        selectId(dialog, 1);
        dialog.ui->lineEdit->setText("Renamed");
        dialog.OnPushButtonUpdateClicked();
        QCOMPARE(status(dialog), QStringLiteral("Error: System category can't be edited."));

        ManageCategories locations(&mainWindow, 7);
        // Establishes that a location with ID 1 exists, so a fault in the test data shows up here
        // and not as a failed rename.
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_10_1 WHERE ID = 1"), 1);
        selectId(locations, 1);
        locations.ui->lineEdit->setText("Back Room");
        locations.OnPushButtonUpdateClicked();
        QCOMPARE(status(locations), QStringLiteral("Category updated successfully"));
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_10_1 WHERE ID = 1 AND NAME = 'Back Room'"), 1);
    }

    // A name another terminal deleted after the list was read: neither the
    // rename nor the delete reports success.
    void removedElsewhere_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::newRow("categories") << 1 << "tbl_2";
        QTest::newRow("locations") << 7 << "tbl_10_1";
    }

    void removedElsewhere()
    {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QVERIFY(InventoryScreenFixture::exec("INSERT INTO " + table + " (NAME) VALUES ('Gone')"));
        // The dialog reads its list before the row is deleted behind its back, so "Gone" can still
        // be selected. Opened after the delete, it would have nothing to select.
        ManageCategories dialog(&mainWindow, kind);
        selectName(dialog, "Gone");
        QVERIFY(InventoryScreenFixture::exec("DELETE FROM " + table + " WHERE NAME = 'Gone'"));
        dialog.ui->lineEdit->setText("Back");
        dialog.OnPushButtonUpdateClicked();
        QCOMPARE(status(dialog), QStringLiteral("Error: Updating category failed. It was removed on another terminal."));
        // Neither name may be in the table: the rename must not bring the deleted row back under
        // the new name.
        QCOMPARE(count("SELECT COUNT(*) FROM " + table + " WHERE NAME IN ('Gone', 'Back')"), 0);

        QVERIFY(InventoryScreenFixture::exec("INSERT INTO " + table + " (NAME) VALUES ('Gone')"));
        // A second dialog is opened because the list has to be read while the newly inserted
        // "Gone" exists.
        ManageCategories again(&mainWindow, kind);
        selectName(again, "Gone");
        QVERIFY(InventoryScreenFixture::exec("DELETE FROM " + table + " WHERE NAME = 'Gone'"));
        again.OnPushButtonDeleteClicked();
        QCOMPARE(status(again), QStringLiteral("Error: Deleting category failed. It was removed on another terminal."));
    }

    // Covers a category in use, one that is free, a location, and a check that fails. The refusal
    // for "Drinks" comes as a message box, so an answer is queued for it; the other outcomes are
    // read from the status label or the table.
    void deletes()
    {
        ManageCategories dialog(&mainWindow, 1);
        selectName(dialog, "Drinks");
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.OnPushButtonDeleteClicked();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text,
                 QStringLiteral("Category can not be deleted because records exist for this category in the system"));
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_2 WHERE NAME = 'Drinks'"), 1);
        selectName(dialog, "Bar");
        dialog.OnPushButtonDeleteClicked();
        QCOMPARE(status(dialog), QStringLiteral("Category deleted successfully"));
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_2 WHERE NAME = 'Bar'"), 0);

        // A location named by stock rows still goes.
        QVERIFY(InventoryScreenFixture::exec("INSERT INTO tbl_10_1 (NAME) VALUES ('SHELF')"));
        ManageCategories locations(&mainWindow, 7);
        selectName(locations, "SHELF");
        locations.OnPushButtonDeleteClicked();
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_10_1 WHERE NAME = 'SHELF'"), 0);

        // An in-use count that cannot be read deletes nothing.
        QVERIFY(InventoryScreenFixture::exec("INSERT INTO tbl_16 (NAME) VALUES ('Rent')"));
        // Kind 3 looks in tbl_17 to see whether an expense name is in use. With that table renamed
        // the lookup fails, and the dialog must treat this as a failure and not as a count of
        // zero, which would let "Rent" be deleted.
        QVERIFY(InventoryScreenFixture::exec("ALTER TABLE tbl_17 RENAME TO tbl_17_away"));
        ManageCategories expenses(&mainWindow, 3);
        selectName(expenses, "Rent");
        expenses.OnPushButtonDeleteClicked();
        QCOMPARE(status(expenses), QStringLiteral("Error: Deleting category failed."));
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_16 WHERE NAME = 'Rent'"), 1);
        // Gives the table its name back, so the slots after this one work on the full schema.
        QVERIFY(InventoryScreenFixture::exec("ALTER TABLE tbl_17_away RENAME TO tbl_17"));
    }

    void outputs()
    {
        PosFixture::setSetting("ReportPrintToPDF", 1);
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // Removed first, so that the file found below can only come from this print.
        QFile::remove(data + "/report.pdf");
        ManageCategories dialog(&mainWindow, 1);
        dialog.on_pushSaveAsPDF_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(data + "/report.pdf"), 20000);
        Artifacts::keep(data + "/report.pdf");
        QProcess text;
        text.start("pdftotext", {data + "/report.pdf", "-"});
        QVERIFY(text.waitForFinished(20000));
        QVERIFY(text.readAllStandardOutput().contains("PRODUCT CATEGORIES"));

        // The export asks for a folder first and then reports in a message box; the answers are
        // queued in that order.
        answerer.answerFileDialog(Artifacts::artifactsDir());
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.on_pushExport_clicked();
        QVERIFY(answerer.waitUntilDone());
        const QStringList exported =
            QDir(Artifacts::artifactsDir()).entryList({"Categories_data_export_*.csv"}, QDir::Files);
        // The name pattern matches any earlier export too. Exactly one file can be expected
        // because initTestCase emptied the artifacts folder.
        QCOMPARE(exported.size(), 1);
    }

    // Every way in is gated by module 7.
    void gate()
    {
        // Modules 1 and 2 without 7 must lead to the permission box and a false result. With 7
        // alone the dialog opens, is closed through its own button, and runGated returns true. The
        // two calls use different kinds, so the gate is not tied to a single list.
        PosFixture::loginWithModules({1, 2});
        answerer.answerMessageBox(QMessageBox::Ok);
        QVERIFY(!ManageCategories::runGated(1));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        PosFixture::loginWithModules({7});
        answerer.clickChild("pushButtonClose");
        QVERIFY(ManageCategories::runGated(2));
        QVERIFY(answerer.waitUntilDone());
    }
};

CORVALO_TEST_MAIN(TestLookupLists)
#include "tst_lookup_lists.moc"
