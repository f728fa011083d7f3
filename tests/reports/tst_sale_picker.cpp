/*
 * Opens the sales list as a modal picker from the sales screen and checks which sale ends up on
 * that screen. A test builds the screen, queues a function that operates the picker, and clicks a
 * search button; that click returns only when the picker has closed. The function therefore runs
 * in the middle of the click and stores what it sees in local variables, which are compared
 * afterwards. The outcome is read from the screen's transactionId, and four ways out are covered:
 * Select without a row, Select with one, Close, and closing the dialog itself.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "ReportsEntries.h"
#include "SalesListFixture.h"
#include "SalesManagement.h"
#include "TestMain.h"
#include "ui_SalesManagement.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QTabWidget>
#include <QString>
#include <QTableView>
#include <QWidget>

#include <memory>

// The sales list as the sales screen's invoice and receipt picker, on the real screen.
class TestSalePicker : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;

    // Matches on objectName. Callers use the result at once, so the name has to exist on the
    // screen.
    static QPushButton* button(QWidget* screen, const char* name)
    {
        return screen->findChild<QPushButton*>(QLatin1String(name));
    }

    // Brings the tab that holds `widget` to the front.
    static void showTabOf(QWidget* widget)
    {
        // Climbs from the widget towards the window. A tab page sits inside the tab widget's
        // internal stacked widget, so the QTabWidget is the parent of the page's parent. The climb
        // stops at the innermost tab widget that holds the page and leaves outer ones as they are.
        for (QWidget* page = widget; page && page->parentWidget(); page = page->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget())) {
                if (tabs->indexOf(page) >= 0) {
                    tabs->setCurrentWidget(page);
                    return;
                }
            }
        }
    }

    // Gives null when the dialog does not contain the sales list. The callers then close the
    // dialog, so that the blocked click can return.
    static SalesManagement* pageIn(QWidget* host)
    {
        return host->findChild<SalesManagement*>();
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(SalesListFixture::setUp(false, QString(), &mainWindow));
        // Supplies the "sale_picker" entry, which cleanupTestCase replaces with an empty factory.
        registerReportsEntries();
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        // The registry is a single shared instance, so the factory is taken out before the fixture
        // it works on is torn down.
        DialogRegistry::instance().registerFactory(QStringLiteral("sale_picker"), nullptr);
        SalesListFixture::tearDown();
    }

    void invoices()
    {
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        QVERIFY(button(screen.get(), "pushInvoiceSearch")->isEnabled());
        QVERIFY(button(screen.get(), "pushSearchReceipt")->isEnabled());
        // Starts from a known invoice, so that the later change to 7 can only come from the
        // picker.
        screen->openInvoice(QStringLiteral("2"));
        QCOMPARE(screen->transactionId, QStringLiteral("2"));

        QList<qlonglong> listed;
        QString heading;
        // Starts as false, so the check below also fails if the function leaves early without
        // finding the list.
        bool openAfterEmptySelect = false;
        answerer.answerWith([&](QWidget* host) {
            SalesManagement* page = pageIn(host);
            if (!page) {
                host->close();
                return;
            }
            heading = page->ui->labelStatus->text();
            listed = SalesListFixture::ids(page->ui->tableViewSales);
            // As a picker the list trades its export and delete buttons for Select and Close.
            // isHidden tests the explicit state of each button.
            QVERIFY(page->ui->pushExport->isHidden() && page->ui->buttonDelete->isHidden());
            QVERIFY(!page->ui->pushSelect->isHidden() && !page->ui->pushClose->isHidden());
            host->resize(1280, 800);
            Artifacts::saveScreenshot(host, "picker_invoices");
            // Pressed with no row chosen: the dialog has to stay open, or the user would return to
            // the screen without a sale.
            page->ui->pushSelect->click();
            openAfterEmptySelect = host->isVisible();
            // The row is looked up by sale id, so the test does not depend on where sale 7 stands
            // in the list.
            const int row = SalesListFixture::rowOf(page->ui->tableViewSales, 7);
            page->ui->tableViewSales->setCurrentIndex(page->ui->tableViewSales->model()->index(row, 0));
            page->ui->pushSelect->click();
        });
        button(screen.get(), "pushInvoiceSearch")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().className, QStringLiteral("CorvaloDialog"));
        QCOMPARE(heading, QStringLiteral("SELECT ANY TABLE ROW BY SINGLE CLICK AND THEN PRESS SELECT BUTTON"));
        // Compared as an ordered list. None of these ids is among the receipts 1, 4, 6 and 8 that
        // the other search lists.
        QCOMPARE(listed, (QList<qlonglong>{2, 3, 7}));
        QVERIFY(openAfterEmptySelect);
        QCOMPARE(screen->transactionId, QStringLiteral("7"));
        QCOMPARE(PosFixture::text(screen.get(), "lineInvoiceNumber"), QStringLiteral("7"));
        screen->resize(1280, 800);
        // The invoice number may sit on a tab that is not in front; this affects only the picture.
        showTabOf(PosFixture::child(screen.get(), "lineInvoiceNumber"));
        Artifacts::saveScreenshot(screen.get(), "invoice_opened");

        // Close chooses nothing: the sale on the screen stays.
        answerer.answerWith([](QWidget* host) {
            SalesManagement* page = pageIn(host);
            if (page) {
                // Sale 3 is clicked first, so the test shows that Close drops a choice already
                // made and not merely that nothing was chosen.
                SalesListFixture::clickRow(page->ui->tableViewSales,
                                           SalesListFixture::rowOf(page->ui->tableViewSales, 3));
                page->ui->pushClose->click();
            } else {
                host->close();
            }
        });
        button(screen.get(), "pushInvoiceSearch")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(screen->transactionId, QStringLiteral("7"));
    }

    // Receipts only; a host closed by its title bar after a click returns the clicked sale.
    void receipts()
    {
        auto screen = PosFixture::makeScreen({{"POS_MODE", 1}});
        QList<qlonglong> listed;
        answerer.answerWith([&listed](QWidget* host) {
            SalesManagement* page = pageIn(host);
            if (!page) {
                host->close();
                return;
            }
            listed = SalesListFixture::ids(page->ui->tableViewSales);
            // Only a click, with Select never pressed. The same click followed by the Close button
            // is discarded in invoices, whereas closing the dialog itself keeps it, so sale 4 has
            // to arrive on the screen.
            SalesListFixture::clickRow(page->ui->tableViewSales, SalesListFixture::rowOf(page->ui->tableViewSales, 4));
            host->close();
        });
        button(screen.get(), "pushSearchReceipt")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(listed, (QList<qlonglong>{1, 4, 6, 8}));
        QCOMPARE(screen->transactionId, QStringLiteral("4"));
        QCOMPARE(PosFixture::text(screen.get(), "lineReceiptNumber"), QStringLiteral("4"));
    }
};

CORVALO_TEST_MAIN(TestSalePicker)
#include "tst_sale_picker.moc"
