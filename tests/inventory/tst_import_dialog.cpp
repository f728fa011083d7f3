/*
 * Tests the importer dialog's template, settings and import commands, and the menu actions and
 * screen buttons that lead to import and export. All tests share one main window built over fresh
 * sales and inventory databases, and one answerer for the modal dialogs. Because a modal dialog
 * blocks the click that opens it, a test queues its answers first, in the order the dialogs will
 * appear, then clicks and inspects what the answerer recorded. Permission tests switch the shared
 * application context to a cashier, and init() switches it back to the administrator before the
 * next test.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "DialogRegistry.h"
#include "ImportFixture.h"
#include "InventoryImporter.h"
#include "InventoryManagement.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "ProductManagement.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "ui_InventoryImporter.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QWidget>

// The importer dialog's own commands, and the ways to it and to the export
// from the main window and the screens.
class TestImportDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowExpress> window;
    // Shared by all tests and never emptied between them, so its records include dialogs from
    // earlier tests. last() is the most recent one.
    ModalAnswerer answerer;

    // Uses a role other than the administrator so that the module list decides what is allowed.
    // The change stays in the global context until init() runs again.
    static void loginWith(const std::list<int>& modules)
    {
        CAppContext* context = CAppContext::instance();
        context->roleName = QStringLiteral("CASHIER");
        context->setModulePermissions(modules);
    }

    // Resets the role only; the module list of the last loginWith() stays in the context.
    static void loginAdministrator()
    {
        CAppContext::instance()->roleName = QStringLiteral("ADMINISTRATOR");
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        PosFixture::setSetting(QStringLiteral("do_not_show_help_messages"), true);
        const QString folder = Artifacts::path("db");
        QDir().mkpath(folder);
        QVERIFY(!ShellFixture::createSales(folder, "sales").isEmpty());
        QVERIFY(!ShellFixture::createInventory(folder, "inventory").isEmpty());
        CDBManager::instance()->removeInventory();
        window = std::make_unique<MainWindowExpress>();
        // The context holds a plain pointer to a window owned by this class, so cleanupTestCase()
        // clears the pointer before it destroys the window.
        CAppContext::instance()->mainWindow = window.get();
        QCOMPARE(CAppContext::instance()->roleName, QStringLiteral("ADMINISTRATOR"));
        // Leaves the progress window out of the queue, so that it can't use up an answer meant for
        // a dialog that a test expects.
        answerer.leaveAlone(QStringLiteral("Progress"));
    }

    void init() { loginAdministrator(); }

    // Checked after each test, so a dialog that didn't go as planned is reported with the test
    // that caused it.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        CAppContext::instance()->mainWindow = nullptr;
        window.reset();
    }

    // Generates the template three times: into a folder without one, over an existing file with
    // the overwrite refused, and into a folder where the write must fail. The first run needs no
    // overwrite answer because initTestCase() emptied the artifacts folder.
    void importTemplate()
    {
        const QString folder = Artifacts::artifactsDir();
        InventoryImporter importer(window.get());
        QVERIFY(importer.ui->pushGenerateSampleImport->isHidden());
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::Ok);
        importer.ui->pushGenerateTemplate->click();
        QVERIFY(answerer.waitUntilDone());
        const QString path = folder + "/import_template.csv";
        QCOMPARE(answerer.last().text, "Import template generated successfully and saved to file " + path);
        const QByteArray text = ImportFixture::readFile(path);
        // A single line break means that the template is the heading line alone, with no sample
        // row after it.
        QCOMPARE(text.count('\n'), 1);
        QVERIFY(text.startsWith("category (required), product name (required), product code, "));
        QVERIFY(text.endsWith("last modification time \n"));
        const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Sha256);

        // The extra line marks the file, so an overwrite despite the answer No would show up as
        // the mark being gone.
        ImportFixture::writeFile(path, text + "kept\n");
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::No);
        importer.ui->pushGenerateTemplate->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("File overwrite"));
        QCOMPARE(answerer.last().text, QStringLiteral("File already exists. Do you want to overwrite this?"));
        QCOMPARE(ImportFixture::readFile(path), text + "kept\n");
        // Takes the mark out again, so that the file left among the artifacts equals the generated
        // template.
        ImportFixture::writeFile(path, text);
        QCOMPARE(QCryptographicHash::hash(ImportFixture::readFile(path), QCryptographicHash::Sha256), digest);

        // A folder that cannot take the file.
        const QString blocked = Artifacts::path("blocked");
        // A folder that bears the template's name, and isn't empty, blocks the file. The path
        // exists, so the overwrite question still comes first; the failure message follows after
        // Yes, which is why three answers are queued.
        QDir().mkpath(blocked + "/import_template.csv/inside");
        answerer.answerFileDialog(blocked);
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        importer.ui->pushGenerateTemplate->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Import Template"));
        QVERIFY(answerer.last().text.startsWith("The template could not be written to file " + blocked +
                                                "/import_template.csv.\n"));
    }

    void settingsButton()
    {
        // The button is enabled only if a "settings" runner is registered when the importer is
        // constructed, hence a separate importer for each state.
        DialogRegistry::instance().unregisterRunner("settings");
        {
            InventoryImporter importer(window.get());
            QVERIFY(!importer.ui->pushSettings->isEnabled());
        }
        QList<int> rows;
        DialogRegistry::instance().registerRunner("settings", [&rows](QWidget*, const QVariant& row) {
            rows << row.toInt();
            return 0;
        });
        InventoryImporter importer(window.get());
        QVERIFY(importer.ui->pushSettings->isEnabled());
        // The button stays enabled for this cashier, since the permission is checked on the click.
        // Modules 1 and 2 are refused and the runner isn't called; with 2 and 13 the same importer
        // calls it once, with row 0.
        loginWith({1, 2});
        answerer.answerMessageBox(QMessageBox::Ok);
        importer.ui->pushSettings->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        QVERIFY(rows.isEmpty());
        loginWith({2, 13});
        importer.ui->pushSettings->click();
        QCOMPARE(rows, QList<int>{0});
        // The runner refers to the local list, so it has to be unregistered while that list still
        // exists.
        DialogRegistry::instance().unregisterRunner("settings");
    }

    void logCannotBeCreated()
    {
        const QString folder = Artifacts::path("nolog");
        QDir().mkpath(folder);
        const QDateTime start(QDate(2025, 1, 2), QTime(3, 4, 5));
        // Fixing the start time makes the log name predictable: 2025-01-02 03:04:05 gives
        // import_log_2025_01_02_03_04_05.txt. A folder created under that name then keeps the log
        // from being opened.
        InventoryImporter::importStartTime = [start] { return start; };
        QDir().mkpath(folder + "/import_log_2025_01_02_03_04_05.txt");
        const QString data = ImportFixture::writeFile(
            folder + "/data.csv", ImportFixture::header() + ImportFixture::line(ImportFixture::fields("Cat", "Never", "")));
        const QString before = ImportFixture::value("SELECT COUNT(*) FROM tbl_3");
        ImportFixture::importThroughDialog(answerer, data);
        // The clock is static and shared by all importers. It is restored before the checks,
        // because a failing QCOMPARE leaves the function at once.
        InventoryImporter::importStartTime = [] { return QDateTime::currentDateTime(); };
        QCOMPARE(answerer.last().title, QStringLiteral("Import/Update"));
        QCOMPARE(answerer.last().text, "The import log " + folder +
                                           "/import_log_2025_01_02_03_04_05.txt could not be created. Nothing was imported.");
        QCOMPARE(ImportFixture::value("SELECT COUNT(*) FROM tbl_3"), before);
    }

    void unreadableFile()
    {
        const QString folder = Artifacts::path("unreadable");
        QDir().mkpath(folder);
        InventoryImporter importer(window.get());
        answerer.acceptDialog();
        // A file gone by the time it is opened.
        const QString gone = ImportFixture::writeFile(folder + "/gone.csv", ImportFixture::header());
        // The file must still exist when the dialog is accepted, because the file dialog may
        // refuse a missing one. It is removed right after, before the importer gets control back
        // and tries to open it.
        answerer.answerWith([gone](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            dialog->setDirectory(QFileInfo(gone).absolutePath());
            dialog->selectFile(QFileInfo(gone).fileName());
            // Writes the name into the edit field of Qt's own file dialog too, so the choice
            // doesn't depend on the folder listing having loaded.
            if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                edit->setText(QFileInfo(gone).fileName());
            }
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
            QFile::remove(gone);
        });
        answerer.answerMessageBox(QMessageBox::Ok);
        importer.ui->pushImport->click();
        answerer.waitUntilDone();
        QCOMPARE(answerer.last().title, QStringLiteral("Import"));
        QVERIFY2(answerer.last().text.startsWith("The file " + folder + "/gone.csv could not be read.\n"),
                 qPrintable(answerer.last().text));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("import by menu") << "actionImport_Inventory";
        QTest::newRow("export by menu") << "actionExport_Inventory";
        QTest::newRow("product screen import") << "productImport";
    }

    void refusals()
    {
        QFETCH(QString, command);
        // The list leaves out module 2, which openings() grants along with 1 to get through the
        // same commands. As 1 is present here, the refusals come down to the missing 2.
        loginWith({0, 1, 7, 13, 14});
        answerer.answerMessageBox(QMessageBox::Ok);
        if (command == "productImport") {
            ProductManagement screen(nullptr, false);
            QVERIFY(screen.findChild<QPushButton*>("pushImport")->isEnabled());
            screen.findChild<QPushButton*>("pushImport")->click();
        } else {
            window->findChild<QAction*>(command)->trigger();
        }
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
    }

    void openings_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::newRow("import by menu") << "actionImport_Inventory" << "Import";
        QTest::newRow("export by menu") << "actionExport_Inventory" << "Inventory Export Options";
        QTest::newRow("product screen import") << "productImport" << "Import";
        QTest::newRow("inventory screen import") << "inventoryImport" << "Import";
        QTest::newRow("inventory screen export") << "inventoryExport" << "Inventory Export Options";
    }

    void openings()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        loginWith({1, 2});
        // Records from earlier tests may carry the same title, so only those added from this point
        // on are searched.
        const int seenBefore = answerer.records().size();
        answerer.rejectDialog();
        if (title == "Inventory Export Options") {
            answerer.rejectDialog(); // the folder dialog
        }
        if (command == "productImport") {
            ProductManagement screen(nullptr, false);
            screen.findChild<QPushButton*>("pushImport")->click();
        } else if (command.startsWith("inventory")) {
            InventoryManagement screen(nullptr, false);
            QPushButton* button = screen.findChild<QPushButton*>(command == "inventoryImport" ? "pushImport" : "pushExport");
            QVERIFY(button->isEnabled());
            button->click();
        } else {
            window->findChild<QAction*>(command)->trigger();
        }
        QVERIFY(answerer.waitUntilDone());
        bool seen = false;
        // Looks through all new records and not just the last, because an export command brings up
        // two dialogs and only one has the expected title.
        for (int i = seenBefore; i < answerer.records().size(); ++i) {
            seen = seen || answerer.records().at(i).title == title;
        }
        QVERIFY(seen);
    }
};

CORVALO_TEST_MAIN(TestImportDialog)
#include "tst_import_dialog.moc"
