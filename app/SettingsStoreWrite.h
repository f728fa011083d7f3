#pragma once

#include <QVariantMap>

class QSettings;
class QWidget;

// Writing the settings store to its file and telling whether it landed.
namespace SettingsStoreWrite {

// The keys of the store's own file with the values the store holds for them;
// the system-wide files it falls back on are left out.
QVariantMap ownValues(QSettings* store);

// Makes the store's own keys and values `values` again: other keys go.
void restore(QSettings* store, const QVariantMap& values);

// Syncs the store; true when its own file now holds every key as the store
// does. A read-only or full disk, or a path that is not a file, gives false;
// the store keeps the unwritten values and tries again at the next sync.
bool write(QSettings* store);

}

// One write of settings, the road every change of the store takes: made
// before the change (it keeps the store's own values as they were), then
// commit() once the new values are set.
class SettingsWrite
{
public:
    enum ThemeStep { ApplyTheme, ThemeAppliedByCaller };

    explicit SettingsWrite(QSettings* store);

    // Syncs the store and checks its file. Confirmed (or nothing changed):
    // the running program takes what changed (date and time formats, the
    // locale, the theme when it or the font size changed) and true. Refused:
    // the store holds its values from before again, nothing is applied, a
    // warning parented to `parent` says so, and false.
    bool commit(QWidget* parent, ThemeStep themeStep = ApplyTheme);
    // As commit(parent) without the warning: on a refusal `refusal` receives
    // its text, for a caller that has no window to show it in.
    bool commit(QString* refusal, ThemeStep themeStep = ApplyTheme);
    // Gives up the change: the store holds its values from before again;
    // nothing is written or applied.
    void cancel();
    // The warning of a refused write of `store`.
    static QString refusalText(QSettings* store);

private:
    QSettings* store;
    QVariantMap before;
};
