/*
 * Puts the shared context and the settings store into a known state for a settings test, and lets
 * tests read, keep and check the file behind the store.
 */
#include "SettingsFixture.h"

#include "Artifacts.h"
#include "CAppContext.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "SettingsRunner.h"
#include "TestEnvironment.h"

#include <QListWidget>
#include <QSettings>
#include <QString>
#include <QStringList>

void SettingsFixture::reset(RecordingMainWindow* window)
{
    PosFixture::resetContext(window);
    CAppContext* context = CAppContext::instance();
    context->databaseType = 1;
    context->loginName.clear();
    registerSettingsRunner();
}

QSettings* SettingsFixture::store()
{
    return CAppContext::instance()->settings;
}

QString SettingsFixture::storeText()
{
    return settingsFileText();
}

QString SettingsFixture::keepStore(const QString& name)
{
    // Values still held in memory have to reach the file before it is kept.
    store()->sync();
    return Artifacts::keep(TestEnvironment::settingsFile(), name);
}

void SettingsFixture::showRow(SettingsDialog& dialog, int row)
{
    dialog.findChild<QListWidget*>(QStringLiteral("contentWidget"))->setCurrentRow(row);
}

QStringList SettingsFixture::unknownKeys()
{
    // Written out first, as the keys are read back from the file through a second QSettings. Keys
    // inside groups come as `group/key`.
    store()->sync();
    QSettings file(TestEnvironment::settingsFile(), QSettings::NativeFormat);
    QStringList unknown;
    for (const QString& key : file.allKeys()) {
        if (!isKnownSettingsKey(key)) {
            unknown << key;
        }
    }
    return unknown;
}
