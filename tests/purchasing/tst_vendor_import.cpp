#include "Artifacts.h"
#include "CAppContext.h"
#include "ManageVendors.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "PurchaseFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QObject>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

// The vendor import through the dialog: an existing id updated, new vendors
// under ids from the database, a quoted name kept whole, the system vendor
// untouched, and the skipped lines named; an export imported again changes
// nothing.
class TestVendorImport : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    RecordingMainWindow window;

    void runImport(ManageVendors& dialog, const QString& path)
    {
        answerer.leaveAlone("Progress");
        answerer.answerFileDialog(path);
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.findChild<QPushButton*>("pushImport")->click();
        QVERIFY(answerer.waitUntilDone(20000));
    }

    static QString dumpTable(const QString& fileName)
    {
        const QString file = PosFixture::inventoryPath();
        QString text;
        const QString sqlite = QStandardPaths::findExecutable("sqlite3");
        if (!sqlite.isEmpty() && QFileInfo::exists(file)) {
            QProcess process;
            process.start(sqlite, {file, ".dump tbl_4"});
            process.waitForFinished(20000);
            text = QString::fromUtf8(process.readAllStandardOutput());
        } else {
            text = PurchaseFixture::rows("SELECT * FROM tbl_4 ORDER BY ID").join('\n');
        }
        QFile out(Artifacts::path(fileName));
        if (out.open(QIODevice::WriteOnly)) {
            out.write(text.toUtf8());
        }
        return text;
    }

private slots:
    void import()
    {
        PurchaseFixture::clearArtifacts();
        QVERIFY(PurchaseFixture::setUp(&window, QStringLiteral("vendor_import")));
        const qlonglong top = PurchaseFixture::value("SELECT MAX(ID) FROM tbl_4").toLongLong();
        ManageVendors dialog(&window);
        dialog.show();
        runImport(dialog, QStringLiteral(PURCHASE_TEST_DATA "/vendors_import.csv"));

        const QStringList rows = PurchaseFixture::rows("SELECT ID, NAME, ADDRESS FROM tbl_4 ORDER BY ID");
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(0), QStringLiteral("1|NONE|"));
        QCOMPARE(rows.at(1), QStringLiteral("7|Acme Updated|North Road 9"));
        QCOMPARE(rows.at(2), QStringLiteral("8|Acme Supplies|South Road 2"));
        QCOMPARE(rows.at(3), QStringLiteral("%1|New Empty Id|Addr").arg(top + 1));
        QCOMPARE(rows.at(4), QStringLiteral("%1|Smith, Jones & Co|Lane 1, Town").arg(top + 2));
        QCOMPARE(PurchaseFixture::value("SELECT COUNT(*) FROM tbl_5").toInt(), 0);

        const ModalRecord done = answerer.last();
        QCOMPARE(done.title, QStringLiteral("Import/Update"));
        QCOMPARE(done.text, QStringLiteral("Import/Update operation completed.\nAdded: 2, updated: 1, skipped: 3.\n"
                                           "Skipped lines: 3, 4, 5."));
        QCOMPARE(dialog.findChild<QAbstractItemView*>("tableView")->model()->rowCount(), 5);
        QCOMPARE(CAppContext::instance()->settings->value("RECENT_LOCATION").toString(),
                 QStringLiteral(PURCHASE_TEST_DATA "/vendors_import.csv"));

        // What the export writes, the import reads back unchanged.
        const QString folder = Artifacts::path("export");
        QDir().mkpath(folder);
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.findChild<QPushButton*>("pushExport")->click();
        QVERIFY(answerer.waitUntilDone());
        const QStringList exported = QDir(folder).entryList({"Vendors_data_export_*.csv"}, QDir::Files);
        QCOMPARE(exported.size(), 1);
        Artifacts::keep(folder + '/' + exported.first(), exported.first());
        const QString before = dumpTable("before.sql");
        runImport(dialog, folder + '/' + exported.first());
        QVERIFY2(answerer.last().text.contains("Added: 0, updated: 4, skipped: 1."), qPrintable(answerer.last().text));
        QCOMPARE(dumpTable("after.sql"), before);

        answerer.writeTranscript();
        PurchaseFixture::keepInventory();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }
};

CORVALO_TEST_MAIN(TestVendorImport)
#include "tst_vendor_import.moc"
