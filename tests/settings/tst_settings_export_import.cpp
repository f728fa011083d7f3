/*
 * Checks how settings leave the program as a file and come back, through the dialog's export and
 * import buttons and, in roundTrip, through SettingsTransfer directly. A button test queues the
 * answer for the file dialog, then the one for the message box, clicks, waits, and compares the
 * text of the box with what is on disk. Together the tests pin down the filters: secrets stay out
 * of an export, keys that would redirect the program stay out of an import, and a file without
 * anything usable leaves the store's bytes unchanged.
 */
#include "Artifacts.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "SettingsTransfer.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace {

// Truncate drops the old content, so a shorter text leaves no rest of a longer one. The file is
// closed when the function returns, so the bytes are written before the caller lets the program
// read them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened gives an empty array, the same as an empty file; the comparison in
// the calling test then fails.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the page's export or import; the file dialog's answer comes first in the queue.
void clickTransfer(SettingsDialog& dialog, const char* button)
{
    // click() triggers the button directly instead of sending a mouse event to a position on it.
    settingsChild<QPushButton>(&dialog, button)->click();
}

}

// The answerer is shared by all tests, and init does not call clear() on it. Each test therefore
// has to use up the answers it queues, and last() has a meaning only after the waitUntilDone that
// belongs to the same click.
class TestSettingsExportImport : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;
    ModalAnswerer answerer;

private slots:
    // The order matters: the export folder lies inside the artifacts folder and must be created
    // after that has been removed. It has to exist because the file dialog is answered with it.
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QDir().mkpath(Artifacts::path("export"));
    }

    void init() { SettingsFixture::reset(&window); }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // The export holds the store's keys but the secrets, and an existing
    // file is replaced only after a Yes.
    void exportLeavesOutSecrets()
    {
        QSettings* store = SettingsFixture::store();
        // Three keys that must stay out are stored next to ordinary ones. CURRENCY_SYMBOL is
        // expected in the file, so an empty export cannot pass.
        store->setValue("DB_PASSWORD", "server secret");
        store->setValue("pos_device_id_cip", "device-7");
        store->setValue("pos_location_id_cip", "location-9");
        store->setValue("SALES_TAX_RATE_A", 7.25f);
        store->setValue("CURRENCY_SYMBOL", "Rs");
        const QString folder = Artifacts::path("export");
        // The file dialog is answered with the folder alone; the program adds the file name
        // itself. The file is removed first, so this export asks no overwrite question and a
        // single box answer is enough.
        const QString file = folder + "/corvalo_settings.ini";
        QFile::remove(file);

        SettingsDialog dialog(nullptr);
        dialog.show();
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::Ok);
        clickTransfer(dialog, "pushExportSettings");
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().title, QStringLiteral("Success"));
        QCOMPARE(answerer.last().text, "Settings exported to file " + file);

        const QString text = QString::fromUtf8(readFile(file));
        QVERIFY(text.contains("\nDATE_FORMAT="));
        QVERIFY(text.contains("\nCURRENCY_SYMBOL=Rs"));
        // The group at the front accepts a key only at the start of the text or of a line. The
        // check after it shows that the password is still in the store: the export filters its
        // copy and does not touch the source.
        QCOMPARE(text.count(QRegularExpression("(^|\n)(DB_PASSWORD|pos_device_id_cip|pos_location_id_cip)=")), 0);
        QVERIFY(SettingsFixture::storeText().contains("\nDB_PASSWORD="));
        Artifacts::keep(file, "corvalo_settings.ini");

        // Answering No to the overwrite question keeps the file.
        writeFile(file, "[General]\nmarker=1\n");
        // The second export finds the file and asks before it writes. No ends it there, so one box
        // answer is enough again and last() is the question itself.
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::No);
        clickTransfer(dialog, "pushExportSettings");
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("File overwrite"));
        // An export would not write this marker, so equal bytes show that the file was not
        // replaced, not even by an export with the same settings.
        QCOMPARE(readFile(file), QByteArray("[General]\nmarker=1\n"));
    }

    // Only keys the program knows are imported, never those that redirect
    // the terminal, and the box names what was left out.
    void importTakesKnownKeysOnly()
    {
        const QString file = Artifacts::path("foreign.ini");
        // One key that may be taken, theme, stands among nine that may not: eight that would
        // change where or how the program runs, and no_such_key. The same nine are looked for in
        // the box text below.
        writeFile(file, "[General]\ntheme=light\nDB_SERVER=10.9.9.9\nACTIVE_INVENTORY_LITE_DB=other.corvalodb\n"
                        "INVENTORY_DATA_FOLDER_PATH=/srv/elsewhere\npos_base_url_cip=https://10.9.9.9\n"
                        "version_service_url=https://10.9.9.9\npath_to_mysqldump=/srv/elsewhere/run\n"
                        "CORVALO_MODE=NETWORK\nFIRST_TIME_START=1\nno_such_key=1\n");
        SettingsDialog dialog(nullptr);
        dialog.show();
        answerer.answerFileDialog(file);
        answerer.answerMessageBox(QMessageBox::Ok);
        clickTransfer(dialog, "pushImportSettings");
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().title, QStringLiteral("Success"));
        QVERIFY(answerer.last().text.startsWith("Settings imported successfully."));
        QVERIFY(answerer.last().text.contains("Not imported: "));
        for (const char* key : {"DB_SERVER", "ACTIVE_INVENTORY_LITE_DB", "INVENTORY_DATA_FOLDER_PATH", "pos_base_url_cip",
                                "version_service_url", "path_to_mysqldump", "CORVALO_MODE", "FIRST_TIME_START",
                                "no_such_key"}) {
            QVERIFY2(answerer.last().text.contains(QLatin1String(key)), key);
        }
        // A successful import closes the dialog but leaves `saved` false, so a caller that reads
        // the flag sees the same as after Close.
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.saved);

        const QString text = SettingsFixture::storeText();
        QVERIFY(text.contains("\ntheme=light\n"));
        // Several of these keys may be in the store with a value of the program's own, so the
        // pattern looks for the foreign value, such as DB_SERVER=10.9.9.9. path_to_mysqldump and
        // no_such_key must not appear with any value.
        QCOMPARE(text.count(QRegularExpression(
                     "\n(DB_SERVER=10.9.9.9|ACTIVE_INVENTORY_LITE_DB=other|INVENTORY_DATA_FOLDER_PATH=/srv|"
                     "(pos_base_url_cip|version_service_url)=https://10.9.9.9|path_to_mysqldump=|CORVALO_MODE=NETWORK|"
                     "FIRST_TIME_START=1|no_such_key=)")),
                 0);
        SettingsFixture::keepStore();
    }

    // The program's own export imports back whole, the float tax rates included.
    void roundTrip()
    {
        QSettings* store = SettingsFixture::store();
        // Picked for what can go wrong in an INI file: floats including zero, a boolean, integers,
        // a line break, a character outside ASCII, and a text with a comma and a semicolon, which
        // QSettings must quote to keep in one piece.
        const QVariantMap values{{"SALES_TAX_RATE_A", 7.25f},  {"SALES_TAX_RATE_B", 0.0f},
                                 {"SALES_TAX_RATE_C", 19.6f},  {"enable_tax", true},
                                 {"POS_ROWS", 6},              {"promo", "Thank you\nCome again"},
                                 {"CURRENCY_SYMBOL", "€"},     {"decimal_places", "3"},
                                 {"receipt_title", "BON, A; B"}, {"locale_lang_index", 42}};
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            store->setValue(it.key(), it.value());
        }
        const QString file = Artifacts::path("round_trip.ini");
        QFile::remove(file);
        QVERIFY(SettingsTransfer::exportTo(*store, file));
        // Puts the store back to its start, so the values found afterwards come from the exported
        // file. `store` is used again on the next line, so reset must keep the same QSettings
        // object alive.
        SettingsFixture::reset(&window);
        const SettingsTransfer::ImportResult result = SettingsTransfer::importFrom(*store, file);
        QVERIFY(result.readable);
        QVERIFY(result.leftOut.isEmpty());
        QSettings reread(TestEnvironment::settingsFile(), QSettings::NativeFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QVariant stored = reread.value(it.key());
            // Floats are compared as floats because QCOMPARE then allows for tiny rounding
            // differences; 19.6 has no exact binary form. The others are compared as text, since a
            // value read from an INI file may come back as a string: true as "true", 6 as "6".
            if (it.value().type() == QVariant::Type(QMetaType::Float)) {
                QCOMPARE(stored.toFloat(), it.value().toFloat());
            } else {
                QCOMPARE(stored.toString(), it.value().toString());
            }
        }
    }

    // A file that does not parse, or holds nothing to import, changes nothing.
    void unreadableFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The first content fails while it is parsed. The second parses, but DB_SERVER is refused
        // and `something` is unknown, so no key remains. Both have to end in the same error box.
        QTest::newRow("unclosed section") << QByteArray("[General\ntheme=light\n");
        QTest::newRow("no known key") << QByteArray("[General]\nDB_SERVER=10.9.9.9\nsomething=1\n");
    }

    void unreadableFile()
    {
        QFETCH(QByteArray, content);
        // The first content carries theme=light, so with "dark" in the store an import of only
        // part of the file would show up as a difference.
        SettingsFixture::store()->setValue("theme", "dark");
        SettingsFixture::store()->sync();
        const QString file = Artifacts::path("corrupt.ini");
        writeFile(file, content);
        SettingsDialog dialog(nullptr);
        dialog.show();
        // Opening the dialog stores a missing date format; the import itself changes nothing.
        SettingsFixture::store()->sync();
        const QByteArray before = readFile(TestEnvironment::settingsFile());
        SettingsFixture::keepStore("before_corrupt.conf");
        answerer.answerFileDialog(file);
        answerer.answerMessageBox(QMessageBox::Ok);
        clickTransfer(dialog, "pushImportSettings");
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Error"));
        QCOMPARE(answerer.last().text,
                 "The file " + file + " is not a settings file of this program. Nothing was imported.");
        QVERIFY(dialog.isVisible());
        // A change that the import had made only in memory would reach the file with this sync, so
        // the comparison of bytes catches it too.
        SettingsFixture::store()->sync();
        QCOMPARE(readFile(TestEnvironment::settingsFile()), before);
        SettingsFixture::keepStore("after_corrupt.conf");
    }
};

CORVALO_TEST_MAIN(TestSettingsExportImport)
#include "tst_settings_export_import.moc"
