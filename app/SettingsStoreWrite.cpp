/*
 * Protects a change of the settings with a snapshot: SettingsWrite copies the store's own values
 * when it is built, the caller then sets new ones, and commit() either confirms them or puts the
 * snapshot back. A write counts as confirmed when the store reports no error or, after an error,
 * when the file itself proves to match the store. Only then does the running program reload what
 * changed. The store is not owned and must outlive the SettingsWrite object.
 */
#include "SettingsStoreWrite.h"

#include "CAppContext.h"
#include "MainWindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace {

// The store's own file only while it lives.
class OwnFileOnly
{
public:
    explicit OwnFileOnly(QSettings* store) : store(store), fallbacks(store->fallbacksEnabled())
    {
        // With fallbacks on, allKeys() and value() would also return system-wide entries, and
        // restoring such a snapshot would write them into the user's own file. The destructor puts
        // the former setting back on every way out.
        store->setFallbacksEnabled(false);
    }
    ~OwnFileOnly() { store->setFallbacksEnabled(fallbacks); }

private:
    QSettings* store;
    bool fallbacks;
};

// The file read on its own: a second QSettings on the same path would share
// the store's in-memory copy, so a copy of the file is read instead. The
// store's values are written to a file of the same format and read back, so
// both sides compare as the format gives them back (lists, sizes and
// rectangles included).
bool fileHolds(QSettings* store)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("check.conf"));
    const QString expectedPath = folder.filePath(QStringLiteral("expected.conf"));
    if (!folder.isValid() || !QFile::copy(store->fileName(), copy)) {
        return false;
    }
    {
        const QVariantMap values = SettingsStoreWrite::ownValues(store);
        QSettings expected(expectedPath, store->format());
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            expected.setValue(it.key(), it.value());
        }
        // Forces the values into the file, since the comparison below reads the file and not this
        // object.
        expected.sync();
        if (expected.status() != QSettings::NoError) {
            return false;
        }
    }
    const QSettings onDisk(copy, store->format());
    const QSettings expected(expectedPath, store->format());
    if (onDisk.status() != QSettings::NoError || expected.status() != QSettings::NoError) {
        return false;
    }
    QStringList diskKeys = onDisk.allKeys();
    QStringList keys = expected.allKeys();
    diskKeys.sort();
    keys.sort();
    // A key removed from the store but still in the file shows up only here, because the loop
    // below visits just the expected keys.
    if (diskKeys != keys) {
        return false;
    }
    for (const QString& key : keys) {
        if (onDisk.value(key) != expected.value(key)) {
            return false;
        }
    }
    return true;
}

}

QVariantMap SettingsStoreWrite::ownValues(QSettings* store)
{
    const OwnFileOnly own(store);
    QVariantMap values;
    for (const QString& key : store->allKeys()) {
        values.insert(key, store->value(key));
    }
    return values;
}

void SettingsStoreWrite::restore(QSettings* store, const QVariantMap& values)
{
    const OwnFileOnly own(store);
    // With a snapshot of a=1 and a store now holding a=2 and b=3, this loop removes b and the next
    // one sets a back to 1. allKeys() returns a separate list, so removing keys does not disturb
    // the walk.
    for (const QString& key : store->allKeys()) {
        if (!values.contains(key)) {
            store->remove(key);
        }
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        store->setValue(it.key(), it.value());
    }
}

bool SettingsStoreWrite::write(QSettings* store)
{
    store->sync();
    if (!store->isWritable()) {
        return false;
    }
    if (store->status() == QSettings::NoError) {
        return true;
    }
    // The store keeps its first error for good; after one, the file itself tells.
    return fileHolds(store);
}

SettingsWrite::SettingsWrite(QSettings* store) : store(store), before(SettingsStoreWrite::ownValues(store)) {}

QString SettingsWrite::refusalText(QSettings* store)
{
    return QCoreApplication::translate("SettingsDialog",
                                       "The settings could not be written to %1. Please check that the disk is not "
                                       "full and that the file can be written, then save again.")
        .arg(QDir::toNativeSeparators(store->fileName()));
}

void SettingsWrite::cancel()
{
    SettingsStoreWrite::restore(store, before);
}

bool SettingsWrite::commit(QWidget* parent, ThemeStep themeStep)
{
    QString refusal;
    if (commit(&refusal, themeStep)) {
        return true;
    }
    QMessageBox::warning(parent, QCoreApplication::translate("SettingsDialog", "Settings"), refusal, QMessageBox::Ok);
    return false;
}

bool SettingsWrite::commit(QString* refusal, ThemeStep themeStep)
{
    // Taken before the sync, which can also merge in changes another process made to the file;
    // those must not count as changes of this write.
    const QVariantMap after = SettingsStoreWrite::ownValues(store);
    const bool written = SettingsStoreWrite::write(store);
    if (after == before) {
        // Nothing of this write was refused.
        return true;
    }
    if (!written) {
        SettingsStoreWrite::restore(store, before);
        qWarning().noquote() << "settings file not written:" << store->fileName() << "status" << store->status();
        if (refusal) {
            *refusal = refusalText(store);
        }
        return false;
    }
    // A missing key yields an invalid QVariant, so a key that was added or removed counts as
    // changed just like one with a new value.
    const auto changed = [&](const char* key) {
        return before.value(QLatin1String(key)) != after.value(QLatin1String(key));
    };
    CAppContext* context = CAppContext::instance();
    // A store other than the running program's own is written without touching the formats, locale
    // or theme in use.
    if (context->settings == store) {
        if (changed("DATE_FORMAT")) {
            context->loadDateFormat();
        }
        if (changed("time_format")) {
            context->loadTimeFormat();
        }
        if (changed("locale_lang_index")) {
            context->reloadLocale();
        }
        // A new font size alone also calls applyTheme(), with the unchanged theme name.
        if (themeStep == ApplyTheme && context->mainWindow && (changed("theme") || changed("text_font_size"))) {
            context->mainWindow->applyTheme(store->value(QStringLiteral("theme")).toString());
        }
    }
    return true;
}
