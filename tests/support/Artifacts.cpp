#include "Artifacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace Artifacts {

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
    QFile::remove(target);
    QFile::copy(sourceFile, target);
    return target;
}

}
