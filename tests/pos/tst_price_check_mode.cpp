/*
 * Drives the sales screen in price check mode and checks that a scan, a typed code, the product
 * list and the selector each show T10's details in a dialog while the line count stays the same.
 * The dialogs are modal, so a road only queues the step that opens one; showsDetails then
 * registers the answer that reads and closes the details dialog, and waits for it. The databases
 * and the T10 row are made once, while each test makes its own screen. Two ways out of the mode
 * are checked as well: its button and deleting a line.
 */
#include "CAppContext.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>
#include <QLatin1Char>

#include <functional>
#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

// Stock and price check mode on the sales screen: every road that would
// add an item shows the stock and price details instead.
class TestPriceCheckMode : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    // Answers the price check dialog once it is filled: "title|code|name".
    static void readPriceCheck(ModalAnswerer& answerer, QString* seen)
    {
        // The lambda writes through the pointer once the dialog is up, so the string must live
        // until the answers are done. If either label is missing the string stays empty and the
        // caller's comparison fails.
        answerer.answerWith([seen](QWidget* dialog) {
            auto* banner = dialog->findChild<QLabel*>(QStringLiteral("label_product_name"));
            auto* code = dialog->findChild<QLabel*>(QStringLiteral("label_stock_code"));
            if (banner && code) {
                // The name may arrive after the dialog opens, so it is awaited for up to 5
                // seconds. On a timeout the name part stays empty, as in "Stock and Price
                // Details|T10|", which showsDetails rejects.
                if (!QTest::qWaitFor([banner]() { return !banner->text().isEmpty(); }, 5000)) {
                    qWarning("the price check dialog was not filled");
                }
                *seen = QStringList{dialog->windowTitle(), code->text(), banner->text()}.join(QLatin1Char('|'));
            }
            // The dialog has to be closed on both paths, or its modal loop would not return. The
            // cast relies on the answered widget being a QDialog.
            if (auto* close = dialog->findChild<QPushButton*>(QStringLiteral("pushClose"))) {
                close->click();
            } else {
                static_cast<QDialog*>(dialog)->reject();
            }
        });
    }

    static QPushButton* priceCheck(CPOS* screen)
    {
        return screen->findChild<QPushButton*>(QStringLiteral("pushPriceCheck"));
    }

    // Runs `road` with the mode on and checks that it showed T10's details and added nothing.
    static void showsDetails(CPOS* screen, const std::function<void(ModalAnswerer&)>& road)
    {
        const qint64 lines = PosFixture::lineCount();
        ModalAnswerer answerer;
        QString seen;
        // A road may register answers for dialogs of its own, so it runs before readPriceCheck to
        // put those ahead of the details dialog. It must not open a dialog directly, because the
        // answer for the details is not registered yet.
        road(answerer);
        readPriceCheck(answerer, &seen);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(seen, QStringLiteral("Stock and Price Details|T10|Shampoo"));
        QCOMPARE(PosFixture::lineCount(), lines);
        QVERIFY(screen->priceCheckMode);
    }

private slots:
    void initTestCase()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        QVERIFY(PosFixture::addStock(PosFixture::stock("T10", "Shampoo", 1, 10.0, 50, 0, 10.0)) > 0);
    }

    void init()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        mainWindow.calls.clear();
    }

    // Runs after a failed test as well, so the stub selector does not stay registered for the next
    // one.
    void cleanup() { DialogRegistry::instance().registerFactory(QStringLiteral("product_selector"), {}); }

    void everyRoadShowsDetails()
    {
        DialogRegistry::instance().registerFactory(QStringLiteral("product_selector"), [](QWidget* parent,
                                                                                          const QVariant&) {
            auto* dialog = new QDialog(parent);
            dialog->setWindowTitle(QStringLiteral("Product Selector"));
            // The property is set on finished, which accept() also emits, so accepting the dialog
            // is enough to choose T10.
            QObject::connect(dialog, &QDialog::finished, dialog,
                             [dialog]() { dialog->setProperty("selection", QStringLiteral("T10")); });
            return dialog;
        });
        auto screen = PosFixture::makeScreen();
        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(screen.get()));

        // A button's shortcut clicks it a moment later.
        QTest::keyClick(screen.get(), Qt::Key_F11);
        QTRY_VERIFY(priceCheck(screen.get())->isChecked());
        QVERIFY(screen->priceCheckMode);
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("System is now in price & stock checking mode"));

        showsDetails(screen.get(), [&](ModalAnswerer&) {
            QTimer::singleShot(0, [&]() { PosFixture::scan(screen.get(), QStringLiteral("T10")); });
        });
        // Two dialogs follow each other here: the first answer enters the code, the second reads
        // the details.
        showsDetails(screen.get(), [&](ModalAnswerer& answerer) {
            answerer.answerWith([](QWidget* dialog) {
                dialog->findChild<QLineEdit*>(QStringLiteral("lineEditValue"))->setText(QStringLiteral("T10"));
                dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
            });
            QMetaObject::invokeMethod(screen->findChild<QPushButton*>(QStringLiteral("pushEnterCode")), "click",
                                      Qt::QueuedConnection);
        });
        showsDetails(screen.get(), [&](ModalAnswerer&) {
            auto* products = screen->findChild<QComboBox*>(QStringLiteral("comboBoxProducts"));
            products->setEditText(QStringLiteral("Shampoo"));
            // A queued call copies its arguments, so the slot gets the text as it is now,
            // "Shampoo".
            QMetaObject::invokeMethod(screen.get(), "on_comboBoxProducts_activated", Qt::QueuedConnection,
                                      Q_ARG(QString, products->currentText()));
        });
        showsDetails(screen.get(), [&](ModalAnswerer& answerer) {
            answerer.acceptDialog();
            QMetaObject::invokeMethod(screen->findChild<QPushButton*>(QStringLiteral("pushSelect")), "click",
                                      Qt::QueuedConnection);
        });

        // Off again: no message, and the next scan sells.
        const QString status = PosFixture::statusText(screen.get());
        priceCheck(screen.get())->click();
        QVERIFY(!screen->priceCheckMode);
        QCOMPARE(PosFixture::statusText(screen.get()), status);
        const qint64 lines = PosFixture::lineCount();
        // No answerer is set up because no dialog is expected with the mode off, and the count can
        // be compared right after the scan.
        PosFixture::scan(screen.get(), QStringLiteral("T10"));
        QCOMPARE(PosFixture::lineCount(), lines + 1);
    }

    void lineDeleteEndsMode()
    {
        auto screen = PosFixture::makeScreen();
        priceCheck(screen.get())->click();
        QVERIFY(screen->priceCheckMode);
        // Called by name from the same thread, the slot runs before invokeMethod returns, so the
        // checks need no wait. Button and flag are checked apart because they are separate state.
        QMetaObject::invokeMethod(screen.get(), "on_pushDeleteItem_clicked");
        QVERIFY(!priceCheck(screen.get())->isChecked());
        QVERIFY(!screen->priceCheckMode);
    }
};

CORVALO_TEST_MAIN(TestPriceCheckMode)
#include "tst_price_check_mode.moc"
