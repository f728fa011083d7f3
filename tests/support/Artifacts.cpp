/*
 * Gives each test a folder for its output and puts screenshots and copied files there. path() goes
 * through artifactsDir(), which creates the folder, so callers need no setup step. Copied settings
 * files are rewritten without their password line after the copy, which leaves the source file as
 * it was.
 */
#include "Artifacts.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPixmap>
#include <QWidget>

namespace {

// A kept settings file (INI text) loses the database server's password line.
void dropServerPassword(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix != QLatin1String("conf") && suffix != QLatin1String("ini")) {
        return;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return;
    }
    // Splitting at line ends and joining again keeps the other bytes as they are:
    // "a\nDB_PASSWORD=x\nb\n" becomes "a\nb\n".
    const QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    QByteArray kept;
    bool dropped = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().startsWith("DB_PASSWORD")) {
            dropped = true;
            continue;
        }
        kept += lines.at(i);
        // The last piece had no line end after it, so none is added.
        if (i + 1 < lines.size()) {
            kept += '\n';
        }
    }
    QFile out(file);
    if (dropped && out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        out.write(kept);
    }
}

}

namespace Artifacts {

// An unset or empty variable falls back: the root to test-artifacts under the current directory,
// the name to that of the executable. With neither set, tst_x started in /b gives
// /b/test-artifacts/tst_x.
QString artifactsDir()
{
    QString root = QFile::decodeName(qgetenv("CORVALO_ARTIFACTS_ROOT"));
    if (root.isEmpty()) {
        root = QDir::currentPath() + "/test-artifacts";
    }
    QString name = QFile::decodeName(qgetenv("CORVALO_TEST_NAME"));
    if (name.isEmpty()) {
        name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    }
    const QString dir = root + "/" + name;
    QDir().mkpath(dir);
    return dir;
}

QString path(const QString& fileName)
{
    return artifactsDir() + "/" + fileName;
}

QString saveScreenshot(QWidget* widget, const QString& name)
{
    const QString file = path(name + ".png");
    widget->grab().save(file, "PNG");
    return file;
}

QString keep(const QString& sourceFile, const QString& fileName)
{
    const QString target = path(fileName.isEmpty() ? QFileInfo(sourceFile).fileName() : fileName);
    // QFile::copy() does not overwrite, so an older copy has to go first.
    QFile::remove(target);
    QFile::copy(sourceFile, target);
    dropServerPassword(target);
    return target;
}

}
