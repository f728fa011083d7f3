/*
 * Drives a real SettingsDialog through its row list and its Save, Apply and Close buttons, then
 * checks what reached the settings file, which pages were loaded and what the `saved` flag says. A
 * page loads when its row is first shown, so the keys a save writes depend on the rows a test has
 * visited before the click. Answers to message boxes are queued on a ModalAnswerer before the
 * click that opens them and examined after waitUntilDone. The application context is shared by all
 * tests, so a test that changes its database type or its settings pointer has to put the old value
 * back.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "SettingsPage.h"
#include "SettingsStore.h"
#include "Constants.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QIODevice>
#include <QSettings>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

// Takes the titles from the list widget and not from the pages, in row order and without looking
// at the item flags, so a disabled row is listed as well.
QStringList rowTitles(SettingsDialog& dialog)
{
    auto* list = settingsChild<QListWidget>(&dialog, "contentWidget");
    QStringList titles;
    for (int row = 0; row < list->count(); ++row) {
        titles << list->item(row)->text();
    }
    return titles;
}

// Gives the indexes of the loaded pages in ascending order and as text: with pages 0 and 6 loaded
// the result is {"0", "6"}. The expected lists in firstRow_data therefore have to be ascending
// too.
QStringList loadedRows(SettingsDialog& dialog)
{
    QStringList rows;
    for (int row = 0; row < dialog.pageCount(); ++row) {
        if (dialog.page(row)->loaded) {
            rows << QString::number(row);
        }
    }
    return rows;
}

// Asks the page stack and not the list, because the two can differ: after a refused save the stack
// is on page 3 while the list still has row 0 as its current row.
int shownRow(SettingsDialog& dialog)
{
    return settingsChild<QStackedWidget>(&dialog, "pagesWidget")->currentIndex();
}

// The order is part of the contract, since the tests address pages by index: Currency is 2, Tax 3,
// Point of Sale 6. A title inserted in the middle shifts the numbers used in the tests below.
const QStringList singleUserTitles = {"General",       "Company",     "Currency",         "Tax",
                                      "Printing",      "Small Receipt", "Point of Sale",  "E-Payments",
                                      "Customer Display", "Barcode Scanner", "Cash Drawer", "Security",
                                      "Product Images"};

}

class TestSettingsDialog : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;

private slots:
    // Runs once before the first test, so that files left by an earlier run are not taken for
    // results of this one.
    void initTestCase() { QDir(Artifacts::artifactsDir()).removeRecursively(); }

    // QtTest calls this before each test and also before each data row of firstRow, so no case
    // sees the keys that the previous one saved.
    void init() { SettingsFixture::reset(&window); }

    // Save and Close at once writes only the General page's keys; Apply then
    // Close stores as well but leaves `saved` false.
    void saveAtOnce()
    {
        {
            // The inner block destroys this dialog before the store is examined and before the
            // second dialog is built on it.
            SettingsDialog dialog(nullptr);
            dialog.show();
            QVERIFY(!dialog.saved);
            QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
            QVERIFY(dialog.saved);
            QVERIFY(!dialog.isVisible());
            qInfo("saved=%s", dialog.saved ? "true" : "false");
        }
        const QString text = SettingsFixture::storeText();
        // The newline put in front of each text ties it to the start of a line, so a longer key
        // with the same ending does not count. DATE_FORMAT is checked without a value because the
        // value depends on the locale.
        for (const char* line : {"DATE_FORMAT=", "SUB_ITEMS_MODE=y\n", "theme=dark\n", "text_font_size=14\n"}) {
            QVERIFY2(text.contains(QLatin1Char('\n') + QLatin1String(line)), line);
        }
        // These keys belong to pages that were not shown, so a match would mean that the save also
        // ran on a page that had never been loaded.
        QCOMPARE(text.count(QRegularExpression("\n(POS_ROWS|printLogo|enable_tax|CURRENCY_SYMBOL)=")), 0);
        SettingsFixture::keepStore();

        // The answer is queued ahead of the click, so it is ready when the success box opens. The
        // Save above needed none, because a successful Save closes the dialog without a box.
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        SettingsDialog dialog(nullptr);
        dialog.show();
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushApply"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Settings"));
        QCOMPARE(answerer.last().text, QStringLiteral("Settings saved successfully!"));
        QVERIFY(dialog.isVisible());
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushClose"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.saved);
        qInfo("saved=%s", dialog.saved ? "true" : "false");
    }

    // Row titles in both modes, every row enabled.
    void rows()
    {
        {
            // The titles are read without show(), so the rows have to exist as soon as the
            // constructor returns.
            SettingsDialog dialog(nullptr);
            const QStringList titles = rowTitles(dialog);
            qInfo("rows=%d %s", int(titles.size()), qPrintable(titles.join(", ")));
            QCOMPARE(titles, singleUserTitles);
            QCOMPARE(dialog.pageCount(), 13);
            auto* list = settingsChild<QListWidget>(&dialog, "contentWidget");
            // The title check passes for a row that is present but disabled; this second list,
            // built from the item flags, does not.
            QStringList enabled;
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->flags() & Qt::ItemIsEnabled) {
                    enabled << list->item(row)->text();
                }
            }
            QCOMPARE(enabled, (QStringList{"General", "Company", "Currency", "Tax", "Printing", "Small Receipt",
                                           "Point of Sale", "E-Payments", "Customer Display", "Barcode Scanner",
                                           "Cash Drawer", "Security", "Product Images"}));

            dialog.show();
            // The order 0, 6, 3, 2 differs from the list order, so a page must be able to load
            // without the pages before it. The screenshot comes after the checks, when the page on
            // view is known to be the one in the file name.
            for (const auto& shot : {std::make_pair(0, "general"), std::make_pair(6, "pos"), std::make_pair(3, "tax"),
                                     std::make_pair(2, "currency")}) {
                SettingsFixture::showRow(dialog, shot.first);
                QCOMPARE(shownRow(dialog), shot.first);
                QVERIFY(dialog.page(shot.first)->loaded);
                Artifacts::saveScreenshot(&dialog, shot.second);
            }
        }
        // The dialog has to be built while the type is 2 to get the extra row. The type goes back
        // to 1 before the first comparison, because a failing QCOMPARE returns from the test at
        // once and would leave 2 behind for the tests that follow.
        CAppContext::instance()->databaseType = 2;
        SettingsDialog dialog(nullptr);
        const QStringList titles = rowTitles(dialog);
        CAppContext::instance()->databaseType = 1;
        qInfo("rows=%d %s", int(titles.size()), qPrintable(titles.join(", ")));
        QCOMPARE(titles, singleUserTitles + QStringList{"MySql Server"});
        // The server row is appended at the end, so the indexes of the other rows are the same in
        // both modes.
        QCOMPARE(titles.at(6), QStringLiteral("Point of Sale"));
        QCOMPARE(dialog.pageCount(), 14);
    }

    // A caller's first row: only that page and the General page load; a
    // disabled or missing row gives the General page.
    void firstRow_data()
    {
        // `row` is what the caller asks for, `shown` the page expected on view and `loaded` the
        // expected result of loadedRows. With 13 rows the valid indexes are 0 to 12, so 13, which
        // is the server page in the other mode, falls back to 0 just as 20 and -1 do.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QStringList>("loaded");
        QTest::newRow("point of sale") << 6 << 6 << QStringList{"0", "6"};
        QTest::newRow("tax") << 3 << 3 << QStringList{"0", "3"};
        QTest::newRow("company") << 1 << 1 << QStringList{"0", "1"};
        QTest::newRow("e-payments") << 7 << 7 << QStringList{"0", "7"};
        QTest::newRow("mysql server, single-user") << 13 << 0 << QStringList{"0"};
        QTest::newRow("no such row") << 20 << 0 << QStringList{"0"};
        QTest::newRow("negative") << -1 << 0 << QStringList{"0"};
    }

    // Selects the page before the dialog is shown and compares the stack, the list and the load
    // flags. The save that follows gives a second proof from the file, since only a loaded page
    // writes its keys.
    void firstRow()
    {
        QFETCH(int, row);
        QFETCH(int, shown);
        QFETCH(QStringList, loaded);
        SettingsDialog dialog(nullptr);
        dialog.selectPage(row);
        QCOMPARE(shownRow(dialog), shown);
        QCOMPARE(settingsChild<QListWidget>(&dialog, "contentWidget")->currentRow(), shown);
        QCOMPARE(loadedRows(dialog), loaded);

        dialog.show();
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(dialog.saved);
        const QString text = SettingsFixture::storeText();
        // Both sides are booleans. For row 6 the loaded list contains "6" and POS_ROWS must be in
        // the file; for row 1 the list is {"0", "1"}, so neither POS_ROWS nor enable_tax may be
        // there.
        QCOMPARE(text.contains("\nPOS_ROWS="), loaded.contains("6"));
        QCOMPARE(text.contains("\nenable_tax="), loaded.contains("3"));
        // No data row loads page 2, so this key has to be missing in each case.
        QVERIFY(!text.contains("\nCURRENCY_SYMBOL="));
    }

    // A page that refuses stops the save there: earlier pages are written,
    // later ones are not called, the refusing page is shown.
    void refusingPage()
    {
        ModalAnswerer answerer;
        SettingsDialog dialog(nullptr);
        dialog.show();
        // The visits load pages 6, 3 and 2 besides page 0, so the refusing page 3 has loaded pages
        // on both sides: 0 and 2 come before it in the save, 6 after it.
        SettingsFixture::showRow(dialog, 6);
        SettingsFixture::showRow(dialog, 3);
        settingsChild<QLineEdit>(&dialog, "lineTaxDecimalPlaces")->setText("1");
        settingsChild<QLineEdit>(&dialog, "editTaxName")->setText("VAT");
        SettingsFixture::showRow(dialog, 2);
        SettingsFixture::showRow(dialog, 0);
        // Coming back keeps what was typed.
        SettingsFixture::showRow(dialog, 3);
        QCOMPARE(settingsChild<QLineEdit>(&dialog, "lineTaxDecimalPlaces")->text(), QStringLiteral("1"));
        SettingsFixture::showRow(dialog, 0);

        // Taken right before the click, so that keys written by opening the dialog, such as the
        // date format, do not count as a change made by the refused save.
        const QString storedBefore = SettingsFixture::storeText();
        answerer.answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Tax Settings"));
        // The dialog turns the stack to the refusing page but leaves the list's current row at 0.
        // Code that wants to know the visible page after a refusal has to ask the stack.
        QCOMPARE(shownRow(dialog), 3);
        QCOMPARE(settingsChild<QListWidget>(&dialog, "contentWidget")->currentRow(), 0);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.saved);
        const QString text = SettingsFixture::storeText();
        // The pages before the refusing one are put back too: the store is as before.
        QCOMPARE(text, storedBefore);
        // The equality above would also hold if these keys had been in the store before the click.
        // Looking for each one shows that they were never written, and the message names the key
        // that was.
        for (const char* key : {"enable_tax", "SALES_TAX_NAME", "tax_decimal_places", "POS_ROWS",
                                "launch_pos_full_screen", "default_payment_method"}) {
            QVERIFY2(!text.contains(QLatin1Char('\n') + QLatin1String(key) + QLatin1Char('=')), key);
        }
        SettingsFixture::keepStore("refused.conf");

        // Apply opens two boxes here, first the page's own and then the dialog's "Settings Error",
        // so two answers are needed and last() is the second box. The refused Save opened only the
        // page's box.
        answerer.answerMessageBox(QMessageBox::Ok);
        answerer.answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushApply"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        // This class has no cleanup slot that looks at the answerer, so the test asks for its
        // failures itself.
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().title, QStringLiteral("Settings Error"));
        QCOMPARE(answerer.last().text, QStringLiteral("Error: Please provide all the required information before saving."));
        QVERIFY(!SettingsFixture::storeText().contains("\nPOS_ROWS="));
        QVERIFY(dialog.isVisible());
        answerer.writeTranscript();
    }

    // A store whose file cannot be written: both saves warn and keep the
    // dialog open, `saved` stays false and the store keeps the values it had;
    // once the file can be written again the next save lands and closes, also
    // with a system-wide settings file beside the user's.
    void unwritableStore()
    {
        // With the native format on Unix, QSettings looks for the system-wide file under the given
        // path as organization/application.conf. setPath does not affect QSettings objects that
        // already exist, so the store is opened after it.
        const QString system = TestEnvironment::root() + QStringLiteral("/system");
        QVERIFY(QDir().mkpath(system + QLatin1Char('/') + ORGANIZATION_NAME));
        QFile systemFile(system + QLatin1Char('/') + ORGANIZATION_NAME + QLatin1Char('/') + APPLICATION_NAME
                         + QStringLiteral(".conf"));
        QVERIFY(systemFile.open(QIODevice::WriteOnly));
        systemFile.write("[General]\nsystem_wide=1\n");
        systemFile.close();
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system);
        const auto store = openSettingsStore();
        // Proves that the system-wide file is really read as a fallback; otherwise the test could
        // pass without covering that case.
        QVERIFY(store->contains(QStringLiteral("system_wide")));
        // The dialog works on the context's pointer, so it is turned to this test's store. The
        // guard restores it on each way out, including the return of a failed check. As it is
        // declared after `store`, it runs before the store is destroyed, and the context is not
        // left with a dangling pointer.
        QSettings* const previous = CAppContext::instance()->settings;
        CAppContext::instance()->settings = store.get();
        const auto putBack = qScopeGuard([previous] { CAppContext::instance()->settings = previous; });
        store->setValue(QStringLiteral("store_id"), QStringLiteral("Shop 1"));

        const QString path = TestEnvironment::settingsFile();
        // The pending store_id is flushed before the file is removed, and the file has to be gone
        // before mkpath, which cannot create a folder where a file of that name exists.
        store->sync();
        QFile::remove(path);
        // A folder where the file should be: as a read-only disk, even for root.
        QVERIFY(QDir().mkpath(path));

        ModalAnswerer answerer;
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, 1);
        settingsChild<QLineEdit>(&dialog, "lineStoreName")->setText(QStringLiteral("Shop 7"));
        // Both buttons must react alike, and each pass queues the one answer it uses. The last
        // check asks the store object and not the file: it must still give "Shop 1" although the
        // field holds "Shop 7", so the rejected value is not left in memory for a later write.
        for (const char* button : {"pushSave", "pushApply"}) {
            answerer.answerMessageBox(QMessageBox::Ok);
            QTest::mouseClick(settingsChild<QPushButton>(&dialog, button), Qt::LeftButton);
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Settings"));
            QVERIFY2(answerer.last().text.startsWith("The settings could not be written to "),
                     qPrintable(answerer.last().text));
            QVERIFY(dialog.isVisible());
            QVERIFY(!dialog.saved);
            QCOMPARE(store->value(QStringLiteral("store_id")).toString(), QStringLiteral("Shop 1"));
        }
        // One box for each failed save. The count is still 2 after the last save, which shows that
        // the successful one opened no box.
        QCOMPARE(answerer.records().size(), 2);

        // With the folder gone the path is free again. The same dialog saves without any retyping,
        // so "Shop 7" must have stayed in the field through both failures.
        QVERIFY(QDir(path).removeRecursively());
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(dialog.saved);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(answerer.records().size(), 2);
        QVERIFY(SettingsFixture::storeText().contains("\nstore_id=Shop 7\n"));
        answerer.writeTranscript();
    }

    // Every key that the built pages write is one the program knows.
    void knownKeys()
    {
        // Shows each enabled row first, because only loaded pages take part in the save. When a
        // page starts to write a new key, that key must also be added to those the program knows,
        // or it is listed here and the test fails.
        SettingsDialog dialog(nullptr);
        dialog.show();
        auto* list = settingsChild<QListWidget>(&dialog, "contentWidget");
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->flags() & Qt::ItemIsEnabled) {
                SettingsFixture::showRow(dialog, row);
            }
        }
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(dialog.saved);
        const QStringList unknown = SettingsFixture::unknownKeys();
        qInfo("unknown_keys=%d %s", int(unknown.size()), qPrintable(unknown.join(", ")));
        QVERIFY(unknown.isEmpty());
        SettingsFixture::keepStore("all_pages.conf");
    }
};

// The moc output is included below this line because the Q_OBJECT class is defined in a source
// file; it has to follow the class definition.
CORVALO_TEST_MAIN(TestSettingsDialog)
#include "tst_settings_dialog.moc"
