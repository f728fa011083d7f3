/*
 * Builds a temporary folder tree, points the home, XDG and temp variables into it, and installs a
 * message filter. The constructor has to run before QApplication, which reads the platform
 * variable as it starts. The folder is held in a file-wide pointer and not in the object, so it
 * outlives the TestEnvironment and is removed by an exit handler. root(), settingsFile() and
 * homeFor() build their paths on that state.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <QFileDevice>
#include <QLatin1String>
#include <QMessageLogContext>

namespace {
std::unique_ptr<QTemporaryDir> g_dir;

// Runs after the static objects made during the test (the application
// context flushes its settings in its destructor), so nothing is recreated.
void removeTestFolder()
{
    g_dir.reset();
}

QtMessageHandler g_previousHandler = nullptr;

void messageFilter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Drops one message of the offscreen platform that would clutter the test output; the rest
    // goes on to the earlier handler.
    if (message.contains(QLatin1String("does not support propagateSizeHints"))) {
        return;
    }
    g_previousHandler(type, context, message);
}

void setVar(const char* name, const QString& value)
{
    qputenv(name, QFile::encodeName(value));
}
}

TestEnvironment::TestEnvironment()
{
    // QTemporaryDir reads TMPDIR, which still names the real one here.
    g_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/corvalo-test-XXXXXX");
    if (!g_dir->isValid()) {
        qFatal("cannot create the test's temporary folder");
    }
    const QString base = g_dir->path();
    const struct { const char* var; const char* sub; } dirs[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
        {"TMPDIR", "tmp"},
    };
    for (const auto& d : dirs) {
        const QString path = base + "/" + d.sub;
        QDir().mkpath(path);
        setVar(d.var, path);
    }
    // A runtime folder is expected to be open to its owner alone, and Qt complains about wider
    // permissions.
    QFile::setPermissions(base + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_SCALE_FACTOR");
    // Exit handlers and destructors of static objects run in reverse order of registration, so
    // registering this early makes the removal come after statics created later.
    std::atexit(removeTestFolder);
    g_previousHandler = qInstallMessageHandler(messageFilter);
}

TestEnvironment::~TestEnvironment() = default;

QString TestEnvironment::root()
{
    return g_dir ? g_dir->path() : QString();
}

QString TestEnvironment::settingsFile()
{
    // Reads the variable at each call, so it follows a later change of XDG_CONFIG_HOME.
    return QFile::decodeName(qgetenv("XDG_CONFIG_HOME")) + "/Tessaran/CorvaloDesk.conf";
}

QProcessEnvironment TestEnvironment::homeFor(const QString& name)
{
    const QString home = root() + QStringLiteral("/") + name;
    QDir().mkpath(home + QStringLiteral("/.config"));
    // Starts from this process's current environment, so the second process also inherits the
    // offscreen platform, TMPDIR, and the cache and runtime folders; home, config and data are its
    // own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    return environment;
}
