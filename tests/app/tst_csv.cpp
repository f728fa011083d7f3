/*
 * Checks the CSV export of table views, both the text written to a stream and the whole export
 * with its dialogs and its file. The sample table differs on purpose between raw values, display
 * texts, row order and column order, so the expected text shows which of them ends up in the file.
 * Export tests queue their answers in a ModalAnswerer before the call, which opens modal dialogs,
 * and then examine the recorded dialogs and the folder. Delimiter and locale are shared settings
 * that cleanup() resets after each test.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SettingsFile.h"
#include "SortingProxyModel.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMessageBox>
#include <QModelIndex>
#include <QObject>
#include <QSet>
#include <QStandardItem>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

namespace {

QSettings* store()
{
    return CAppContext::instance()->settings;
}

// The index is stored first because reloadLocale() reads it from the settings.
void useLocale(int index)
{
    store()->setValue("locale_lang_index", index);
    CAppContext::instance()->reloadLocale();
}

// Like the screens' query models: amounts are stored raw and shown with two
// decimals and group separators in the application locale.
class AmountsModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;

    // Only the display role of Price and Cost is formatted; the edit role keeps the number. For
    // 5.125 the display text has two decimals while the CSV is expected to hold 5.125, so an
    // export of the bare display text would be noticed.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant value = QStandardItemModel::data(index, role);
        if (role == Qt::DisplayRole && (index.column() == 2 || index.column() == 4)) {
            return CAppContext::instance()->locale->toString(value.toDouble(), 'f', 2);
        }
        return value;
    }
};

// A products table as a screen builds it: a data model with formatted
// display texts and raw edit values, a sorting proxy sorted on the raw values
// (Code descending) and one hidden column.
struct ProductsTable
{
    // Members are destroyed in reverse order, so the view goes first, then the proxy, then the
    // model they both rely on.
    AmountsModel model{0, 5};
    SortingProxyModel proxy;
    QTableView view;

    // Without the proxy the view shows the rows as they were added, with codes 1, 3, 2; with it
    // they appear as 3, 2, 1.
    explicit ProductsTable(bool withProxy = true)
    {
        model.setHorizontalHeaderLabels({"Code", "Name", "Price", "Note", "Cost"});
        addRow(1, "Salt, fine", 0.99, "ok", 0.5);
        // The note has outer blanks and a line break, expected in the file as "two lines"; the
        // accented name exercises the UTF-8 encoding.
        addRow(3, "Café", 1234.5, "  two\nlines ", 700);
        // The name holds a semicolon and quotation marks, so it needs quoting under every
        // delimiter. The empty note is expected as a single blank.
        addRow(2, "Oil; \"Extra\" virgin", 5.125, "", 3);
        if (withProxy) {
            proxy.setSourceModel(&model);
            // Sorting by the edit role compares the numbers themselves, not their formatted texts.
            proxy.setSortRole(Qt::EditRole);
            proxy.sort(0, Qt::DescendingOrder);
            view.setModel(&proxy);
        } else {
            view.setModel(&model);
        }
        view.setColumnHidden(4, true);
        // A column dragged elsewhere keeps its model position in the file.
        view.horizontalHeader()->moveSection(1, 3);
    }

    void addRow(int code, const QString& name, double price, const QString& note, double cost)
    {
        auto* codeItem = new QStandardItem;
        // Set through the edit role so that the item holds a number; the text constructor of
        // QStandardItem would store a string.
        codeItem->setData(code, Qt::EditRole);
        auto* priceItem = new QStandardItem;
        priceItem->setData(price, Qt::EditRole);
        auto* costItem = new QStandardItem;
        costItem->setData(cost, Qt::EditRole);
        // The model takes ownership of the items, so nothing here has to delete them.
        model.appendRow({codeItem, new QStandardItem(name), priceItem, new QStandardItem(note), costItem});
    }
};

QString writeToText(QTableView& view)
{
    QString text;
    QTextStream stream(&text);
    CAppContext::instance()->writeModelAsCsv(&stream, &view);
    stream.flush();
    return text;
}

// Returns the paths of all files at any depth, including hidden ones, so that a stray temporary
// file is noticed too. Directories are not listed.
QSet<QString> filesUnder(const QString& root)
{
    QSet<QString> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.insert(it.next());
    }
    return files;
}

QString exportFolder(const QString& name)
{
    const QString folder = TestEnvironment::root() + "/" + name;
    QDir().mkpath(folder);
    return folder;
}

// Matches a stamp such as 240307_14_05_09.csv. It has no anchors of its own; the tests add ^ and $
// around the whole name.
const QString STAMP_PATTERN = QStringLiteral("\\d{6}_\\d{2}_\\d{2}_\\d{2}\\.csv");

}

class TestCsv : public QObject
{
    Q_OBJECT

private:
    // Owned here; the context only gets a plain pointer to it.
    std::unique_ptr<RecordingMainWindow> mainWindow;

private slots:
    void initTestCase()
    {
        mainWindow = std::make_unique<RecordingMainWindow>();
        CAppContext::instance()->mainWindow = mainWindow.get();
        store()->setValue("delimiter", 0);
        useLocale(1);
    }

    void cleanupTestCase()
    {
        // The pointer is cleared before the window is destroyed, so the context never holds the
        // address of a deleted window.
        CAppContext::instance()->mainWindow = nullptr;
        mainWindow.reset();
        store()->sync();
    }

    // Runs after every test function and data row, so a semicolon or German row does not affect
    // the next one.
    void cleanup()
    {
        store()->setValue("delimiter", 0);
        useLocale(1);
    }

    // Delimiter 0 is a comma, 1 a semicolon and 2 a tab. The rows share the same data, so their
    // differences come only from the delimiter, the locale and the proxy.
    void cells_data()
    {
        QTest::addColumn<int>("delimiter");
        QTest::addColumn<int>("localeIndex");
        QTest::addColumn<bool>("withProxy");
        QTest::addColumn<QString>("expected");

        // Codes descend as in the proxy, the hidden Cost is missing, and Name stays second
        // although its header section was moved. Inner quotation marks are doubled, and 1234.5
        // becomes 1234.50 without a group separator.
        QTest::newRow("comma, English/US")
            << 0 << 1 << true
            << "Code,Name,Price,Note\n"
               "3,Café,1234.50,two lines\n"
               "2,\"Oil; \"\"Extra\"\" virgin\",5.125, \n"
               "1,\"Salt, fine\",0.99,ok\n";
        // A cell is quoted only when its content calls for it: "Salt, fine" needs no quotes now
        // that the comma is not the delimiter.
        QTest::newRow("semicolon")
            << 1 << 1 << true
            << "Code;Name;Price;Note\n"
               "3;Café;1234.50;two lines\n"
               "2;\"Oil; \"\"Extra\"\" virgin\";5.125; \n"
               "1;Salt, fine;0.99;ok\n";
        QTest::newRow("tab")
            << 2 << 1 << true
            << "Code\tName\tPrice\tNote\n"
               "3\tCafé\t1234.50\ttwo lines\n"
               "2\t\"Oil; \"\"Extra\"\" virgin\"\t5.125\t \n"
               "1\tSalt, fine\t0.99\tok\n";
        QTest::newRow("other delimiter value is a comma")
            << 7 << 1 << true
            << "Code,Name,Price,Note\n"
               "3,Café,1234.50,two lines\n"
               "2,\"Oil; \"\"Extra\"\" virgin\",5.125, \n"
               "1,\"Salt, fine\",0.99,ok\n";
        // The decimal comma is also the delimiter here, so amounts have to be quoted or 1234,50
        // would split into two cells.
        QTest::newRow("comma, decimal-comma locale")
            << 0 << int(QLocale::German) << true
            << "Code,Name,Price,Note\n"
               "3,Café,\"1234,50\",two lines\n"
               "2,\"Oil; \"\"Extra\"\" virgin\",\"5,125\", \n"
               "1,\"Salt, fine\",\"0,99\",ok\n";
        QTest::newRow("semicolon, decimal-comma locale")
            << 1 << int(QLocale::German) << true
            << "Code;Name;Price;Note\n"
               "3;Café;1234,50;two lines\n"
               "2;\"Oil; \"\"Extra\"\" virgin\";5,125; \n"
               "1;Salt, fine;0,99;ok\n";
        QTest::newRow("plain model, no proxy")
            << 0 << 1 << false
            << "Code,Name,Price,Note\n"
               "1,\"Salt, fine\",0.99,ok\n"
               "3,Café,1234.50,two lines\n"
               "2,\"Oil; \"\"Extra\"\" virgin\",5.125, \n";
    }

    void cells()
    {
        QFETCH(int, delimiter);
        QFETCH(int, localeIndex);
        QFETCH(bool, withProxy);
        QFETCH(QString, expected);

        store()->setValue("delimiter", delimiter);
        useLocale(localeIndex);
        ProductsTable table(withProxy);
        QCOMPARE(writeToText(table.view), expected);
    }

    void headerCellsAreQuotedToo()
    {
        ProductsTable table;
        table.model.setHorizontalHeaderItem(1, new QStandardItem("Name, \"short\""));
        QVERIFY(writeToText(table.view).startsWith("Code,\"Name, \"\"short\"\"\",Price,Note\n"));
    }

    void emptyTableAndAllColumnsHidden()
    {
        ProductsTable empty;
        // Removing the rows leaves the header labels in place, so the header line is still
        // expected.
        empty.model.removeRows(0, empty.model.rowCount());
        QCOMPARE(writeToText(empty.view), QString("Code,Name,Price,Note\n"));

        ProductsTable hidden;
        for (int c = 0; c < 5; ++c) {
            hidden.view.setColumnHidden(c, true);
        }
        // One line end for the header and one for each of the three rows, with no cells between
        // them.
        QCOMPARE(writeToText(hidden.view), QString("\n\n\n\n"));
    }

    void filteredRowsAreLeftOut()
    {
        ProductsTable table;
        table.proxy.setFilterKeyColumn(1);
        // The filter works on the Name column and matches part of the text, so "Salt" keeps "Salt,
        // fine".
        table.proxy.setFilterFixedString("Salt");
        QCOMPARE(writeToText(table.view), QString("Code,Name,Price,Note\n1,\"Salt, fine\",0.99,ok\n"));
    }

    void exportWritesFileAndConfirms()
    {
        const QString folder = exportFolder("exports");
        ProductsTable table;
        ModalAnswerer answerer;
        // Answers are queued in the order the dialogs appear: the tip, the choice of a folder, the
        // closing message. They must be in place before the export starts.
        answerer.clickChild("pushButton"); // the data-export tip
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::Ok);

        CAppContext::instance()->exportTableToCsv("Products", &table.view, mainWindow.get());
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("\n")));
        answerer.writeTranscript();

        const QStringList files = QDir(folder).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(QRegularExpression("^Products_data_export_" + STAMP_PATTERN + "$").match(files.first()).hasMatch(),
                 qPrintable(files.first()));
        const QString path = folder + "/" + files.first();

        // One record for each dialog; the one at index 1 is the file dialog, whose texts are not
        // checked.
        QCOMPARE(answerer.records().size(), 3);
        QCOMPARE(answerer.records().at(0).className, QString("ErrorDialog"));
        QCOMPARE(answerer.records().at(0).title, QString("Data Export"));
        QCOMPARE(answerer.records().at(2).title, QString("Export"));
        QCOMPARE(answerer.records().at(2).text, "Data exported successfully to file " + path);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Lines end with a bare line feed and the UTF-8 text has no byte order mark, which a
        // decoded comparison alone might not reveal.
        QVERIFY(!bytes.contains('\r'));
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(bytes),
                 QString("Code,Name,Price,Note\n"
                         "3,Café,1234.50,two lines\n"
                         "2,\"Oil; \"\"Extra\"\" virgin\",5.125, \n"
                         "1,\"Salt, fine\",0.99,ok\n"));
        qInfo().noquote() << files.first() << "\n" << QString::fromUtf8(bytes);
        // Only this run's file is kept.
        QDir kept(Artifacts::artifactsDir());
        // File names carry a time stamp, so a new export would not overwrite the one kept by an
        // earlier run.
        for (const QString& old : kept.entryList({"Products_data_export_*.csv"}, QDir::Files)) {
            kept.remove(old);
        }
        Artifacts::keep(path);

        // The line feeds on both sides make this match a complete line, so a longer path that
        // merely starts with the folder does not pass.
        QVERIFY(settingsFileText().contains("\nRECENT_LOCATION=" + folder + "\n"));
    }

    void exportFileNameStaysInFolder()
    {
        const QString folder = exportFolder("ledgers");
        ProductsTable table;
        // Settings are written out before the snapshot, so their file is not mistaken for one the
        // export created.
        store()->sync();
        const QSet<QString> before = filesUnder(TestEnvironment::root());

        ModalAnswerer answerer;
        answerer.clickChild("pushButton");
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::Ok);
        // Blank, slash, colon and asterisk each become an underscore while dots stay, so "Ledger
        // ../x:*" gives "Ledger_.._x__", followed by "_data_export_" and the stamp.
        CAppContext::instance()->exportTableToCsv("Ledger ../x:*", &table.view, mainWindow.get());
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.failures().isEmpty());
        store()->sync();

        // The whole test root is compared, not just the chosen folder, so a file that landed one
        // level up would be found.
        const QSet<QString> added = filesUnder(TestEnvironment::root()) - before;
        QCOMPARE(added.size(), 1);
        const QString created = *added.begin();
        QCOMPARE(QFileInfo(created).absolutePath(), folder);
        QVERIFY2(QRegularExpression("^Ledger_\\.\\._x___data_export_" + STAMP_PATTERN + "$")
                     .match(QFileInfo(created).fileName())
                     .hasMatch(),
                 qPrintable(created));

        // Brackets and blanks too.
        answerer.clickChild("pushButton");
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::Ok);
        CAppContext::instance()->exportTableToCsv("Sales (2024)", &table.view, mainWindow.get());
        QVERIFY(answerer.waitUntilDone());
        // Each bracket and the blank become an underscore: "Sales (2024)" gives "Sales__2024_",
        // and the next underscore belongs to "_data_export_".
        QCOMPARE(QDir(folder).entryList({"Sales__2024__data_export_*.csv"}, QDir::Files).size(), 1);
    }

    void exportFailureIsReported()
    {
        const QString folder = exportFolder("blocked");
        ProductsTable table;
        // A directory stands at the file name of this second and the next few.
        const QDateTime now = QDateTime::currentDateTime();
        // The export takes its own time stamp when it runs, so the names from now to five seconds
        // later are all occupied. A directory of the same name cannot be opened as a file for
        // writing.
        for (int s = 0; s < 6; ++s) {
            QDir(folder).mkdir("Blocked_data_export_" + now.addSecs(s).toString("yyMMdd_hh_mm_ss") + ".csv");
        }
        // Hidden entries are included, so that a temporary file left behind would show up in the
        // comparison at the end.
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        ModalAnswerer answerer;
        answerer.clickChild("pushButton");
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::Ok);
        CAppContext::instance()->exportTableToCsv("Blocked", &table.view, mainWindow.get());
        QVERIFY(answerer.waitUntilDone());
        answerer.writeTranscript("messages_failure.txt");

        QCOMPARE(answerer.records().size(), 3);
        const ModalRecord warning = answerer.records().at(2);
        QCOMPARE(warning.title, QString("Export"));
        // The folder is escaped because a path may contain characters with a meaning in patterns,
        // such as dots. The final line feed requires the message to go on after the file name.
        QVERIFY2(QRegularExpression("^Data could not be exported to file " + QRegularExpression::escape(folder)
                                    + "/Blocked_data_export_" + STAMP_PATTERN + "\n")
                     .match(warning.text)
                     .hasMatch(),
                 qPrintable(warning.text));
        for (const ModalRecord& r : answerer.records()) {
            QVERIFY(!r.text.contains("Data exported successfully"));
        }
        // Nothing half-written is left beside the directories.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        // The folder was still remembered.
        QVERIFY(settingsFileText().contains("\nRECENT_LOCATION=" + folder + "\n"));
    }

    void exportCancelledWritesNothing()
    {
        const QString folder = exportFolder("untouched");
        // A known folder is stored beforehand, so the check at the end can show that cancelling
        // left it unchanged.
        store()->setValue("RECENT_LOCATION", folder);
        ProductsTable table;
        ModalAnswerer answerer;
        answerer.clickChild("pushButton");
        answerer.rejectDialog();
        CAppContext::instance()->exportTableToCsv("Products", &table.view, mainWindow.get());
        QVERIFY(answerer.waitUntilDone());
        // Gives a late message box the chance to appear before the dialogs are counted.
        QCoreApplication::processEvents();
        // Just the tip and the rejected file dialog: cancelling brings neither a success message
        // nor a warning.
        QCOMPARE(answerer.records().size(), 2);
        QVERIFY(answerer.failures().isEmpty());
        QVERIFY(settingsFileText().contains("\nRECENT_LOCATION=" + folder + "\n"));
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    }
};

CORVALO_TEST_MAIN(TestCsv)
#include "tst_csv.moc"
