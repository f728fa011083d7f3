/*
 * Scans the test sources as text and fails when a file holds more fixed-time waits than its entry
 * in a table allows. One pattern, fixedWait(), decides what counts as such a wait; the scan
 * applies it line by line, and a second, data-driven test checks the same pattern against sample
 * lines. Because the scan works on text, neither the compiler nor the scanned tests need to run
 * for it. A change to the pattern can therefore change the counts the table has to match.
 */
#include "TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace {

// Waits of a fixed time still in the tests, by file under tests/: each is a
// wait on the clock rather than on the condition a test needs, to be replaced
// by one. A file may hold no more than listed here. The support library's
// pseudo-terminal pair polls for socat's devices.
const QHash<QString, int>& allowedFixedWaits()
{
    // Keys are paths relative to the tests folder with forward slashes, values are numbers of
    // matching lines. SocatPair.cpp has 3: the sleeps in its event helper, in the wait for the
    // links and in the write retry.
    static const QHash<QString, int> allowed{
        {"support/SocatPair.cpp", 3},
        {"app/tst_selector.cpp", 1},
        {"database/tst_database_dialogs.cpp", 1},
        {"database/tst_dbmanager_mysql.cpp", 1},
        {"database/tst_dbmanager_sqlite.cpp", 2},
        {"database/tst_upgrade_lock.cpp", 1},
        {"database/tst_version_probe.cpp", 1},
        {"documents/tst_barcode_cards.cpp", 1},
        {"documents/tst_barcode_designer.cpp", 2},
        {"documents/tst_barcode_sheet.cpp", 1},
        {"inventory/tst_import_mysql.cpp", 3},
        {"inventory/tst_inventory_commands.cpp", 3},
        {"inventory/tst_product_captions.cpp", 1},
        {"inventory/tst_product_form.cpp", 2},
        {"inventory/tst_stock_select.cpp", 2},
        {"inventory/tst_stock_vanished.cpp", 1},
        {"peripherals/tst_card_client.cpp", 1},
        {"peripherals/tst_card_payment.cpp", 1},
        {"peripherals/tst_device_startup.cpp", 1},
        {"peripherals/tst_pay_dialog_form.cpp", 1},
        {"peripherals/tst_payment_dialog.cpp", 1},
        {"pos/PrintFixture.cpp", 2},
        {"pos/tst_button_page_toggle.cpp", 3},
        {"pos/tst_code_input.cpp", 1},
        {"pos/tst_drawer_via_printer.cpp", 1},
        {"pos/tst_item_entry_crash.cpp", 1},
        {"pos/tst_moreoptions.cpp", 2},
        {"pos/tst_pending_network.cpp", 1},
        {"pos/tst_pending_payments.cpp", 1},
        {"pos/tst_posclose.cpp", 1},
        {"pos/tst_posform.cpp", 2},
        {"pos/tst_product_button_pictures.cpp", 1},
        {"pos/tst_product_buttons.cpp", 2},
        {"pos/tst_sales_screen_keys.cpp", 3},
        {"reports/tst_report_viewer.cpp", 1},
        {"reports/tst_reports_command.cpp", 1},
        {"reports/tst_sales_list_commands.cpp", 1},
        {"reports/tst_sales_list_delete_race.cpp", 1},
        {"reports/tst_sales_list_search.cpp", 1},
        {"settings/tst_settings_wiring.cpp", 1},
        {"shell/tst_backup_schedule.cpp", 2},
        {"shell/tst_expense_commands.cpp", 1},
        {"shell/tst_frame.cpp", 1},
        {"shell/tst_home_dashboard.cpp", 2},
        {"shell/tst_login_express.cpp", 2},
        {"shell/tst_login_fail_closed.cpp", 3},
        {"shell/tst_login_recovery.cpp", 1},
        {"shell/tst_mainwindow_form.cpp", 1},
        {"shell/tst_network_form.cpp", 1},
        {"shell/tst_network_login.cpp", 2},
        {"shell/tst_pos_launch.cpp", 2},
        {"shell/tst_pos_lock.cpp", 1},
        {"shell/tst_purchasing_reach.cpp", 2},
        {"shell/tst_startup_first_run.cpp", 1},
        {"shell/tst_users_dialog.cpp", 1},
        {"shell/tst_users_rights_mysql.cpp", 1},
    };
    return allowed;
}

// A wait of a fixed time: a test sleep, a thread sleep, or a timer run out
// before a check.
const QRegularExpression& fixedWait()
{
    // The opening bracket right after each name matters: it lets "QTest::qWait(" match but not
    // "QTest::qWaitFor(". A bare sleep( or usleep( counts at the start of a line or after a
    // character other than a word character, colon or dot, so "port.sleep(" is passed over. The
    // QThread forms have their own alternative, covering sleep, msleep and usleep.
    static const QRegularExpression pattern(QStringLiteral(
        R"(QTest::qWait\(|QThread::[mu]?sleep\(|(^|[^\w:.])u?sleep\(|sleep_for\(|\btimersPassed\()"));
    return pattern;
}

}

// Every test waits on what it needs; a new fixed wait is named here.
class TestFixedWaits : public QObject
{
    Q_OBJECT

private slots:
    void noNewFixedWaits()
    {
        const QString root = QStringLiteral(CORVALO_TESTS_DIR);
        QHash<QString, QStringList> found;
        QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        int scanned = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            // Cuts off the root and the slash after it: with root "/src/tests", 10 characters
            // long, "/src/tests/pos/x.cpp" becomes "pos/x.cpp". A root ending in a slash would
            // lose the first letter of each key.
            const QString relative = path.mid(root.size() + 1);
            // These files have to spell out the waits, as the helper's own declaration and
            // definition or as the samples below, and would otherwise report themselves.
            if (relative.startsWith(QLatin1String("support/TimersPassed.")) || relative == QLatin1String("support/tst_fixed_waits.cpp")) {
                continue;
            }
            QFile file(path);
            // An unreadable file fails the test instead of being skipped, since its waits would go
            // uncounted.
            QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(path));
            ++scanned;
            QTextStream in(&file);
            for (int number = 1; !in.atEnd(); ++number) {
                const QString line = in.readLine();
                // Keeps the part before the first "//", so a wait mentioned in a comment does not
                // count. The report still shows the whole line.
                const QString code = line.section(QStringLiteral("//"), 0, 0);
                // A line counts once, however many waits it holds.
                if (code.contains(fixedWait())) {
                    found[relative] << QStringLiteral("%1:%2: %3").arg(relative).arg(number).arg(line.trimmed());
                }
            }
        }
        // Without this, a wrong root folder would find no files and the test would pass without
        // having checked anything.
        QVERIFY2(scanned > 0, qPrintable(root));

        QStringList unnamed;
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            // A file missing from the table gets 0 from value(), so its first wait already fails.
            // Fewer waits than listed pass, so an entry has to be lowered by hand when waits are
            // removed.
            if (it.value().size() > allowedFixedWaits().value(it.key())) {
                // Reports every wait of the file, since a count cannot tell which one is new: 3
                // found against 2 allowed gives 3 lines.
                unnamed << it.value();
            }
        }
        unnamed.sort();
        QVERIFY2(unnamed.isEmpty(),
                 qPrintable(QStringLiteral("fixed waits beyond those listed (wait on a condition instead):\n")
                            + unnamed.join(QLatin1Char('\n'))));
    }

    // The check sees each form of fixed wait, and none of the condition waits.
    void recognisesFixedWaits_data()
    {
        // Qt Test pairs this function with recognisesFixedWaits() by the _data suffix and runs
        // that test once per row. A new alternative in the pattern needs a row here.
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("test wait") << "QTest::qWait(300);" << true;
        QTest::newRow("thread sleep") << "QThread::msleep(20);" << true;
        // The leading spaces exercise the branch where a character stands before the name, as in
        // indented code.
        QTest::newRow("plain sleep") << "    usleep(1000);" << true;
        QTest::newRow("std sleep") << "std::this_thread::sleep_for(1s);" << true;
        QTest::newRow("timers run out") << "QVERIFY(timersPassed(600));" << true;
        // The names here begin like the forbidden call, so these rows guard the bracket in the
        // pattern.
        QTest::newRow("condition") << "QVERIFY(QTest::qWaitFor([&] { return done; }));" << false;
        QTest::newRow("window") << "QVERIFY(QTest::qWaitForWindowExposed(&dialog));" << false;
        QTest::newRow("try") << "QTRY_COMPARE(spy.count(), 1);" << false;
        QTest::newRow("signal") << "QVERIFY(spy.wait());" << false;
    }

    void recognisesFixedWaits()
    {
        QFETCH(QString, line);
        QFETCH(bool, fixed);
        QCOMPARE(line.contains(fixedWait()), fixed);
    }
};

CORVALO_TEST_MAIN(TestFixedWaits)
#include "tst_fixed_waits.moc"
