/*
 * Checks the user roles button of the security page: when it is enabled, what a click leads to,
 * and that the page stores nothing of its own. The button reaches its dialog through the
 * DialogRegistry under the name "manage_roles", so the tests can swap the dialog for a runner that
 * only counts calls. The registry outlives each test, which is why init() registers the counting
 * runner anew and cleanup() removes whatever runner is left.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "DialogRegistry.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "SettingsPage.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "UserDialogs.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QVariant>
#include <QWidget>

namespace {

const int securityRow = 11;
// At file scope because the runner captures nothing, and permission() reads it after the click.
int rolesRuns = 0;

void registerCountingRoles()
{
    // Starting from zero for each data row makes the expected counts 0 and 1 independent of
    // earlier rows.
    rolesRuns = 0;
    DialogRegistry::instance().registerRunner(QStringLiteral("manage_roles"), [](QWidget*, const QVariant&) {
        ++rolesRuns;
        return 1;
    });
}

}

class TestSettingsSecurityPage : public QObject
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
        registerCountingRoles();
    }

    void cleanup()
    {
        // Unregistering comes first because a failing QVERIFY2 returns at once and would leave the
        // runner in place for the next test.
        DialogRegistry::instance().unregisterRunner(QStringLiteral("manage_roles"));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // Module 6 decides between the roles dialog and the permission box.
    void permission_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<int>("runs");
        QTest::newRow("role without module 6") << false << 0;
        QTest::newRow("ADMINISTRATOR") << true << 1;
    }

    void permission()
    {
        QFETCH(bool, administrator);
        QFETCH(int, runs);
        if (administrator) {
            PosFixture::loginAdministrator();
        } else {
            // Modules 1, 2 and 12 are granted and 6 is left out, so the user has a working role
            // that lacks just the one needed here.
            PosFixture::loginWithModules({1, 2, 12});
        }
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, securityRow);
        auto* button = settingsChild<QPushButton>(&dialog, "pushUserRoles");
        // The button is enabled for both users: the permission is decided at the click, not when
        // the page is shown.
        QVERIFY(button->isEnabled());
        // An answer is queued only where a box is expected; for the administrator the records must
        // stay empty.
        if (!administrator) {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(rolesRuns, runs);
        if (!administrator) {
            QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
            QVERIFY(answerer.last().text.startsWith("You are not allowed to access this function."));
        } else {
            QVERIFY(answerer.records().isEmpty());
            Artifacts::saveScreenshot(&dialog, QStringLiteral("security"));
        }
    }

    // Without its runner the roles command is disabled.
    void noRunner()
    {
        // Undoes the registration made by init() before the dialog exists, so the page never sees
        // a runner.
        DialogRegistry::instance().unregisterRunner(QStringLiteral("manage_roles"));
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, securityRow);
        QVERIFY(!settingsChild<QPushButton>(&dialog, "pushUserRoles")->isEnabled());
    }

    // The real roles dialog opens over the main window.
    void realDialog()
    {
        PosFixture::loginAdministrator();
        // Follows the counting runner set by init(). The class name checked below shows that the
        // real dialog ran instead.
        registerUserDialogs();
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, securityRow);
        answerer.rejectDialog();
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushUserRoles"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().className, QStringLiteral("ManageRoles"));
    }

    // Saving with the page shown writes nothing.
    void saveStoresNothing()
    {
        {
            // The General page writes its keys on every save: store them first.
            SettingsDialog first(nullptr);
            QTest::mouseClick(settingsChild<QPushButton>(&first, "pushSave"), Qt::LeftButton);
        }
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, securityRow);
        // Flushes pending writes first, so they cannot appear later as a change made by the save
        // under test.
        SettingsFixture::store()->sync();
        const QString before = SettingsFixture::storeText();
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(dialog.saved);
        QCOMPARE(SettingsFixture::storeText(), before);
        QVERIFY(answerer.records().isEmpty());
    }
};

CORVALO_TEST_MAIN(TestSettingsSecurityPage)
#include "tst_settings_security_page.moc"
