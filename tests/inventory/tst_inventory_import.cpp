/*
 * Sends stock data out through the export dialog and back in through the import, then compares the
 * tables before and after. exportInto() produces the file, dump() and keep() turn the tables into
 * text and store it, and ImportFixture runs the import. In the number tests the columns are set to
 * zero in between, so a matching value can only have come from the file. The tests share one
 * database: the row germanNumbers() adds stays there and is counted by the tests after it.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ImportFixture.h"
#include "InventoryCsv.h"
#include "InventoryExportOptions.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "ui_InventoryExportOptions.h"

#include <QDir>
#include <QFile>
#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

// Export, edit and import again: only the edited values change.
class TestInventoryImport : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Serves export and import dialogs alike. Answers are queued before the call that opens the
    // dialog.
    ModalAnswerer answerer;

    // Purchase prices with tax, sale prices without: the stored values.
    QString exportInto(const QString& folder)
    {
        QDir().mkpath(folder);
        // Only the sale price is switched, since the purchase price goes out with tax by default.
        // Both then match what the tables store, so no tax is added or taken off and no rounding
        // can blur the comparison.
        answerer.answerWith([](QWidget* modal) {
            auto* options = qobject_cast<InventoryExportOptions*>(modal);
            options->ui->radioSaleWithoutTax->setChecked(true);
            options->ui->pushOk->click();
        });
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::Ok);
        exportInventory(tr("Inventory"), nullptr);
        answerer.waitUntilDone();
        const QStringList files = QDir(folder).entryList({"Inventory_data_export_*.csv"}, QDir::Files);
        // Needs a folder without earlier exports: with two matching files, or none, the result is
        // an empty string, which the callers check for.
        return files.size() == 1 ? folder + "/" + files.first() : QString();
    }

    static QStringList dump()
    {
        // Ordered by ID, so that line n of one dump and line n of another are the same row. The
        // columns of tbl_10 are listed one by one, and a change in a column outside the list does
        // not count as a difference.
        return ImportFixture::rows("SELECT * FROM tbl_3 ORDER BY ID") +
               ImportFixture::rows("SELECT ID, PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, EXPIRY_DATE, "
                                   "STORAGE_LOCATION, PURCHASE_PRICE, SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, "
                                   "DISCOUNT, REORDER_LEVEL, REORDER_QUANTITY, RECEIVED_DATE, WHOLE_SALE_PRICE "
                                   "FROM tbl_10 ORDER BY ID");
    }

    static void keep(const QString& name, const QStringList& lines)
    {
        // The dumps are written out so that a failed comparison can be looked into after the run.
        ImportFixture::writeFile(Artifacts::path(name), lines.join('\n').toUtf8() + '\n');
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(ImportFixture::setUp("inventory_import_db"));
        CAppContext::instance()->mainWindow = &mainWindow;
        // The two attribute values must exist before the UPDATE at the end looks up their IDs. An
        // empty subquery would set NULL, and the attributes would not be tested.
        QVERIFY(ImportFixture::exec("INSERT INTO tbl_2_1 (NAME) VALUES ('Red')"));
        QVERIFY(ImportFixture::exec("INSERT INTO tbl_2_4 (NAME) VALUES ('Soft')"));
        const char* categories[] = {"Drinks", "Food", "Tools"};
        // The remainders spread the cases over the rows: a vendor on rows 4, 8 and 12, an expiry
        // date on 5 and 10, no location on every third row. Empty and filled fields thus both make
        // the trip.
        for (int i = 1; i <= 12; ++i) {
            ImportFixture::Row row;
            row.category = categories[i % 3];
            row.name = QStringLiteral("Item %1").arg(i);
            // Integer division puts neighbours together: rows 1 and 2 give P1, rows 3 and 4 give
            // P2, rows 11 and 12 give P6.
            row.productCode = QStringLiteral("P%1").arg((i + 1) / 2); // two stock rows per product
            row.stockCode = QStringLiteral("S%1").arg(i);
            // 7.3, like the discount 10.1 below, has no exact binary form, so it shows whether
            // writing and reading the text gives back the same number.
            row.taxRate = i % 2 ? 7.3 : 0;
            row.purchasePrice = 10 + i;
            row.salePrice = 1234.5 + i;
            row.quantity = i;
            row.discount = i == 3 ? 10.1 : 0;
            row.vendor = i % 4 ? "NONE" : "Acme";
            row.expiry = i % 5 ? QString() : "2026-03-15";
            row.location = i % 3 ? "SHELF" : QString();
            // One description with commas and quotes, so the importer has to undo the quoting of
            // the exporter.
            row.description = i == 6 ? "big, heavy \"box\"" : QString();
            QVERIFY(ImportFixture::addRow(row));
        }
        // Attributes travel by name.
        QVERIFY(ImportFixture::exec("UPDATE tbl_3 SET ATTRIB_1_ID = (SELECT ID FROM tbl_2_1 WHERE NAME = 'Red'), "
                                    "SUB_CAT_ID = (SELECT ID FROM tbl_2_4 WHERE NAME = 'Soft') WHERE PRODUCT_CODE = 'P2'"));
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        // Closed before the file is put among the artifacts, so that no connection of this test is
        // still open on it.
        PosFixture::closeDatabases();
        Artifacts::keep(PosFixture::inventoryPath(), "inventory.corvalodb");
    }

    void roundTrip()
    {
        const QStringList before = dump();
        keep("dump_before.txt", before);
        const QString exported = exportInto(Artifacts::path("export"));
        QVERIFY(!exported.isEmpty());

        // Two quantities change in the file.
        QList<QByteArray> lines = ImportFixture::readFile(exported).split('\n');
        int changed = 0;
        for (QByteArray& line : lines) {
            // The commas on both sides make the whole field match, so a longer code that merely
            // begins with S4 or S9 would not be hit.
            for (const char* code : {",S4,", ",S9,"}) {
                if (line.contains(code)) {
                    QList<QByteArray> fields = line.split(',');
                    // The description of row 6 holds commas: S4 and S9 have none.
                    QCOMPARE(fields.size(), 32);
                    // Index 24 is column 25, the quantity. The rest of the line is joined again
                    // byte for byte.
                    fields[24] = "99";
                    line = fields.join(',');
                    ++changed;
                }
            }
        }
        // One hit per code. Without this check an edit that matched nothing would make the import
        // look harmless.
        QCOMPARE(changed, 2);
        const QString data = ImportFixture::writeFile(Artifacts::path("inventory_edited.csv"), lines.join('\n'));

        ImportFixture::importThroughDialog(answerer, data);
        // All 12 lines are processed, including the 10 that hold no change.
        QCOMPARE(answerer.last().text, QStringLiteral("Import/Update operation completed, and 12 records processed."));
        const QStringList logs = QDir(Artifacts::artifactsDir()).entryList({"import_log_*.txt"}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        // Refused lines are written to the log, so a size of 0 means that none was.
        QCOMPARE(QFileInfo(Artifacts::path(logs.first())).size(), 0);

        const QStringList after = dump();
        keep("dump_after.txt", after);
        // An update must not add or remove rows. Equal sizes also keep the index valid for both
        // lists in the loop below.
        QCOMPARE(after.size(), before.size());
        QStringList differences;
        for (int i = 0; i < before.size(); ++i) {
            if (before.at(i) != after.at(i)) {
                differences << before.at(i) + " -> " + after.at(i);
            }
        }
        // Each dump line is a whole row, so two differences mean two changed rows. The loop after
        // it shows that they are the edited ones, both at 99.
        QCOMPARE(differences.size(), 2);
        for (const QString& stock : {QStringLiteral("S4"), QStringLiteral("S9")}) {
            QCOMPARE(ImportFixture::value("SELECT QUANTITY FROM tbl_10 WHERE BAR_CODE = ?", {stock}), QStringLiteral("99"));
        }
    }

    // Under de_DE prices and rates carry a decimal comma and travel quoted;
    // the discount goes out with a point and comes back unchanged.
    void germanNumbers()
    {
        // Becomes the 13th stock row and is not removed, which is why the message below speaks of
        // 13 records.
        ImportFixture::Row row;
        row.category = "Drinks";
        row.name = "Saft";
        row.productCode = "DE";
        row.stockCode = "DE1";
        row.taxRate = 7.5;
        row.purchasePrice = 2.25;
        row.salePrice = 1234.5;
        row.discount = 1.125;
        QVERIFY(ImportFixture::addRow(row));
        // Set before the export and kept through the import, so the file is written and read under
        // the same locale.
        ImportFixture::setLocale(QLocale::German);
        const QString exported = exportInto(Artifacts::path("german"));
        QVERIFY(!exported.isEmpty());
        const QByteArray text = ImportFixture::readFile(exported);
        // The decimal comma would split the field in a comma-separated file, so the number is
        // quoted. There is no group separator either: 1234,500 and not 1.234,500.
        QVERIFY(text.contains("\"1234,500\""));
        QVERIFY(text.contains("\"7,5\""));
        QVERIFY(text.contains(",1.125,"));
        // Cleared so that the import has to restore both values. Otherwise the old ones would
        // still be there and the check would pass without it.
        QVERIFY(ImportFixture::exec("UPDATE tbl_10 SET DISCOUNT = 0, SALE_PRICE = 0 WHERE BAR_CODE = 'DE1'"));

        ImportFixture::importThroughDialog(answerer, exported);
        QCOMPARE(answerer.last().text, QStringLiteral("Import/Update operation completed, and 13 records processed."));
        QCOMPARE(ImportFixture::value("SELECT DISCOUNT, SALE_PRICE FROM tbl_10 WHERE BAR_CODE = 'DE1'"),
                 QStringLiteral("1.125|1234.5"));
        QCOMPARE(ImportFixture::value("SELECT TAX_RATE FROM tbl_3 WHERE PRODUCT_CODE = 'DE'"), QStringLiteral("7.5"));
        ImportFixture::setLocale(1);
    }

    // A file written on one terminal and read on another with the other
    // decimal mark gives back every price, cost and quantity.
    void acrossLocales_data()
    {
        QTest::addColumn<int>("exportLocale");
        QTest::addColumn<int>("importLocale");
        // These two rows change the decimal mark between writing and reading. The rows below keep
        // one locale and test its native digits instead.
        QTest::newRow("en_US to de_DE") << 1 << int(QLocale::German);
        QTest::newRow("de_DE to en_US") << int(QLocale::German) << 1;
        // Native digits and decimal signs: the shop's own export reads back.
        QTest::newRow("ar_EG to ar_EG") << int(QLocale::Arabic) << int(QLocale::Arabic);
        QTest::newRow("fa_IR to fa_IR") << int(QLocale::Persian) << int(QLocale::Persian);
        QTest::newRow("bn_BD to bn_BD") << int(QLocale::Bengali) << int(QLocale::Bengali);
        QTest::newRow("mr_IN to mr_IN") << int(QLocale::Marathi) << int(QLocale::Marathi);
    }

    void acrossLocales()
    {
        QFETCH(int, exportLocale);
        QFETCH(int, importLocale);
        const QString values = QStringLiteral(
            "SELECT i.BAR_CODE, p.TAX_RATE, i.PURCHASE_PRICE, i.SALE_PRICE, i.QUANTITY, i.DISCOUNT "
            "FROM tbl_10 i JOIN tbl_3 p ON p.ID = i.PRODUCT_ID ORDER BY i.BAR_CODE");
        const QStringList before = ImportFixture::rows(values);
        // At least 12 and not exactly 13, so the test also holds when it runs alone, without the
        // row from germanNumbers().
        QVERIFY(before.size() >= 12);
        ImportFixture::setLocale(exportLocale);
        // The row's tag becomes part of the folder name, as in locale_en_US_to_de_DE. Each data
        // row gets a folder of its own, which exportInto() needs to find exactly one file.
        const QString exported = exportInto(Artifacts::path(QStringLiteral("locale_%1").arg(QTest::currentDataTag())
                                                                .replace(' ', '_')));
        QVERIFY(!exported.isEmpty());
        // Every value compared at the end is zeroed first, the tax rate included, so whatever
        // matches was read from the file.
        QVERIFY(
            ImportFixture::exec("UPDATE tbl_10 SET PURCHASE_PRICE = 0, SALE_PRICE = 0, QUANTITY = 0, DISCOUNT = 0"));
        QVERIFY(ImportFixture::exec("UPDATE tbl_3 SET TAX_RATE = 0"));

        // Changed only after the file is complete: from here on it is a file from elsewhere.
        ImportFixture::setLocale(importLocale);
        ImportFixture::importThroughDialog(answerer, exported);
        // Reset before the checks, so that a failed one does not pass the locale on to the next
        // row.
        ImportFixture::setLocale(1);
        // The count in the message is written in the digits of the importing locale, so the
        // expected text is built with the same locale: 13 in Arabic digits for ar_EG.
        QCOMPARE(answerer.last().text, QStringLiteral("Import/Update operation completed, and %1 records processed.")
                                           .arg(CAppContext::localeForIndex(importLocale).toString(before.size())));
        QCOMPARE(ImportFixture::rows(values), before);
    }
    // The mixed file of new, updated, repeated and refused lines gives the
    // rows and the log it gives on a server (tst_import_mysql).
    void mixedLines()
    {
        // Saved as a QVariant and written back after the import. The format has to be loaded again
        // after each change, because the context works with the one it loaded last.
        const QVariant dateFormat = appSettings()->value("DATE_FORMAT");
        PosFixture::setSetting("DATE_FORMAT", "DD/MM/YYYY");
        CAppContext::instance()->loadDateFormat();
        QVERIFY(ImportFixture::resetMixed());
        const QString path = ImportFixture::writeFile(Artifacts::path("mixed.csv"), ImportFixture::mixedFile(0));
        int records = 0;
        // Starts as true, the opposite of what is expected, so the final check shows that the
        // import cleared it.
        bool good = true;
        const QString log = ImportFixture::runImport(path, Artifacts::path("mixed_log.txt"), &records, &good);
        PosFixture::setSetting("DATE_FORMAT", dateFormat);
        CAppContext::instance()->loadDateFormat();
        QCOMPARE(log, ImportFixture::mixedLog());
        // Counts the lines that were carried out. Refused lines do not stop the import, but they
        // are logged and turn the overall result to false.
        QCOMPARE(records, 7);
        QVERIFY(!good);
        QCOMPARE(ImportFixture::mixedRows().join('\n'), ImportFixture::mixedExpected(false).join('\n'));
    }
};

CORVALO_TEST_MAIN(TestInventoryImport)
#include "tst_inventory_import.moc"
