/*
 * Covers the path of an export from the chosen folder to the finished file, and the choice of a
 * file to import. An export takes its folder from chooseFolder(), builds a time-stamped name with
 * exportPath() and passes that to saveExport(), whose callback produces the rows, with field() to
 * quote single cells. Both dialogs start from the same stored location, but chooseFolder() only
 * reads it, so a caller that wants the folder kept must call rememberFolder().
 */
#include "CsvFile.h"

#include "CAppContext.h"
#include "LogCategories.h"
#include "MainWindow.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>
#include <QDialog>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <QVariant>

namespace {

const QString RECENT_LOCATION_KEY = QStringLiteral("RECENT_LOCATION");

}

namespace CsvFile {

QChar delimiterFor(int choice)
{
    switch (choice) {
    case 1:
        return QLatin1Char(';');
    case 2:
        return QLatin1Char('\t');
    default:
        return QLatin1Char(',');
    }
}

QChar delimiter()
{
    // A missing or non-numeric setting counts as 0 and so gives the comma.
    return delimiterFor(appSettings()->value(QStringLiteral("delimiter"), 0).toInt());
}

QString field(const QString& text, QChar delimiter)
{
    if (text.contains(delimiter) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r'))) {
        QString quoted = text;
        // Inner quotes are doubled before the outer pair is added, or that pair would be doubled
        // too: 5" pipe becomes "5"" pipe".
        quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return text;
}

QString fileTitle(QString title)
{
    static const QString replaced = QStringLiteral(" ()/\\:*?\"<>|");
    for (QChar& c : title) {
        // Replacement is one for one, so the title keeps its length: "Stock (A/B)" becomes
        // "Stock__A_B_". Control characters are replaced as well.
        if (replaced.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control) {
            c = QLatin1Char('_');
        }
    }
    return title;
}

QString chooseFolder(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    const QString recent = appSettings()->value(RECENT_LOCATION_KEY).toString();
    dialog.setDirectory(recent.isEmpty() ? QDir::currentPath() : recent);
    if (dialog.exec() != QDialog::Accepted) {
        return QString();
    }
    const QStringList chosen = dialog.selectedFiles();
    // With nothing selected, the folder the dialog is showing counts as the choice.
    return QFileInfo(chosen.isEmpty() ? dialog.directory().absolutePath() : chosen.first()).absoluteFilePath();
}

void rememberFolder(const QString& folder)
{
    appSettings()->setValue(RECENT_LOCATION_KEY, folder);
}

QString chooseImportFile(QWidget* parent)
{
    const QString path =
        QFileDialog::getOpenFileName(parent, QObject::tr("Open File"), appSettings()->value(RECENT_LOCATION_KEY).toString(),
                                     QObject::tr("Data Files (*.txt *.csv)"));
    if (path.isEmpty()) {
        return QString();
    }
    // Stored before the read test, so the next dialog starts from this path even when the file
    // turns out to be unreadable.
    appSettings()->setValue(RECENT_LOCATION_KEY, path);
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(parent, QObject::tr("Import"),
                             QObject::tr("The file %1 could not be read. Nothing was imported.")
                                 .arg(QDir::toNativeSeparators(path)));
        return QString();
    }
    return path;
}

QString exportPath(const QString& folder, const QString& title)
{
    // The stamp resolves to seconds: two exports of one title into one folder within the same
    // second get the same path, and the later replaces the earlier.
    return folder + QLatin1Char('/') + fileTitle(title) + QStringLiteral("_data_export_")
           + QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hh_mm_ss")) + QStringLiteral(".csv");
}

bool saveExport(const QString& path, const std::function<bool(QTextStream&)>& write,
                const std::function<void()>& beforeMessage)
{
    MainWindow* mainWindow = CAppContext::instance()->mainWindow;
    // A failed export leaves no partial file and an older file of the same name intact.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Text);
    QString reason;
    if (written) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        const bool produced = write(stream);
        // The stream buffers its output. Without this flush a write error could escape the status
        // check below, and commit() would run before the last rows had reached the file.
        stream.flush();
        if (!produced || stream.status() != QTextStream::Ok) {
            // The reason is taken before cancelWriting() and commit() can change the file's error.
            // A callback that returned false gets its own text, since the file itself may have no
            // error.
            reason = produced ? file.errorString() : QObject::tr("The data could not be read from the database.");
            file.cancelWriting();
        }
        // After cancelWriting(), commit() discards the temporary file and returns false, so a
        // cancelled export joins the same failure path as a file that could not be opened or
        // committed.
        written = file.commit();
    }
    if (!written) {
        if (reason.isEmpty()) {
            reason = file.errorString();
        }
        qCDebug(corvaloApp) << "CSV export failed:" << path << reason;
        if (beforeMessage) {
            beforeMessage();
        }
        QMessageBox::warning(mainWindow, QObject::tr("Export"),
                             QObject::tr("Data could not be exported to file %1\n%2").arg(path, reason),
                             QMessageBox::Ok);
        return false;
    }
    QMessageBox::information(mainWindow, QObject::tr("Export"),
                             QObject::tr("Data exported successfully to file %1").arg(path), QMessageBox::Ok);
    if (beforeMessage) {
        beforeMessage();
    }
    return true;
}

}
