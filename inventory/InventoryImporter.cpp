/*
 * Runs the dialog that imports a delimited text file into the inventory. The import button lets
 * the user pick a file, opens it as dataFile and blocks in a progress dialog, whose event loop
 * starts ImportStockData from a timer. That slot hands the open file and a new log file to
 * InventoryImport and turns the outcome into a message. dataFile and busy link the two steps, so
 * both must be set before the slot runs. The remaining buttons write an empty template, show the
 * file format or open the settings.
 */
#include "InventoryImporter.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CsvFile.h"
#include "DialogRegistry.h"
#include "ErrorDialog.h"
#include "InventoryCsv.h"
#include "InventoryImport.h"
#include "MainWindow.h"
#include "ModuleGate.h"
#include "Progress.h"
#include "ui_InventoryImporter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSaveFile>
#include <QScroller>
#include <QSettings>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QDialog>
#include <QEventLoop>
#include <QIODevice>
#include <QLatin1Char>
#include <QString>
#include <QWidget>
#include <QVariant>

// Gives the time used in the log file's name, and can be replaced from outside. The name is exact
// to the second, so two imports from one folder within the same second share a log, and the later
// one truncates it.
std::function<QDateTime()> InventoryImporter::importStartTime = [] { return QDateTime::currentDateTime(); };

namespace {

// Read from the settings on each call, so a changed tax name shows the next time the help is
// opened. The default applies only when the key is absent; a stored empty text is returned as it
// is.
QString taxName()
{
    return appSettings()->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Sales Tax")).toString();
}

}

InventoryImporter::InventoryImporter(QWidget* parent) : CorvaloDialog(parent), ui(new Ui::InventoryImporter)
{
    ui->setupUi(this);
    // This call replaces the whole set of flags, so Qt::Dialog has to be repeated here for the
    // window to stay a dialog beside its new minimize and maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(930, 600);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    ui->pushGenerateSampleImport->hide();
    // The settings dialog lives higher up; without its runner there is nothing to open.
    ui->pushSettings->setEnabled(DialogRegistry::instance().isRegistered(QStringLiteral("settings")));
}

// ui is a plain object outside Qt's parent tree, so it needs its own delete. busy is null again
// after a finished import, and deleting null does nothing.
InventoryImporter::~InventoryImporter()
{
    delete busy;
    delete ui;
}

void InventoryImporter::on_pushClose_clicked()
{
    close();
}

void InventoryImporter::on_pushImport_clicked()
{
    MainWindow* mainWindow = CAppContext::instance()->mainWindow;
    // Setting 1 is the semicolon and 2 the tab; 0, a missing setting or any other number counts as
    // the comma. The name found here serves only the help text below.
    const int choice = appSettings()->value(QStringLiteral("delimiter"), 0).toInt();
    const QString delimiterName = choice == 1 ? QStringLiteral(";") : choice == 2 ? QStringLiteral("Tab")
                                                                                  : QStringLiteral(",");
    ErrorDialog help(
        QString(), tr("Import Inventory"),
        tr("<p>CSV file stands for <b>comma separate values</b>, and normally comma(,) acts as data delimiter. You can "
           "choose comma(,) or semicolon (;) or (Tab) character as  data delimiters. This can be changed from Settings "
           "dialog under general settings. </p> <p>According to your current settings your delimiter is set to "
           "<b>%1</b> . This means your import file should have values separated by <b>%2</b> delimiter.</p> "
           "<p>According to your current settings, there should be <b>%3</b> columns in the CSV file. Please make "
           "sure your import file conforms to these rules, otherwise import operation will fail. </p>")
            .arg(delimiterName, delimiterName, QStringLiteral("32")),
        mainWindow, true, true);
    // The result is not looked at: however the help is closed, the file dialog follows.
    help.exec();

    QFileDialog dialog(this, tr("Open File"), appSettings()->value(QStringLiteral("RECENT_LOCATION")).toString(),
                       tr("Data Files (*.txt *.csv)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    // Stores the file's full path, not just its folder, and does so before the file is opened, so
    // the choice is remembered even when reading it fails.
    appSettings()->setValue(QStringLiteral("RECENT_LOCATION"), path);

    // ImportStockData leaves the file open, so one from an earlier import may still be open here.
    // QFile needs to be closed before it gets another name.
    dataFile.close();
    dataFile.setFileName(path);
    const bool regular = !QFileInfo(path).isDir();
    if (!regular || !dataFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // For a folder the condition above stops before open(), so errorString() would have
        // nothing to say about it and the reason is given here.
        const QString reason = regular ? dataFile.errorString() : tr("It is a folder.");
        QMessageBox::warning(mainWindow, tr("Import"),
                             tr("The file %1 could not be read.").arg(path) + QLatin1Char('\n') + reason,
                             QMessageBox::Ok);
        return;
    }

    // The timer has to be started before exec(), which blocks: it fires inside that event loop,
    // once the progress dialog is running. ImportStockData then ends the loop with done(0), and
    // only after that is busy deleted.
    QTimer::singleShot(10, this, &InventoryImporter::ImportStockData);
    delete busy;
    busy = new Progress(mainWindow, tr("Import operation started. Please wait...   "), false);
    busy->exec();
    delete busy;
    busy = nullptr;
}

// Expects dataFile open for reading. The progress dialog is closed on each path before a message
// box appears, so the two are not on screen together.
void InventoryImporter::ImportStockData()
{
    MainWindow* mainWindow = CAppContext::instance()->mainWindow;
    // done(0) only asks the waiting exec() to end. That call returns after this slot has, so busy
    // stays valid down to the end of the slot and is deleted by on_pushImport_clicked.
    const auto closeBusy = [this] {
        if (busy) {
            busy->done(0);
        }
    };

    const QString folder = QFileInfo(dataFile.fileName()).absolutePath() + QLatin1Char('/');
    const QString logPath = folder + QStringLiteral("import_log_") +
                            importStartTime().toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss")) + QStringLiteral(".txt");
    QFile logFile(logPath);
    // Opened before the import touches the database, so that no line is stored without a log to
    // report on it.
    if (!logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        closeBusy();
        QMessageBox::warning(mainWindow, tr("Import/Update"),
                             tr("The import log %1 could not be created. Nothing was imported.").arg(logPath),
                             QMessageBox::Ok);
        return;
    }
    QTextStream log(&logFile);
    log.setCodec("UTF-8");
    QTextStream data(&dataFile);
    data.setCodec("UTF-8");

    InventoryImport import(*CDBManager::instance()->inventoryDatabase());
    // The import keeps the event loop busy, so each progress text is followed by a round of event
    // handling that lets the dialog repaint. User input is held back until later; otherwise a
    // click could start another action in the middle of the import.
    const InventoryImport::Outcome outcome = import.run(data, log, [this](const QString& text) {
        if (busy) {
            busy->setText(text);
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The stream has a buffer of its own. Flushing it before the close makes the log complete by
    // the time the user is offered to open it.
    log.flush();
    logFile.close();
    closeBusy();

    // Used for the success count alone: 12345 records read "12,345" in US English there, but
    // "12345" in the error summaries.
    const QLocale locale = CAppContext::instance()->locale ? *CAppContext::instance()->locale : QLocale();
    if (outcome.good) {
        QMessageBox::information(
            mainWindow, tr("Import/Update"),
            tr("Import/Update operation completed, and %1 records processed.").arg(locale.toString(outcome.records)),
            QMessageBox::Ok);
        return;
    }
    const QString summary =
        outcome.unsureFromLine != 0
            ? tr("%1 records processed. The connection to the server was lost while lines %2 to %3 were being stored: "
                 "whether they were stored could not be found out, and nothing after line %3 was stored. Check "
                 "those lines in the inventory before importing them again: importing them again may add a second "
                 "product for each of them without a product code. The import log file is %4.")
                  .arg(QString::number(outcome.records), QString::number(outcome.unsureFromLine),
                       QString::number(outcome.lostAtLine - 1), logPath)
        : outcome.lostAtLine != 0
            ? tr("%1 records processed. The connection to the server was lost during the import: nothing from line %2 "
                 "on was stored. Import the lines from line %2 on again once the server can be reached. "
                 "The import log file is %3.")
                  .arg(QString::number(outcome.records), QString::number(outcome.lostAtLine), logPath)
            : tr("%1 records processed. Some errors occurred during processing. Errors have been logged in a log file, "
                 "so please review the import log file %2.")
                  .arg(QString::number(outcome.records), logPath);
    const int answer =
        QMessageBox::question(mainWindow, tr("Import/Update"),
                              summary + QStringLiteral("\r\n\r\n") + tr("Do you want to open the log file now?"),
                              QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(logPath));
    }
}

void InventoryImporter::on_pushGenerateTemplate_clicked()
{
    MainWindow* mainWindow = CAppContext::instance()->mainWindow;
    const QString folder = CsvFile::chooseFolder(this);
    if (folder.isEmpty()) {
        return;
    }
    Progress progress(mainWindow, QString(), false);
    progress.show();
    // show() does not block, so events are handled once here to get the dialog painted before the
    // work starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    CsvFile::rememberFolder(folder);

    const QString path = folder + QStringLiteral("/import_template") + QStringLiteral(".csv");
    // Asked only when the file exists. Any answer but Yes, closing the question included, leaves
    // the old template as it was; the folder has been remembered by then.
    if (QFileInfo::exists(path) &&
        QMessageBox::question(this, tr("File overwrite"), tr("File already exists. Do you want to overwrite this?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        progress.close();
        return;
    }

    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write does not damage an existing template.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (written) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        stream << inventoryCsvHeader(true, CsvFile::delimiter()) << '\n';
        stream.flush();
        if (stream.status() != QTextStream::Ok) {
            // After cancelWriting(), commit() returns false, so a failed stream ends in the same
            // warning as a failed open or commit.
            file.cancelWriting();
        }
        written = file.commit();
    }
    if (!written) {
        progress.close();
        QMessageBox::warning(mainWindow, tr("Import Template"),
                             tr("The template could not be written to file %1.").arg(path) + QLatin1Char('\n') +
                                 file.errorString(),
                             QMessageBox::Ok);
        return;
    }
    QMessageBox::information(mainWindow, tr("Import Template"),
                             tr("Import template generated successfully and saved to file %1").arg(path),
                             QMessageBox::Ok);
    progress.close();
}

void InventoryImporter::on_pushHelp_clicked()
{
    // One arg() call fills every %1 in the text with the tax name.
    ErrorDialog help(
        QString(), tr("Import File Format"),
        tr("<p>This utility is for importing existing data in spread sheet in the <b>CSV</b> format, and updating "
           "products and inventory data.</p><p>Please enter the data in file according to your requirements and "
           "whatever is available. Only two fields are required, <b>category</b> and <b>product name</b>. If no "
           "product code is provided, a new product code will be assigned to product automatically, same is the case "
           "for stock code. If no stock code is provided a new code will be generated and assigned to stock. If the "
           "code is provided (both for product and stock), and the code already exists in the system, system will "
           "update the existing product and stock data.</p><p>For the sales and purchase prices two columns are "
           "provided. One column is for <b>including %1</b> prices and the other <b>with %1</b> prices. You do not "
           "need to fill both columns. Fill the column with prices either with %1 or without %1, whichever is "
           "available and suits your requirements and leave the other column empty.</p><p>For <b>service item</b> "
           "column, enter y, or n and same is the case for <b>print unit name</b> column if you want to print the "
           "unit name of the product on receipts.</p><p>System will fill other information with the default values. "
           "You can also generate a sample CSV file with some data and experiment with the import utility.</p>")
            .arg(taxName()),
        this, true, false);
    help.exec();
}

void InventoryImporter::on_pushSettings_clicked()
{
    // The settings dialog holds the server and security pages: module 13.
    if (!ModuleGate::allowed(13)) {
        return;
    }
    // The constructor disables this button when no runner is registered under this name, so the
    // name must stay the same in both places.
    DialogRegistry::instance().run(QStringLiteral("settings"), CAppContext::instance()->mainWindow, 0);
}
