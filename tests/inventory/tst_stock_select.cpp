/*
 * Checks what the stock dialog shows when a product is chosen and how the settings change the
 * form. Before each test, and before each row of a data table, init() resets the settings and logs
 * the administrator in, so a value set by one case can't leak into the next. The tests store their
 * settings before they construct the dialog, then look at its widgets, by name where a table lists
 * them.
 */
#include "Artifacts.h"
#include "CAddNewItemsBatch.h"
#include "PosFixture.h"
#include "StockFixture.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "ui_CAddNewItemsBatch.h"

#include <QCompleter>
#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

// Choosing a product and a stock row, and the settings that shape the form.
class TestStockSelect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(StockFixture::setUp());
    }

    void init()
    {
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
    }

    void enterSelectsAndSavesNothing()
    {
        // The stock rows are dumped before the dialog opens and again after Return. In a QDialog
        // this key can press the default button, so equal dumps prove that choosing a product this
        // way stored nothing.
        const QString before = StockFixture::dumpStockRows();
        CAddNewItemsBatch dialog(nullptr);
        Ui::CAddNewItemsBatch* ui = dialog.ui;
        dialog.show();
        // The window must be on screen before it gets focus and key events.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ui->editProductCode->setFocus();
        QTest::keyClicks(ui->editProductCode, QStringLiteral("1001"));
        QTest::keyClick(ui->editProductCode, Qt::Key_Return);
        // The expected name ends in three spaces, so the field has to show it untrimmed.
        QCOMPARE(ui->lineName->text(), QStringLiteral("Thousand   "));
        QCOMPARE(ui->comboBoxStocks->currentText(), QStringLiteral("1001"));
        QCOMPARE(ui->lineEditBarCode->text(), QStringLiteral("1001"));
        QCOMPARE(StockFixture::dumpStockRows(), before);
        // Gives the event loop time to paint before the screenshot is taken.
        QTest::qWait(100);
        Artifacts::saveScreenshot(&dialog, QStringLiteral("stock_dialog"));

        // A product without stock rows stays in the add state.
        dialog.selectProduct(QStringLiteral("APL"));
        QCOMPARE(ui->comboBoxStocks->currentIndex(), 0);
        // With no row to update, Add has to be the default button.
        QVERIFY(ui->pushButtonAdd->isDefault());
    }

    void serviceItem()
    {
        CAddNewItemsBatch dialog(nullptr);
        Ui::CAddNewItemsBatch* ui = dialog.ui;
        // isVisible() is true only when the parents are shown as well, so the label check below
        // needs the dialog on screen.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.selectProduct(QStringLiteral("SRV"));
        QVERIFY(ui->labelServiceItem->isVisible());
        QCOMPARE(ui->labelServiceItem->text(), QStringLiteral("SERVICE ITEM AND HAVE NO QUANTITY"));
        // The fields are cast to QWidget* because a braced list in a range-based for needs one
        // common element type.
        for (QWidget* field : {static_cast<QWidget*>(ui->lineQuantity), static_cast<QWidget*>(ui->lineReoderLevel),
                               static_cast<QWidget*>(ui->lineReoderQuantity), static_cast<QWidget*>(ui->editSubItems)}) {
            QVERIFY(!field->isEnabled());
        }
        QVERIFY(ui->date_received_date->isHidden());
        QTest::qWait(100);
        Artifacts::saveScreenshot(&dialog, QStringLiteral("service_item"));
        // Switching to an ordinary product has to undo every change the service item made: the
        // label goes, the fields are enabled again and the received date comes back.
        dialog.selectProduct(QStringLiteral("1001"));
        QVERIFY(!ui->labelServiceItem->isVisible());
        QVERIFY(ui->lineQuantity->isEnabled());
        QVERIFY(ui->editSubItems->isEnabled());
        QVERIFY(!ui->date_received_date->isHidden());
    }

    void visibility_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("hidden");
        // Each row holds a setting, its value and the object names of the widgets that must
        // disappear with it.
        QTest::newRow("no sub-items") << "SUB_ITEMS_MODE" << QVariant("n")
                                      << QStringList{"editSubItems", "frameSubQuantity", "labelBatchSubItems"};
        QTest::newRow("no wholesale") << "whole_sale_pricing_enabled" << QVariant(false)
                                      << QStringList{"frame_whole_sale_pricing", "label_whole_sale_price"};
        QTest::newRow("no tax") << "enable_tax" << QVariant(0)
                                << QStringList{"radioButtonSalePriceWithoutTax", "radioButtonSalePriceWithTax",
                                               "radioButtonWholeSalePriceWithoutTax", "radioButtonWholeSalePriceWithTax",
                                               "lineEditSalePriceWitTax", "lineEditWholeSalePriceWitTax"};
    }

    void visibility()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QStringList, hidden);
        // Wholesale pricing is turned on before the setting of the row is stored. The wholesale
        // fields in the "no tax" row are then hidden because of the tax setting alone. In the "no
        // wholesale" row the next line overwrites this value, so the order matters.
        PosFixture::setSetting(QStringLiteral("whole_sale_pricing_enabled"), true);
        PosFixture::setSetting(key, value);
        CAddNewItemsBatch dialog(nullptr);
        for (const QString& name : hidden) {
            // The dialog isn't shown here, so isVisible() would be false for every widget.
            // isHidden() tells whether the widget itself was hidden.
            QVERIFY2(dialog.findChild<QWidget*>(name)->isHidden(), qPrintable(name));
        }
        // A field that must stay guards against a form that hides everything.
        QVERIFY(!dialog.ui->lineEditSalePrice->isHidden());
    }

    void search_data()
    {
        QTest::addColumn<bool>("startsWith");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("offered");
        // "App" begins the name Apple, while "ppl" occurs only inside it. The second must be
        // offered only when the search may match anywhere.
        QTest::newRow("start, App") << true << "App" << true;
        QTest::newRow("start, ppl") << true << "ppl" << false;
        QTest::newRow("anywhere, App") << false << "App" << true;
        QTest::newRow("anywhere, ppl") << false << "ppl" << true;
    }

    void search()
    {
        QFETCH(bool, startsWith);
        QFETCH(QString, typed);
        QFETCH(bool, offered);
        PosFixture::setSetting(QStringLiteral("start_with_search_term"), startsWith);
        CAddNewItemsBatch dialog(nullptr);
        QCompleter* completer = dialog.ui->comboBoxProducts->completer();
        completer->setCompletionPrefix(typed);
        bool found = false;
        // currentCompletion() gives one match at a time, so the loop steps through the rows and
        // remembers whether any of them starts with "Apple". With no matches the loop doesn't run
        // and found stays false.
        for (int i = 0; i < completer->completionCount(); ++i) {
            completer->setCurrentRow(i);
            found = found || completer->currentCompletion().startsWith(QStringLiteral("Apple"));
        }
        QCOMPARE(found, offered);
    }

    void missingPicture()
    {
        // The image folder is pointed at the root of the test environment, where the picture of
        // product PIC isn't found, so the label must show the notice instead.
        PosFixture::setSetting(QStringLiteral("IMAGES_FOLDER"), TestEnvironment::root());
        CAddNewItemsBatch dialog(nullptr);
        dialog.selectProduct(QStringLiteral("PIC"));
        QCOMPARE(dialog.ui->labelImage->text(), QStringLiteral("IMAGE\nNOT FOUND"));
    }
};

CORVALO_TEST_MAIN(TestStockSelect)
#include "tst_stock_select.moc"
