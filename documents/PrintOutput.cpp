/*
 * Steers one output on the caller's printer from choosing a target, through painting, to opening
 * the result. usePrinter or usePdfFile sets the target, begin and end record in m_began and
 * m_ended how painting went, and openPdf and succeeded rely on that record. preparePdfFile
 * remembers the path it warned about, so that reportNotOpened does not show a second box for the
 * same file.
 */
#include "PrintOutput.h"

#include "CAppContext.h"
#include "MainWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>
#include <QUrl>
#include <QFileDevice>
#include <QLatin1Char>
#include <QWidget>

namespace {

QWidget* mainWindow()
{
    return CAppContext::instance()->mainWindow;
}

bool pathExists(const QString& path)
{
    // exists() follows links and is false for a link whose target is gone; isSymLink() still finds
    // it, so the link itself gets removed.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

}

PrintOutput::PrintOutput(QPrinter* printer) : m_printer(printer)
{
}

QString PrintOutput::dataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(folder);
    return folder;
}

QString PrintOutput::dataFilePath(const QString& fileName)
{
    return dataFolder() + QLatin1Char('/') + fileName;
}

bool PrintOutput::preparePdfFile(const QString& path, bool retry, const QString& lockedText)
{
    if (!pathExists(path) || QFile::remove(path)) {
        return true;
    }
    if (retry) {
        // Owner only: other users never gain access to a customer's document.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (QFile::remove(path)) {
            return true;
        }
    }
    // Stored as an absolute path because reportNotOpened compares it with one.
    m_lockedPath = QFileInfo(path).absoluteFilePath();
    QMessageBox::warning(mainWindow(), tr("PDF Print"), lockedText.arg(m_lockedPath), QMessageBox::Ok);
    return false;
}

void PrintOutput::usePdfFile(const QString& path)
{
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(path);
}

bool PrintOutput::usePrinter(const QString& printerName, const QString& fixedPdfPath, bool retry,
                             const QString& lockedText)
{
    m_printer->setPrinterName(printerName);
    // The format is read only after the name is applied, because applying a name can change it.
    if (m_printer->outputFormat() == QPrinter::NativeFormat) {
        // An installed printer prints; a PDF file chosen before must not turn its job into a file.
        if (!m_printer->outputFileName().isEmpty()) {
            m_printer->setOutputFileName(QString());
        }
        return true;
    }
    bool replaced = true;
    // An output file that the caller has already chosen is kept, and is not removed here.
    if (m_printer->outputFileName().isEmpty()) {
        replaced = preparePdfFile(fixedPdfPath, retry, lockedText);
        // Set even when the old file could not be removed; begin() then finds out whether it can
        // be written.
        usePdfFile(fixedPdfPath);
    }
    return replaced;
}

bool PrintOutput::begin(QPainter& painter, bool showBox)
{
    // Cleared first, so that a failed start cannot leave openPdf() acting on an earlier success.
    m_ended = false;
    m_began = painter.begin(m_printer);
    if (!m_began && showBox) {
        reportNotOpened();
    }
    return m_began;
}

bool PrintOutput::end(QPainter& painter)
{
    // painter.end() is called only if painting began, so m_ended can be true only after a
    // successful begin().
    m_ended = m_began && painter.end();
    return m_ended;
}

void PrintOutput::reportNotOpened()
{
    QString target;
    if (isPdf()) {
        target = QFileInfo(m_printer->outputFileName()).absoluteFilePath();
        if (target == m_lockedPath) {
            return; // the locked-file warning has said it already
        }
    } else {
        target = m_printer->printerName();
    }
    QMessageBox::warning(mainWindow(), tr("Print"),
                         tr("Nothing was printed: %1 could not be opened for printing.").arg(target),
                         QMessageBox::Ok);
}

bool PrintOutput::isPdf() const
{
    return m_printer->outputFormat() == QPrinter::PdfFormat;
}

QString PrintOutput::pdfPath() const
{
    return isPdf() ? m_printer->outputFileName() : QString();
}

bool PrintOutput::openPdf() const
{
    const QString path = pdfPath();
    if (!m_ended || path.isEmpty()) {
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
