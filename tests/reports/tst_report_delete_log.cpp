/*
 * Deletes login rows through the viewer's time log and checks after each answer both the table
 * behind it and the rows still shown. The cases share one SQLite fixture and build on each other
 * in declaration order: the refused click leaves 4 rows, deleting one user's leaves 3, and
 * deleting for all users leaves 0. Each case opens a new viewer and queues the message box answer
 * before it clicks.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "ReportFixture.h"
#include "ReportViewer.h"
#include "TestMain.h"
#include "ui_ReportViewer.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTime>

#include <memory>

// Deleting the login log from the time log: the module-11 gate, the question
// for one user or for every user, and No keeping every row.
class TestReportDeleteLog : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;

    // Opens the log for the whole of 2024-03-05, the day of the fixture's logins. The period is
    // set before showTimeLog(), which fills the table, and the caller owns the viewer.
    std::unique_ptr<ReportViewer> timeLog()
    {
        auto viewer = std::make_unique<ReportViewer>(&mainWindow);
        viewer->setPeriod(QTime(0, 0), QTime(23, 59, 59), QDate(2024, 3, 5), QDate(2024, 3, 5));
        viewer->showTimeLog();
        return viewer;
    }

    // Counts the table itself and not the view, so rows hidden by the user filter or the period
    // are included.
    static int logRows() { return PosFixture::inventoryValue("SELECT COUNT(*) FROM tbl_19").toInt(); }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(ReportFixture::setUp(false, QStringLiteral("report_delete_log"), &mainWindow));
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        // The copies kept by the cases are the ones to look at.
        ReportFixture::tearDown(false);
    }

    void refusedWithoutUsersModule()
    {
        // The session gets modules without 11, so the click must end in the permission message,
        // with the database and the view untouched.
        PosFixture::loginWithModules({0, 1, 2, 10});
        auto viewer = timeLog();
        answerer.answerMessageBox(QMessageBox::Ok);
        viewer->ui->push_delete_user_log->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        QCOMPARE(logRows(), 4);
        QCOMPARE(ReportFixture::rows(viewer->ui->tableViewItems).size(), 4);
        // Restores full rights for the cases that follow, which need the deletion to be allowed.
        PosFixture::loginAdministrator();
        QVERIFY(ReportFixture::keepInventory("inventory.corvalodb"));
    }

    void oneUser()
    {
        auto viewer = timeLog();
        // The selected name limits the deletion to one user: clerk has one of the 4 rows, so 3
        // remain, while the view, still filtered to clerk, is empty.
        viewer->ui->comboBoxVendors->setCurrentIndex(viewer->ui->comboBoxVendors->findText("clerk"));
        answerer.answerMessageBox(QMessageBox::Yes);
        viewer->ui->push_delete_user_log->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text,
                 QStringLiteral("Do you really want to delete the complete time log for selected user?"));
        QCOMPARE(logRows(), 3);
        QCOMPARE(ReportFixture::rows(viewer->ui->tableViewItems).size(), 0);
    }

    void everyUser()
    {
        auto viewer = timeLog();
        // Index -1 means that no user is chosen, and that makes the question and the deletion
        // cover all users.
        QCOMPARE(viewer->ui->comboBoxVendors->currentIndex(), -1);
        answerer.answerMessageBox(QMessageBox::No);
        viewer->ui->push_delete_user_log->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Delete Log"));
        QCOMPARE(answerer.last().text,
                 QStringLiteral("Do you really want to delete the complete time log of all users?"));
        QCOMPARE(logRows(), 3);

        // The same viewer is asked again after No, so a refusal must leave it usable.
        answerer.answerMessageBox(QMessageBox::Yes);
        viewer->ui->push_delete_user_log->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(logRows(), 0);
        QCOMPARE(ReportFixture::rows(viewer->ui->tableViewItems).size(), 0);
        QVERIFY(ReportFixture::keepInventory("inventory_deleted.corvalodb"));
    }
};

CORVALO_TEST_MAIN(TestReportDeleteLog)
#include "tst_report_delete_log.moc"
