/*
 * Opens the user's settings and restricts the file behind them before the caller can write a
 * value. A failed step is logged as a warning and the store is returned all the same.
 */
#include "SettingsStore.h"

#include "Constants.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace {

// Creates the file when missing and sets its mode to 0600. QSettings keeps the
// mode of an existing file when it rewrites it.
void restrictToOwner(const QString& fileName)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        qWarning() << "cannot create the settings file" << fileName << std::strerror(errno);
        return;
    }
    // The mode given to open() counts only when the file is created, so a file that already
    // existed with 0644 is brought to 0600 here.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        qWarning() << "cannot restrict the settings file" << fileName << std::strerror(errno);
    }
    ::close(fd);
}

}

std::unique_ptr<QSettings> openSettingsStore()
{
    auto store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             ORGANIZATION_NAME, APPLICATION_NAME);
    restrictToOwner(store->fileName());
    return store;
}
