/*
 * Checks how the point of sale page turns stored settings into widgets and back into stored text.
 * Most tests follow one path: fill the store, show the page in a new dialog, press Save, then
 * compare the settings file, either as whole text or key by key. The page takes part in saving
 * only after it has been shown, so showing the row is a required step and leaving it out is a case
 * of its own. Expected values are text, because that is the form they have in the file.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "SettingsPage.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace {

const int posRow = 6;

// Shows the Point of Sale page, then Save and Close.
void showAndSave()
{
    SettingsDialog dialog(nullptr);
    dialog.show();
    SettingsFixture::showRow(dialog, posRow);
    QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
    // A failed QVERIFY in a helper leaves just the helper: the test is marked as failed, but the
    // caller still runs its own checks.
    QVERIFY(dialog.saved);
}

// Gives the value as text, so a boolean compares as "true" or "false" and a number by its digits.
// A missing key gives an empty string.
QString stored(const QString& key)
{
    CAppContext::instance()->settings->sync();
    return QSettings(TestEnvironment::settingsFile(), QSettings::NativeFormat).value(key).toString();
}

}

class TestSettingsPosPage : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;

private slots:
    void initTestCase() { QDir(Artifacts::artifactsDir()).removeRecursively(); }

    void init() { SettingsFixture::reset(&window); }

    // What an empty store saves as: every key of the page with its default.
    void defaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Each pair is a key and the exact text expected after the equals sign. Keys are spelled
        // as the store has them, "enabeld" included; correcting one here would make its row fail.
        // The key also serves as the row's name.
        const QList<QPair<const char*, const char*>> rows = {
            {"launch_pos_full_screen", "true"},
            {"promo", ""},
            {"large_size_receipt_print_config", "1"},
            {"pos_show_purchase_cost", "false"},
            {"enable_total_adjustment", "false"},
            {"pos_custom_price_tax_exclusive", "true"},
            {"pos_unit_price_tax_exclusive", "true"},
            {"pos_allow_change_custom_price", "false"},
            {"force_out_of_stock_item_sale", "true"},
            {"show_warning_for_out_of_stock_item", "true"},
            {"show_out_of_stock_items", "true"},
            {"auto_porder", "false"},
            {"enable_product_selection", "true"},
            {"enable_scanner_input", "true"},
            {"reset_qty", "true"},
            {"show_pos_buttons", "true"},
            {"pos_more_button_enabeld", "true"},
            {"pos_show_print_button", "true"},
            {"pos_pdf_printing_enabeld", "true"},
            {"pos_show_return_button", "true"},
            {"pos_search_button_enabeld", "false"},
            {"pos_customers_button_enabeld", "true"},
            {"pos_stock_check_button_enabeld", "true"},
            {"pos_pos_mode_button_enabeld", "true"},
            {"pos_set_custom_rate_enabeld", "true"},
            {"pos_show_electronic_scale_button", "false"},
            {"POS_ROWS", "4"},
            {"POS_BUTTON_SIZE", "5"},
            {"show_product_names_under_buttons", "false"},
            {"POS_MODE", "1"},
            {"receipt_title", "SALES RECEIPT"},
            {"invoice_title", "SALES INVOICE"},
            {"auto_refresh_pending_payments", "false"},
            {"payments_refresh_rate", "5"},
            {"pos_max_discount", "100"},
            {"default_payment_method", "CASH"},
        };
        for (const auto& row : rows) {
            QTest::newRow(row.first) << QString::fromLatin1(row.first) << QString::fromLatin1(row.second);
        }
    }

    void defaults()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        // The store was reset before this data row, so the page loads without stored values and
        // saves its defaults.
        showAndSave();
        const QString text = SettingsFixture::storeText();
        // The line breaks on both sides tie the match to a whole line: "POS_ROWS=4" would
        // otherwise also be found in "POS_ROWS=40", and the empty "promo=" in front of any value.
        QVERIFY2(text.contains('\n' + key + '=' + value + '\n'), qPrintable(key));
        // The rows all save the same defaults, so the store is kept from one of them.
        if (key == QLatin1String("POS_MODE")) {
            SettingsFixture::keepStore("defaults.conf");
        }
    }

    // Stored values pass through the page: clamped by the spin boxes,
    // unknown choices back to the form's, hidden controls unchanged.
    void storedValues_data()
    {
        // Values in "before" may have any type, while "after" holds the text that stored()
        // returns.
        QTest::addColumn<QVariantMap>("before");
        QTest::addColumn<QVariantMap>("after");
        // Expected limits: 12 rows come down to 8, a refresh rate of 0 goes up to 1, and a button
        // size of 25 comes down to 20.
        QTest::newRow("clamped") << QVariantMap{{"POS_ROWS", 12}, {"payments_refresh_rate", 0}, {"POS_BUTTON_SIZE", 25}}
                                 << QVariantMap{{"POS_ROWS", "8"}, {"payments_refresh_rate", "1"}, {"POS_BUTTON_SIZE", "20"}};
        // 7 matches no choice and falls back to 1, whereas 2 in the next row is a known choice and
        // stays.
        QTest::newRow("receipt choice") << QVariantMap{{"large_size_receipt_print_config", 7}}
                                        << QVariantMap{{"large_size_receipt_print_config", "1"}};
        QTest::newRow("batch number") << QVariantMap{{"large_size_receipt_print_config", 2}}
                                      << QVariantMap{{"large_size_receipt_print_config", "2"}};
        // "0" stays as it is. In the next row "5" is saved as "1", so a nonzero number is not kept
        // literally.
        QTest::newRow("invoice mode as number") << QVariantMap{{"POS_MODE", "0"}} << QVariantMap{{"POS_MODE", "0"}};
        QTest::newRow("receipt mode as any number") << QVariantMap{{"POS_MODE", "5"}} << QVariantMap{{"POS_MODE", "1"}};
        // The text is matched against the entries of the combo box: EFECTIVO is not among them and
        // becomes CASH, while PAYPAL below is found and kept.
        QTest::newRow("payment of another language")
            << QVariantMap{{"default_payment_method", "EFECTIVO"}} << QVariantMap{{"default_payment_method", "CASH"}};
        QTest::newRow("payment") << QVariantMap{{"default_payment_method", "PAYPAL"}}
                                 << QVariantMap{{"default_payment_method", "PAYPAL"}};
        // "12.5x" is not a number, so getting it back whole shows that the hidden discount field
        // passes its text on without converting it. The three switches are set to the opposite of
        // their defaults, so a default written in their place would be noticed.
        QTest::newRow("hidden switches") << QVariantMap{{"auto_porder", true}, {"pos_set_custom_rate_enabeld", false},
                                                        {"pos_show_electronic_scale_button", true}, {"pos_max_discount", "12.5x"}}
                                         << QVariantMap{{"auto_porder", "true"}, {"pos_set_custom_rate_enabeld", "false"},
                                                        {"pos_show_electronic_scale_button", "true"}, {"pos_max_discount", "12.5x"}};
        QTest::newRow("pending payments, hidden in single-user mode")
            << QVariantMap{{"auto_refresh_pending_payments", true}, {"payments_refresh_rate", 30}}
            << QVariantMap{{"auto_refresh_pending_payments", "true"}, {"payments_refresh_rate", "30"}};
        // With tax off the custom price group is hidden, as form() checks. Its three values are
        // the reverse of the defaults true, true and false, so they can come out right only if
        // they survive loading and saving while hidden.
        QTest::newRow("custom price with tax off")
            << QVariantMap{{"enable_tax", false}, {"pos_custom_price_tax_exclusive", false},
                           {"pos_unit_price_tax_exclusive", false}, {"pos_allow_change_custom_price", true}}
            << QVariantMap{{"pos_custom_price_tax_exclusive", "false"}, {"pos_unit_price_tax_exclusive", "false"},
                           {"pos_allow_change_custom_price", "true"}};
        // The text "0" is read as false and written back in the boolean form "false".
        QTest::newRow("launch in the main window") << QVariantMap{{"launch_pos_full_screen", "0"}}
                                                   << QVariantMap{{"launch_pos_full_screen", "false"}};
    }

    void storedValues()
    {
        QFETCH(QVariantMap, before);
        QFETCH(QVariantMap, after);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            // Must come before showAndSave(), which builds the dialog that reads these values.
            SettingsFixture::store()->setValue(it.key(), it.value());
        }
        showAndSave();
        // Goes through "after", not "before": a key that is just a condition, such as enable_tax,
        // is set but not compared.
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            QCOMPARE(stored(it.key()), it.value().toString());
        }
    }

    // A page never shown writes none of its keys.
    void neverShown()
    {
        SettingsDialog dialog(nullptr);
        dialog.show();
        // Shows a different page, so Save has a normal dialog to work on while the point of sale
        // page stays unloaded.
        SettingsFixture::showRow(dialog, 2);
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(!dialog.page(posRow)->loaded);
        const QString text = SettingsFixture::storeText();
        for (const char* key : {"launch_pos_full_screen", "promo", "POS_ROWS", "POS_MODE", "pos_max_discount",
                                "default_payment_method", "pos_more_button_enabeld", "receipt_title"}) {
            // The leading line break and the equals sign make this a search for the exact key, not
            // for a longer one that contains it.
            QVERIFY2(!text.contains(QLatin1Char('\n') + QLatin1String(key) + QLatin1Char('=')), key);
        }
    }

    // What the page shows: the tax name in three captions, hidden groups,
    // the paired switches.
    void form()
    {
        // Set before the dialog is built, so the captions below can pick the name up.
        SettingsFixture::store()->setValue("SALES_TAX_NAME", "GST");
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, posRow);
        QCOMPARE(settingsChild<QCheckBox>(&dialog, "check_custom_price_tax_inclusive")->text(),
                 QStringLiteral("Custom price includes GST"));
        QCOMPARE(settingsChild<QCheckBox>(&dialog, "check_unit_price_tax_exclusive")->text(),
                 QStringLiteral("Print unit price on receipts excluding GST"));
        // isVisible() is false for any child of a hidden page. This positive check proves that the
        // page is on screen, which gives the negative checks below their meaning.
        QVERIFY(settingsChild<QGroupBox>(&dialog, "group_box_custom_price")->isVisible());
        for (const char* hidden : {"group_porder", "group_limit_discount", "group_quick_pay", "group_pending_payments"}) {
            QVERIFY2(!settingsChild<QGroupBox>(&dialog, hidden)->isVisible(), hidden);
        }
        QVERIFY(!settingsChild<QCheckBox>(&dialog, "check_custom_tax_rate")->isVisible());
        QCOMPARE(settingsChild<QComboBox>(&dialog, "combo_payment_methods")->count(), 8);
        Artifacts::saveScreenshot(&dialog, "pos");

        auto* fullScreen = settingsChild<QCheckBox>(&dialog, "check_launch_pos_full_screen");
        auto* asChild = settingsChild<QCheckBox>(&dialog, "check_launch_pos_as_child");
        QVERIFY(fullScreen->isChecked() && !asChild->isChecked());
        // Full screen starts checked, the default. Unchecking it must check its partner, and the
        // pair is stored as the single key launch_pos_full_screen, now "false".
        fullScreen->click();
        QVERIFY(asChild->isChecked());
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QCOMPARE(stored("launch_pos_full_screen"), QStringLiteral("false"));

        SettingsFixture::store()->setValue("enable_tax", false);
        // A second dialog is built because the first one loaded its page while tax was still on.
        SettingsDialog taxOff(nullptr);
        taxOff.show();
        SettingsFixture::showRow(taxOff, posRow);
        QVERIFY(!settingsChild<QGroupBox>(&taxOff, "group_box_custom_price")->isVisible());
    }
};

CORVALO_TEST_MAIN(TestSettingsPosPage)
#include "tst_settings_pos_page.moc"
