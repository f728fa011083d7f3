/*
 * Checks the two CSV exports of the express main window against a small SQLite inventory, calling
 * the window's slots with the dialog answers queued in advance. initTestCase seeds three products,
 * logs in an administrator and leaves one window open, which the tests share along with the queue
 * of answers. The test slots run in the order they are declared, and the last one compares against
 * the file that the first one wrote to the same folder.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "PasswordHash.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QWidget>

// The two inventory CSV exports of the main windows (the shared body, here
// on SQLite): quoting, the scanner form, a file that cannot be written and a
// query that fails.
class TestNetworkExports : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // Identifies the database for the SQL run by the fixture. initTestCase fills it, and
    // failingQueryKeepsEarlierFile uses it to take a table away while the window is open.
    QString inventory;
    // Built at the end of initTestCase, once the rows are in place. It has no parent, so
    // cleanupTestCase has to delete it.
    MainWindowExpress* window = nullptr;

    static QString readAll(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened gives an empty string, the same as an empty file; callers
        // that need the difference must check for it.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    void runExport(const char* slot, const QString& folder)
    {
        // The queue follows the order of the modals: first the folder choice, then one message
        // box, be it the success, the warning or the error.
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::Ok);
        // The slot is looked up by its name at run time, so a renamed slot fails here and not in
        // the build.
        QVERIFY(QMetaObject::invokeMethod(window, slot));
        QVERIFY(answerer.waitUntilDone());
    }

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        CAppContext::instance()->settings->setValue("do_not_show_help_messages", true);
        inventory = ShellFixture::createInventory(Artifacts::artifactsDir() + "/db", "inventory");
        QVERIFY(!inventory.isEmpty());
        QVERIFY(!ShellFixture::createSales(Artifacts::artifactsDir() + "/db", "sales").isEmpty());
        QVERIFY(ShellFixture::addUser(inventory, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
        int id = 1;
        // An entry is the product name and the bar code, split at the bar. The first name needs
        // quoting in the CSV for its comma, the second for its double quotes, the third not at
        // all.
        for (const char* row : {"Nuts, salted|N1", "Bob's \"best\"|B1", "Milk|M1"}) {
            const QStringList parts = QString::fromUtf8(row).split('|');
            QString name = parts[0];
            // The name is pasted into the SQL text, so its apostrophe is doubled: Bob''s in the
            // statement is stored as Bob's.
            name.replace("'", "''");
            // The first arg replaces both places of %1, so id 2 gives ID 2 and the code 'P2'; the
            // second arg then fills in the name.
            QVERIFY(ShellFixture::exec(inventory, QString("INSERT INTO tbl_3 (ID, CATEGORY_ID, PRODUCT_CODE, NAME, "
                                                          "ITEMS_PER_UNIT, TAX_RATE, PRINT_UNIT_NAME, SERVICE_ITEM) "
                                                          "VALUES (%1, 1, 'P%1', '%2', 1, 0, 0, 0)")
                                                      .arg(id)
                                                      .arg(name)));
            // PRODUCT_ID repeats the ID inserted above, which ties the bar code to its name.
            QVERIFY(ShellFixture::exec(inventory, QString("INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, "
                                                          "BATCH_NUMBER, PURCHASE_PRICE, SALE_PRICE, QUANTITY, SUB_ITEMS, "
                                                          "SHOW_ON_POS, DISCOUNT) VALUES (%1, 1, '%2', 'L%1', 1, 2, 5, 0, 1, 0)")
                                                      .arg(id)
                                                      .arg(parts[1])));
            ++id;
        }
        CDBManager::instance()->removeInventory();
        // Queued before the window exists, because building it is what brings up the login.
        answerer.answerWith([](QWidget* w) {
            child<QLineEdit>(w, "editUserName")->setText("Admin");
            child<QLineEdit>(w, "editPassword")->setText("secret");
            child<QPushButton>(w, "buttonLogin")->click();
        });
        window = new MainWindowExpress();
        QVERIFY(answerer.waitUntilDone());
    }

    void cleanupTestCase()
    {
        delete window;
        answerer.writeTranscript();
    }

    void normalAndScanner()
    {
        const QString folder = Artifacts::artifactsDir();
        runExport("on_actionNormal_Export_triggered", folder);
        QCOMPARE(answerer.last().text, "Inventory data exported successfully to file " + folder + "/inventory_export.csv");
        // Skipping empty parts drops the piece that a closing line break would leave, so the list
        // is the header and three rows.
        const QStringList lines = readAll(folder + "/inventory_export.csv").split('\n', Qt::SkipEmptyParts);
        // A field with a comma or a double quote is put in quotes, and inner quotes are doubled.
        // The apostrophe changes nothing, and Milk stays bare.
        QCOMPARE(lines, (QStringList{"PRODUCT NAME,BARCODE", "\"Nuts, salted\",N1", "\"Bob's \"\"best\"\"\",B1",
                                     "Milk,M1"}));
        runExport("on_actionExport_for_Scanner_triggered", folder);
        // The scanner form puts asterisks around the bar code, so M1 becomes *M1*. The list must
        // hold a line equal to this text; a partial match does not count.
        QVERIFY(readAll(folder + "/inventory_export_for_scanner.csv").split('\n').contains("Milk,*M1*"));
        // The folder is remembered as an absolute path, so the expected value is converted too.
        QCOMPARE(CAppContext::instance()->settings->value("RECENT_LOCATION").toString(), QDir(folder).absolutePath());
    }

    // A directory in the file's place: the warning, nothing else.
    void fileCannotBeWritten()
    {
        const QString folder = Artifacts::artifactsDir() + "/blocked";
        // A directory with the name of the export file makes opening that path for writing fail,
        // whatever the user's permissions.
        QVERIFY(QDir().mkpath(folder + "/inventory_export.csv"));
        runExport("on_actionNormal_Export_triggered", folder);
        QCOMPARE(answerer.last().title, QStringLiteral("Export"));
        QCOMPARE(answerer.last().text, "The file " + folder + "/inventory_export.csv could not be written.");
    }

    // A failing query: the message, and the earlier export stays as it was.
    void failingQueryKeepsEarlierFile()
    {
        const QString folder = Artifacts::artifactsDir();
        const QString before = readAll(folder + "/inventory_export.csv");
        // Without this, a missing file would compare equal to another missing file at the end.
        QVERIFY(!before.isEmpty());
        // Renaming the table makes the query fail while the database itself stays reachable.
        QVERIFY(ShellFixture::exec(inventory, "ALTER TABLE tbl_10 RENAME TO tbl_10_away"));
        runExport("on_actionNormal_Export_triggered", folder);
        // Undone before the comparisons, since a failed comparison leaves the test at once and the
        // table would stay away.
        QVERIFY(ShellFixture::exec(inventory, "ALTER TABLE tbl_10_away RENAME TO tbl_10"));
        QCOMPARE(answerer.last().text, QStringLiteral("Error occurred while exporting data."));
        // Had the export opened its file for writing before the query succeeded, the old rows
        // would be gone here.
        QCOMPARE(readAll(folder + "/inventory_export.csv"), before);
    }
};

CORVALO_TEST_MAIN(TestNetworkExports)
#include "tst_network_exports.moc"
