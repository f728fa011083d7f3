#include "Artifacts.h"
#include "CPOS.h"
#include "CorvaloDialog.h"
#include "DialogRegistry.h"
#include "InventoryManagement.h"
#include "InventoryPickers.h"
#include "InventoryScreenFixture.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "ProductSelector.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "ui_InventoryManagement.h"
#include "ui_ProductSelector.h"

#include <QDir>
#include <QGridLayout>

using namespace InventoryScreenFixture;

// The sales screen's two pickers as the registry hands them out, over the
// real sales screen: the host dialogs run and report their "selection".
class TestSalesPickers : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;

    // Runs the inventory picker as the sales screen builds it; returns its selection.
    QString runInventoryPicker(QWidget* screen, std::function<void(QWidget*)> action)
    {
        auto* host = new CorvaloDialog(screen);
        host->showMaximized = true;
        host->setModal(true);
        new QGridLayout(host);
        QDialog* dialog = DialogRegistry::instance().createDialog("inventory_lookup", host);
        if (dialog != host) {
            delete host;
            return "<no dialog>";
        }
        answerer.answerWith(action);
        dialog->exec();
        const QString selection = dialog->property("selection").toString();
        delete dialog;
        return selection;
    }

    QString runProductSelector(QWidget* screen, std::function<void(QWidget*)> action)
    {
        QDialog* dialog = DialogRegistry::instance().createDialog("product_selector", screen);
        if (!dialog) {
            return "<no dialog>";
        }
        answerer.answerWith(action);
        dialog->exec();
        const QString selection = dialog->property("selection").toString();
        delete dialog;
        return selection;
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(setUp());
        registerInventoryPickers();
        QVERIFY(DialogRegistry::instance().isRegistered("inventory_lookup"));
        QVERIFY(DialogRegistry::instance().isRegistered("product_selector"));
    }

    void init()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        answerer.clear();
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase() { answerer.writeTranscript(); }

    void inventoryPicker()
    {
        auto screen = PosFixture::makeScreen({{"pos_search_button_enabeld", 1}});
        QString status;
        const QString chosen = runInventoryPicker(screen.get(), [&status](QWidget* host) {
            auto* picker = host->findChild<InventoryManagement*>();
            status = picker->ui->labelStatus->text();
            QVERIFY(picker->ui->groupBoxButtons->isHidden());
            Artifacts::saveScreenshot(host, "inventory_picker");
            selectRows(picker->ui->tableViewItems, 3, {"MILK"});
            picker->ui->pushSelect->click();
        });
        QCOMPARE(status, QStringLiteral("SELECT ANY ROW AND DOUBLE CLICK OR PRESS SELECT BUTTON."));
        QCOMPARE(chosen, QStringLiteral("MILK"));
        const QString none = runInventoryPicker(screen.get(), [](QWidget* host) {
            host->findChild<InventoryManagement*>()->ui->pushClose->click();
        });
        QVERIFY(none.isEmpty());
    }

    void productSelectorStock()
    {
        PosFixture::setSetting("show_out_of_stock_items", 0);
        auto screen = PosFixture::makeScreen();
        QStringList listed, withBox;
        QString filterKept;
        runProductSelector(screen.get(), [&](QWidget* dialog) {
            auto* selector = qobject_cast<ProductSelector*>(dialog);
            listed = column(selector->ui->tableView, 0);
            selector->ui->line_filter->setText("Zero");
            selector->ui->check_out_of_stock_items->setChecked(true);
            withBox = column(selector->ui->tableView, 0);
            filterKept = selector->ui->line_filter->text();
            Artifacts::saveScreenshot(dialog, "product_selector");
            selector->ui->push_close->click();
        });
        QVERIFY(!listed.contains("ZERO"));
        QVERIFY(listed.contains("SUB1") && listed.contains("SRV"));
        QCOMPARE(filterKept, QStringLiteral("Zero"));
        withBox.sort();
        QCOMPARE(withBox, (QStringList{"SUB1", "ZERO"}));
    }

    void productSelectorFilter_data()
    {
        QTest::addColumn<bool>("startWith");
        QTest::addColumn<bool>("soyListed");
        QTest::newRow("prefix") << true << false;
        QTest::newRow("substring") << false << true;
    }

    void productSelectorFilter()
    {
        QFETCH(bool, startWith);
        QFETCH(bool, soyListed);
        PosFixture::setSetting("start_with_search_term", startWith);
        auto screen = PosFixture::makeScreen();
        QStringList listed;
        QString error;
        const QString chosen = runProductSelector(screen.get(), [&](QWidget* dialog) {
            auto* selector = qobject_cast<ProductSelector*>(dialog);
            selector->ui->line_filter->setText("Mil");
            listed = column(selector->ui->tableView, 0);
            selector->ui->push_select->click();
            QTest::qWait(300);
            error = selector->ui->label_status->text();
            QVERIFY(selector->isVisible());
            selector->OnRowDoubleClicked(selector->ui->tableView->model()->index(listed.indexOf("MILK"), 0));
        });
        QVERIFY(listed.contains("MILK"));
        QCOMPARE(listed.contains("SOY"), soyListed);
        QCOMPARE(error, QStringLiteral("Please select a product by clicking on table row first"));
        QCOMPARE(chosen, QStringLiteral("MILK"));
    }

    // A cashier sees no command in either picker.
    void cashier()
    {
        PosFixture::loginWithModules({0});
        auto screen = PosFixture::makeScreen({}, {0});
        runInventoryPicker(screen.get(), [](QWidget* host) {
            auto* picker = host->findChild<InventoryManagement*>();
            QVERIFY(picker->ui->groupBoxButtons->isHidden());
            picker->ui->pushClose->click();
        });
        runProductSelector(screen.get(), [](QWidget* dialog) {
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                QVERIFY2(button->objectName() == "push_select" || button->objectName() == "push_close",
                         qPrintable(button->objectName()));
            }
            dialog->close();
        });
    }
};

CORVALO_TEST_MAIN(TestSalesPickers)
#include "tst_sales_pickers.moc"
