/*
 * Takes vendor CSV data through the import in two ways, by pressing the dialog's buttons and by
 * calling VendorImport directly on a text stream, and compares table rows, report text and skipped
 * line numbers with fixed expectations. The dialog test is one chain: import a file, export the
 * result, then import that export, with a table dump before and after the last step. Answers to
 * the modal dialogs are queued before the click that opens them. Each test starts with its own
 * setUp call.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ManageVendors.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "PurchaseFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "VendorImport.h"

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
#include <QTextStream>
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

    // The file choice and the OK for the report are queued first, in the order the dialogs appear,
    // because the click itself brings them up. Afterwards answerer.last() holds the report, which
    // the caller reads.
    void runImport(ManageVendors& dialog, const QString& path)
    {
        answerer.leaveAlone("Progress");
        answerer.answerFileDialog(path);
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.findChild<QPushButton*>("pushImport")->click();
        QVERIFY(answerer.waitUntilDone(20000));
    }

    // Returns the vendor table as text and writes a copy to the artifacts. With the sqlite3 tool
    // and an inventory file present this is a dump with the table definition, otherwise the rows
    // sorted by ID, so two calls can be compared as plain strings.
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
        // Read before the import, because the new vendors are expected directly above it. The
        // table starts with 1, 7 and 8, so top is 8 and the two added vendors get 9 and 10.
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
        // The import writes vendors only; no ledger row comes with them.
        QCOMPARE(PurchaseFixture::value("SELECT COUNT(*) FROM tbl_5").toInt(), 0);

        const ModalRecord done = answerer.last();
        QCOMPARE(done.title, QStringLiteral("Import/Update"));
        QCOMPARE(done.text, QStringLiteral("Import/Update operation completed.\nAdded: 2, updated: 1, skipped: 3.\n"
                                           "Skipped lines: 3, 4, 5."));
        // The dialog is still open, so its list must have been read again after the import.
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
        // Exactly one file must match, since its generated name is taken from the listing below.
        QCOMPARE(exported.size(), 1);
        Artifacts::keep(folder + '/' + exported.first(), exported.first());
        const QString before = dumpTable("before.sql");
        runImport(dialog, folder + '/' + exported.first());
        // Four updates and one skip account for the five vendors in the table, and nothing is
        // added, so the exported IDs were recognised.
        QVERIFY2(answerer.last().text.contains("Added: 0, updated: 4, skipped: 1."), qPrintable(answerer.last().text));
        QCOMPARE(dumpTable("after.sql"), before);

        answerer.writeTranscript();
        PurchaseFixture::keepInventory();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    // Lines are the file's (a record over two lines goes by its first), and
    // a text longer than its column refuses its line, named in the report.
    void lengthsAndLines()
    {
        QVERIFY(PurchaseFixture::setUp(&window, QStringLiteral("vendor_lengths")));
        // Padding gives texts of exactly the permitted length, 50 and 200 characters; one more
        // character makes the refused ones.
        const QString name50 = QStringLiteral("Fifty").leftJustified(50, QLatin1Char('f'));
        const QString email200 = QStringLiteral("e@").leftJustified(200, QLatin1Char('e'));
        QString text = QStringLiteral("Vendor ID,Name,Address,Email,Contact Number\n");
        text += QStringLiteral("600,Two Lines,\"Line one\nLine two\",m@example.org,1\n");
        text += QStringLiteral("601,%1,Addr,e@example.org,1\n").arg(name50 + QLatin1Char('X'));
        text += QStringLiteral("602,%1,Addr,%2,1\n").arg(name50, email200);
        text += QStringLiteral("603,Long Email,Addr,%1,1\n").arg(email200 + QLatin1Char('e'));
        text += QStringLiteral("604,Four Fields,Addr,x@x.test\n");
        QTextStream stream(&text);
        const VendorImport::Summary summary = VendorImport::run(stream);
        QCOMPARE(summary.skippedLines, (QList<int>{3, 5, 6}));
        QCOMPARE(summary.refusals, (QStringList{QStringLiteral("Line 3: Name is longer than 50 characters."),
                                                QStringLiteral("Line 5: Email is longer than 200 characters.")}));
        QVERIFY(VendorImport::report(summary).endsWith(QStringLiteral("Skipped lines: 3, 5, 6.\n"
                                                                      "Line 3: Name is longer than 50 characters.\n"
                                                                      "Line 5: Email is longer than 200 characters.")));
        // Texts exactly at the limit are stored uncut, and the line break inside the quoted
        // address survives.
        QCOMPARE(PurchaseFixture::rows("SELECT NAME, ADDRESS, EMAIL FROM tbl_4 WHERE NAME IN ('Two Lines', ?) ORDER BY ID",
                                       {name50}),
                 (QStringList{QStringLiteral("Two Lines|Line one\nLine two|m@example.org"),
                              QStringLiteral("%1|Addr|%2").arg(name50, email200)}));
    }
};

CORVALO_TEST_MAIN(TestVendorImport)
#include "tst_vendor_import.moc"
