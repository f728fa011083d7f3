#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QSettings;
class RecordingMainWindow;
class SettingsDialog;

// Shared set-up of the settings dialog tests.
namespace SettingsFixture {

// An empty store, the administrator, English numbers, single-user mode,
// `window` as the main window and the real settings runner registered.
void reset(RecordingMainWindow* window = nullptr);
QSettings* store();
// The settings file as written so far.
QString storeText();
// Keeps the settings file in the test's artifacts.
QString keepStore(const QString& name = QStringLiteral("CorvaloDesk.conf"));
// Makes a row current as a click on the page list would.
void showRow(SettingsDialog& dialog, int row);
// Keys of the settings file that isKnownSettingsKey rejects.
QStringList unknownKeys();

}

// A named child that must exist.
template <typename T>
T* settingsChild(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        qFatal("no child %s", name);
    }
    return found;
}
