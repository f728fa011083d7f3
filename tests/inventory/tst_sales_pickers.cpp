/*
 * Opens the inventory picker and the product selector through DialogRegistry and checks what they
 * list and what they hand back. The two run helpers queue an action, block in exec() until that
 * action closes the dialog, then read its "selection" property. Results are copied into local
 * variables inside the action and mostly compared after exec() has returned, because a failed
 * check inside a lambda leaves only the lambda. Both pickers must be registered before a helper is
 * called.
 */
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

#include <QLabel>
#include <QDir>
#include <QGridLayout>
#include <QPushButton>
#include <QTableView>
#include <QDialog>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QModelIndex>
#include <QPoint>
#include <QStringList>
#include <QVariant>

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
        // Not a leak: a layout built with a widget as parent becomes that widget's layout and is
        // deleted with it.
        new QGridLayout(host);
        QDialog* dialog = DialogRegistry::instance().createDialog("inventory_lookup", host);
        // Success means getting the same host back. Otherwise the host is deleted here, and the
        // marker text keeps the failure apart from an empty selection.
        if (dialog != host) {
            delete host;
            return "<no dialog>";
        }
        // Queued before exec(), which blocks; the action runs while the dialog is open.
        answerer.answerWith(action);
        dialog->exec();
        // Read before the dialog is deleted. A property that was never set gives an empty string.
        const QString selection = dialog->property("selection").toString();
        delete dialog;
        return selection;
    }

    // Unlike the inventory picker, the selector is built entirely by the registry, with the sales
    // screen as its parent, so only a null result has to be handled.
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
        // createDialog() finds the pickers by name, so they are registered once before any test
        // asks for them.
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
        // `status` can be captured by reference because the action runs inside the helper's
        // exec(), while this function is still active.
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
        // A second run that closes without choosing must give an empty text. The helper's "<no
        // dialog>" would fail that check too.
        const QString none = runInventoryPicker(screen.get(), [](QWidget* host) {
            host->findChild<InventoryManagement*>()->ui->pushClose->click();
        });
        QVERIFY(none.isEmpty());
    }

    // Reads the list three times: as opened, then with a filter and the box ticked, then with the
    // same filter and the box cleared.
    void productSelectorStock()
    {
        auto screen = PosFixture::makeScreen({{"pos_search_button_enabeld", 1}, {"show_out_of_stock_items", 0}});
        QStringList hidden, ticked, unticked;
        QString filterAfterTick;
        const QString chosen = runProductSelector(screen.get(), [&](QWidget* modal) {
            auto* selector = qobject_cast<ProductSelector*>(modal);
            QVERIFY(selector);
            QCOMPARE(selector->windowTitle(), QStringLiteral("Product Selector"));
            QVERIFY(selector->isModal());
            hidden = column(selector->ui->tableView, 0);
            // The filter is set before the box is ticked, so the later reads show whether
            // reloading the list keeps the filter text and still applies it.
            selector->ui->line_filter->setText("Zero");
            selector->ui->check_out_of_stock_items->setChecked(true);
            filterAfterTick = selector->ui->line_filter->text();
            ticked = column(selector->ui->tableView, 0);
            selector->ui->check_out_of_stock_items->setChecked(false);
            unticked = column(selector->ui->tableView, 0);
            Artifacts::saveScreenshot(selector, "product_selector");
            selector->ui->push_close->click();
        });
        QVERIFY(chosen.isEmpty());
        QVERIFY(!hidden.contains("ZERO"));
        QVERIFY(hidden.contains("SUB1") && hidden.contains("SRV") && hidden.contains("MILK"));
        // NOATTR stays out of the list for a reason other than the filter, which is still empty at
        // this point.
        QVERIFY(!hidden.contains("NOATTR"));
        QCOMPARE(filterAfterTick, QStringLiteral("Zero"));
        ticked.sort();
        // The filter "Zero" leaves SUB1 and ZERO. Clearing the box removes only ZERO, so SUB1 is
        // not treated as out of stock.
        QCOMPARE(ticked, (QStringList{"SUB1", "ZERO"}));
        QCOMPARE(unticked, QStringList{"SUB1"});
    }

    // The same typed text, "Mil", under both settings: SOY is found only when the match may begin
    // after the start.
    void productSelectorFilter_data()
    {
        QTest::addColumn<bool>("startWith");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("prefix") << true << QStringList{"MILK"};
        QTest::newRow("anywhere") << false << QStringList{"MILK", "SOY"};
    }

    void productSelectorFilter()
    {
        QFETCH(bool, startWith);
        QFETCH(QStringList, expected);
        auto screen = PosFixture::makeScreen({{"pos_search_button_enabeld", 1}, {"start_with_search_term", startWith}});
        QStringList found;
        runProductSelector(screen.get(), [&](QWidget* modal) {
            auto* selector = qobject_cast<ProductSelector*>(modal);
            // Real key events go in letter by letter, as from a user. The list is read straight
            // afterwards, so filtering has to be finished when the last key has been handled.
            QTest::keyClicks(selector->ui->line_filter, "Mil");
            found = column(selector->ui->tableView, 0);
            selector->ui->line_filter->clear();
            // Clearing the field must bring back more rows than the filter left, which shows that
            // the filter had narrowed the list and can be undone.
            QVERIFY(column(selector->ui->tableView, 0).size() > found.size());
            selector->ui->push_close->click();
        });
        found.sort();
        QCOMPARE(found, expected);
    }

    // First presses Select with no row chosen, which must show a message and keep the dialog open,
    // then picks MILK by double click. No button closes the dialog here; the double click has to
    // do it.
    void productSelectorChoice()
    {
        auto screen = PosFixture::makeScreen({{"pos_search_button_enabeld", 1}});
        QString status;
        QString style;
        bool stayedOpen = false;
        const QString chosen = runProductSelector(screen.get(), [&](QWidget* modal) {
            auto* selector = qobject_cast<ProductSelector*>(modal);
            selector->ui->push_select->click();
            QLabel* line = selector->ui->label_status;
            // The message shows grey until its kind's colour replaces it.
            QVERIFY(QTest::qWaitFor([line] { return line->styleSheet() != QLatin1String("QLabel { color: gray; }"); },
                                    10000));
            status = selector->ui->label_status->text();
            style = selector->ui->label_status->styleSheet();
            stayedOpen = selector->isVisible();
            QTableView* view = selector->ui->tableView;
            const int row = column(view, 0).indexOf("MILK");
            QVERIFY(row >= 0);
            const QModelIndex index = view->model()->index(row, 1);
            // The row may lie outside the visible part, where its rectangle could not be clicked,
            // so it is scrolled into view before the position is worked out.
            view->scrollTo(index);
            const QPoint centre = view->visualRect(index).center();
            // The events go to the viewport because visualRect() gives viewport coordinates and
            // item views take mouse input there.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
        });
        QCOMPARE(status, QStringLiteral("Please select a product by clicking on table row first"));
        QVERIFY(style.contains("red"));
        QVERIFY(stayedOpen);
        QCOMPARE(chosen, QStringLiteral("MILK"));
    }

    void pickersWithoutCommands()
    {
        auto screen = PosFixture::makeScreen({{"pos_search_button_enabeld", 1}}, {0});
        bool commandsHidden = false;
        runInventoryPicker(screen.get(), [&](QWidget* host) {
            auto* picker = host->findChild<InventoryManagement*>();
            commandsHidden = picker->ui->groupBoxButtons->isHidden();
            picker->ui->pushClose->click();
        });
        QVERIFY(commandsHidden);
        // Starts at -1 so that a selector that never opened cannot pass for one with no extra
        // buttons.
        int visibleButtons = -1;
        runProductSelector(screen.get(), [&](QWidget* modal) {
            visibleButtons = 0;
            for (QPushButton* button : modal->findChildren<QPushButton*>()) {
                // Counts what is visible while the dialog is open, apart from Select and Close,
                // which a picker needs.
                if (button->isVisible() && button->objectName() != "push_select" && button->objectName() != "push_close") {
                    ++visibleButtons;
                }
            }
            qobject_cast<ProductSelector*>(modal)->ui->push_close->click();
        });
        QCOMPARE(visibleButtons, 0);
    }
};

// The class is declared in a .cpp file, so its moc output is included after it; the Q_OBJECT code
// would otherwise not be linked in.
CORVALO_TEST_MAIN(TestSalesPickers)
#include "tst_sales_pickers.moc"
