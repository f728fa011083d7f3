/*
 * Walks through the rows of the settings dialog in single-user and in network mode and checks that
 * each can be selected. The data rows supply the mode and the expected page count; the mode is set
 * before the dialog is built, because the pages depend on it.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "SettingsPage.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QListWidget>
#include <QListWidgetItem>
#include <QObject>
#include <QString>
#include <QTest>

class TestSettingsPages : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;
    ModalAnswerer answerer;

private slots:
    void initTestCase() { QDir(Artifacts::artifactsDir()).removeRecursively(); }

    void init()
    {
        SettingsFixture::reset(&window);
        answerer.clear();
    }

    void cleanup()
    {
        // Comes before the check, which returns early on failure and would otherwise leave network
        // mode set for the next data row.
        CAppContext::instance()->databaseType = 1;
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // Every row is enabled and shows its page; one grab per row.
    void everyRow_data()
    {
        QTest::addColumn<int>("databaseType");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("rows");
        // 13 pages are rows 0 to 12; network mode adds row 13.
        QTest::newRow("single-user") << 1 << "single" << 13;
        QTest::newRow("network") << 2 << "network" << 14;
    }

    void everyRow()
    {
        QFETCH(int, databaseType);
        QFETCH(QString, prefix);
        QFETCH(int, rows);
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        CAppContext::instance()->databaseType = databaseType;
        SettingsDialog dialog(nullptr);
        dialog.show();
        QCOMPARE(dialog.pageCount(), rows);
        auto* list = settingsChild<QListWidget>(&dialog, "contentWidget");
        for (int row = 0; row < rows; ++row) {
            QVERIFY(list->item(row)->flags() & Qt::ItemIsEnabled);
            SettingsFixture::showRow(dialog, row);
            QCOMPARE(list->currentRow(), row);
            // A row may have no page object, and rows 11 and 13 are exempt from the loaded flag;
            // any other page must have loaded once shown.
            QVERIFY(dialog.page(row) == nullptr || dialog.page(row)->loaded || row == 11 || row == 13);
            // The prefix keeps the two modes apart, as in single_0 and network_0.
            Artifacts::saveScreenshot(&dialog, QStringLiteral("%1_%2").arg(prefix).arg(row));
        }
    }
};

CORVALO_TEST_MAIN(TestSettingsPages)
#include "tst_settings_pages.moc"
