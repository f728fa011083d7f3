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
#include <QDialog>
#include <QObject>
#include <QString>
#include <QWidget>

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

};

CORVALO_TEST_MAIN(TestSalesPickers)
#include "tst_sales_pickers.moc"
