/*
 * Common plumbing for the benchmark programs: output, a private environment and the run over both
 * back ends. prepareProcess points the XDG variables into the benchmark's directory, and it has to
 * run before the application object, which reads them. runEachBackend does no measuring itself; it
 * starts the same executable again as a child and folds the exit codes into one.
 */
#include "BenchSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QProcess>
#include <QtGlobal>

#include <cstdio>

namespace BenchSupport {

void say(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

void fail(const QString& program, const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(text));
}

void isolateSettings(const QString& dir)
{
    const QString home = QFileInfo(dir).absoluteFilePath() + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/.config"));
    QDir().mkpath(home + QStringLiteral("/.local/share"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    // Set only when the session has none; Qt expects this directory to be open to its owner alone,
    // hence the permissions.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir().mkpath(home + QStringLiteral("/runtime"));
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home + QStringLiteral("/runtime")));
    }
    // Settings saved by an earlier run would otherwise carry over into this one.
    QFile::remove(home + QStringLiteral("/.config/Tessaran/CorvaloDesk.conf"));
}

QString dirArgument(int argc, char** argv, const QString& fallback)
{
    QString dir = fallback;
    // The bound skips a trailing "--dir" that has no value; when the option is repeated, the last
    // one wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--dir") == 0) {
            dir = QFile::decodeName(argv[i + 1]);
        }
    }
    return dir;
}

void prepareProcess(const QString& dir)
{
    isolateSettings(dir);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

int runEachBackend(QStringList arguments)
{
    const int at = arguments.indexOf(QStringLiteral("--backend"));
    // After the first removal the value has moved to the same index, so "--backend mysql --dir d"
    // shrinks to "--dir d".
    if (at >= 0) {
        arguments.removeAt(at);
        if (at < arguments.size()) {
            arguments.removeAt(at);
        }
    }
    int result = 0;
    for (const QString& name : {QStringLiteral("sqlite"), QStringLiteral("mysql")}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), QStringList(arguments) << QStringLiteral("--backend") << name);
        child.waitForFinished(-1);
        // A crashed child counts as a failure, whatever its exit code.
        const int code = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
        if (code == 1) {
            // A failure outranks a missed target in either order: codes 2 then 1 give 1, and so do
            // 1 then 2.
            result = 1;
        } else if (code == 2 && result == 0) {
            result = 2;
        }
    }
    return result;
}

}
