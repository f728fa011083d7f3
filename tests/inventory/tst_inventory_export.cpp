/*
 * Runs exportInventory() with its dialogs answered by a ModalAnswerer and reads the CSV it leaves
 * behind. exportInto() queues the answers, starts the export and lists the files; dataLines() cuts
 * a file into its rows. Three rows added at the start cover tax, quoting, UTF-8 and three-decimal
 * values, and no test changes them. Settings or tables altered by a test are restored within it,
 * because later tests expect comma-separated output and an intact database.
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
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextCodec>
#include <QByteArray>
#include <QDialog>
#include <QFileInfo>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>
#include <QSettings>

// The inventory export: format, options, file name and failures.
class TestInventoryExport : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // One instance for the class, so records() reaches back over earlier tests while last() is the
    // newest dialog.
    ModalAnswerer answerer;

    // Runs the export into `folder` with the price options; returns the files made there.
    QStringList exportInto(const QString& folder, bool purchaseWithTax, bool saleWithTax, bool expectSuccess = true)
    {
        QDir().mkpath(folder);
        // Answers are used in the order of queuing, which has to match the order of the dialogs:
        // options, folder, result message.
        answerer.answerWith([purchaseWithTax, saleWithTax](QWidget* modal) {
            auto* options = qobject_cast<InventoryExportOptions*>(modal);
            QVERIFY(options);
            // Prices with tax are what the dialog gives when left alone, as
            // blanksAndBracketsInName() shows, so only the two "without tax" buttons need to be
            // set. For a true option this call changes nothing.
            options->ui->radioPurchaseWithoutTax->setChecked(!purchaseWithTax);
            options->ui->radioSaleWithoutTax->setChecked(!saleWithTax);
            options->ui->pushOk->click();
        });
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::Ok);
        exportInventory(tr("Inventory"), nullptr);
        answerer.waitUntilDone();
        const QString last = answerer.last().text;
        // The file name holds the time of the export, so only the part up to the folder is
        // compared. Callers that expect a failure switch the check off and read the message
        // themselves.
        if (expectSuccess && !last.startsWith("Data exported successfully to file " + folder)) {
            return {"<no success: " + last + ">"};
        }
        return QDir(folder).entryList({"*.csv"}, QDir::Files);
    }

    static QList<QByteArray> dataLines(const QString& path)
    {
        // Splits at every line feed, so it suits only rows without line breaks inside a field, as
        // here. split() returns at least one element even for empty input, which keeps
        // removeFirst() valid.
        QList<QByteArray> lines = ImportFixture::readFile(path).split('\n');
        lines.removeFirst();
        // The line feed at the end of the file yields an empty last element.
        lines.removeAll(QByteArray());
        return lines;
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(ImportFixture::setUp("inventory_export_db"));
        CAppContext::instance()->mainWindow = &mainWindow;
        ImportFixture::Row cola;
        cola.category = "Drinks";
        cola.name = "Cola";
        cola.productCode = "C1";
        cola.stockCode = "CS1";
        cola.taxRate = 10;
        // The purchase price is stored with tax and the sale price without. At a rate of 10 both
        // are 100 without tax and 110 with it, which makes the four price columns easy to tell
        // apart.
        cola.purchasePrice = 110;
        cola.salePrice = 100;
        cola.quantity = 7;
        cola.expiry = "2021-03-15";
        QVERIFY(ImportFixture::addRow(cola));
        ImportFixture::Row comma;
        comma.category = "Food";
        // The comma in the name and the quotes in the description force quoting in a
        // comma-separated file.
        comma.name = "a, b";
        comma.productCode = "AB";
        comma.stockCode = "ABS";
        comma.salePrice = 1234.5;
        comma.description = "say \"hi\"";
        comma.showOnPos = 2;
        QVERIFY(ImportFixture::addRow(comma));
        ImportFixture::Row umlaut;
        umlaut.category = "Food";
        umlaut.name = "Müsli";
        umlaut.productCode = "MU";
        umlaut.stockCode = "MUS";
        // Three decimals, to show that the discount is not cut to two.
        umlaut.discount = 1.125;
        QVERIFY(ImportFixture::addRow(umlaut));
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase() { answerer.writeTranscript(); }

    void defaultExport()
    {
        const QString folder = Artifacts::artifactsDir();
        const QStringList files = exportInto(folder, true, true);
        QCOMPARE(files.size(), 1);
        QVERIFY(QRegularExpression("^Inventory_data_export_\\d{6}_\\d\\d_\\d\\d_\\d\\d\\.csv$").match(files.first()).hasMatch());
        // The chosen folder is remembered as an absolute path for the next dialog.
        QCOMPARE(appSettings()->value("RECENT_LOCATION").toString(), QFileInfo(folder).absoluteFilePath());
        const QString path = folder + "/" + files.first();
        const QByteArray text = ImportFixture::readFile(path);

        const QByteArray header = text.left(text.indexOf('\n'));
        QVERIFY(header.startsWith("category (required), product name(required), product code, "));
        QVERIFY(header.endsWith(", stock received date, last modification time "));
        // 31 commas separate 32 columns. The labels themselves must hold none, or the count would
        // be higher.
        QCOMPARE(header.count(','), 31);
        QVERIFY(!text.contains('\r'));
        QTextCodec::ConverterState state;
        QTextCodec::codecForName("UTF-8")->toUnicode(text.constData(), text.size(), &state);
        // Counts the bytes that did not decode as UTF-8, so text written in another encoding is
        // caught even where the umlaut is not.
        QCOMPARE(state.invalidChars, 0);
        QVERIFY(text.contains("Müsli"));

        const QList<QByteArray> lines = dataLines(path);
        QCOMPARE(lines.size(), 3);
        // Ordered by category: Drinks first.
        QVERIFY(lines.at(0).startsWith("Drinks,Cola,C1,"));
        // A plain split is enough here because no field of this row is quoted.
        const QList<QByteArray> cola = lines.at(0).split(',');
        QCOMPARE(cola.size(), 32);
        // Purchase without and with tax, then sale without and with tax. Only the chosen one of
        // each pair is filled, the other stays empty: the sale price is 100 * 1.10 = 110.000.
        QCOMPARE(cola.mid(20, 4), (QList<QByteArray>{"", "110.000", "", "110.000"}));
        QCOMPARE(cola.at(10), QByteArray("10"));
        QCOMPARE(cola.at(18), QByteArray("2021/03/15"));
        QCOMPARE(cola.at(24), QByteArray("7"));
        QCOMPARE(cola.at(30), QByteArray("2024/02/03"));
        QCOMPARE(cola.at(31), QByteArray("2024-01-02 10:20:30"));
        // Found exactly once with its quotes, so the name was neither split nor written twice.
        QCOMPARE(text.count("\"a, b\""), 1);
        // Quotes inside a field are doubled and the field is quoted as a whole.
        QVERIFY(text.contains("\"say \"\"hi\"\"\""));
        QVERIFY(text.contains(",1234.500,"));
        QVERIFY(text.contains(",1.125,"));
        // SHOW_ON_POS 2 is "n".
        QVERIFY(lines.at(1).contains(",n,2024/02/03,") || lines.at(2).contains(",n,2024/02/03,"));
    }

    void withoutTaxAndTabs()
    {
        const QString folder = Artifacts::path("without_tax");
        const QStringList files = exportInto(folder, false, false);
        QCOMPARE(files.size(), 1);
        const QList<QByteArray> cola = dataLines(folder + "/" + files.first()).at(0).split(',');
        // The other column of each pair is filled now. The stored purchase price loses its tax,
        // 110 / 1.10 = 100.000, and the sale price goes out as stored.
        QCOMPARE(cola.mid(20, 4), (QList<QByteArray>{"100.000", "", "100.000", ""}));

        // Value 2 separates the fields with tabs and 0 with commas.
        PosFixture::setSetting("delimiter", 2);
        // A column label taken from the settings, with a comma in it. The header check below finds
        // no comma at all, so the label must not carry it into the file.
        PosFixture::setSetting("product_sub_category", "Kind, sort");
        const QString tabs = Artifacts::path("tab");
        const QStringList tabFiles = exportInto(tabs, true, true);
        QCOMPARE(tabFiles.size(), 1);
        Artifacts::keep(tabs + "/" + tabFiles.first(), "tab_export.csv");
        const QByteArray text = ImportFixture::readFile(tabs + "/" + tabFiles.first());
        const QByteArray header = text.left(text.indexOf('\n'));
        // The blank before the label is part of the header text, so it stays when the separator
        // changes.
        QCOMPARE(header.split('\t').at(1), QByteArray(" product name(required)"));
        QVERIFY(!header.contains(','));
        // A name with a comma needs no quotes between tabs.
        QVERIFY(text.contains("\ta, b\t") || text.contains("\na, b\t") || text.contains("Food\ta, b"));
        // Later tests split at commas and need the separator back.
        PosFixture::setSetting("delimiter", 0);
        appSettings()->remove("product_sub_category");
    }

    void failures()
    {
        // A folder that turns into a regular file once chosen.
        const QString blocked = Artifacts::path("blocked");
        QDir().mkpath(blocked);
        // The options dialog is accepted as it opens.
        answerer.answerWith([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
        answerer.answerWith([blocked](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            dialog->setDirectory(blocked);
            if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                edit->setText(blocked);
            }
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
            // Only after the dialog has accepted the folder. With a regular file in its place no
            // file can be created below that path, so the export fails on opening, not on
            // choosing.
            QDir(blocked).removeRecursively();
            ImportFixture::writeFile(blocked, "a regular file\n");
        });
        answerer.answerMessageBox(QMessageBox::Ok);
        exportInventory(tr("Inventory"), nullptr);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Export"));
        QVERIFY2(answerer.last().text.startsWith("Data could not be exported to file " + blocked + "/Inventory_data_export_"),
                 qPrintable(answerer.last().text));

        // A query that cannot run leaves no file.
        const QString folder = Artifacts::path("no_vendors");
        // The export reads the vendors from tbl_4, so its query fails once the table has another
        // name.
        QVERIFY(ImportFixture::exec("ALTER TABLE tbl_4 RENAME TO tbl_4_gone"));
        const QStringList files = exportInto(folder, true, true, false);
        // Renamed back before the checks, so a failed check cannot leave the database without its
        // vendors.
        QVERIFY(ImportFixture::exec("ALTER TABLE tbl_4_gone RENAME TO tbl_4"));
        QVERIFY2(answerer.last().text.startsWith("Data could not be exported to file " + folder + "/Inventory_data_export_"),
                 qPrintable(answerer.last().text));
        QVERIFY(files.isEmpty());
        // Looks through all records and not just the last, since a success message could have come
        // before the failure.
        for (const ModalRecord& record : answerer.records()) {
            QVERIFY(!(record.text.startsWith("Data exported successfully") && record.text.contains("no_vendors")));
        }
    }

    void blanksAndBracketsInName()
    {
        const QString folder = Artifacts::path("named");
        QDir().mkpath(folder);
        // Closing the options window does not cancel the export: the folder and the result message
        // still follow.
        answerer.answerWith([](QWidget* modal) { static_cast<QDialog*>(modal)->close(); });
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::Ok);
        exportInventory("Inventory (all) list", nullptr);
        QVERIFY(answerer.waitUntilDone());
        const QStringList files = QDir(folder).entryList({"*.csv"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        // Each blank and bracket turns into one underscore, so " (" and ") " give two each.
        QVERIFY(files.first().startsWith("Inventory__all__list_data_export_"));
        // Closed by its window button: both prices with tax.
        QCOMPARE(dataLines(folder + "/" + files.first()).at(0).split(',').mid(20, 4),
                 (QList<QByteArray>{"", "110.000", "", "110.000"}));
    }
};

CORVALO_TEST_MAIN(TestInventoryExport)
#include "tst_inventory_export.moc"
