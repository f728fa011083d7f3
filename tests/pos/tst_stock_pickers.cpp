#include "CAppContext.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "ModalAnswerer.h"
#include "NumberPad.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QByteArray>
#include <QLatin1String>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>

// The two stock pickers as the sales screen runs them: registry doubles that
// choose a stock code (or nothing), with the number pad over them.
class TestStockPickers : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    // The picker reports `code` (invalid when empty) as its selection when it finishes.
    static QDialog* choosing(QDialog* dialog, const QString& code)
    {
        // The finished signal follows accept and reject alike, so the property is set however the
        // dialog closes. The dialog is also the context object, which ends the connection with it.
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, code]() {
            dialog->setProperty("selection", code.isEmpty() ? QVariant() : QVariant(code));
        });
        return dialog;
    }

    static void registerDoubles(const QString& code)
    {
        DialogRegistry& registry = DialogRegistry::instance();
        // This factory creates nothing: the parent it gets must already be a dialog, which it
        // prepares and hands back. Any other parent gives null. The code is captured by value
        // because the reference ends with registerDoubles.
        registry.registerFactory(QStringLiteral("inventory_lookup"), [code](QWidget* parent, const QVariant&) {
            auto* host = qobject_cast<QDialog*>(parent);
            return host ? choosing(host, code) : nullptr;
        });
        // Unlike the lookup, the selector makes a dialog of its own, as a child of the parent it
        // is given.
        registry.registerFactory(QStringLiteral("product_selector"), [code](QWidget* parent, const QVariant&) {
            auto* dialog = new QDialog(parent);
            dialog->setWindowTitle(QStringLiteral("Product Selector"));
            return choosing(dialog, code);
        });
    }

    static void unregisterDoubles()
    {
        // The registry is a singleton that outlives each test, so an empty factory replaces each
        // double. disabledWhileNotRegistered relies on this to find both buttons disabled.
        DialogRegistry::instance().registerFactory(QStringLiteral("inventory_lookup"), {});
        DialogRegistry::instance().registerFactory(QStringLiteral("product_selector"), {});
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
    void cleanup() { unregisterDoubles(); }

    void pickersPreviewTheirChoice_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("F9, inventory lookup") << "pushButtonLookUp";
        QTest::newRow("Product Lookup...") << "pushSelect";
    }

    void pickersPreviewTheirChoice()
    {
        QFETCH(QString, button);
        registerDoubles(QStringLiteral("T10"));
        auto screen = PosFixture::makeScreen({{"pos_search_button_enabeld", 1}, {"pos_custom_price_tax_exclusive", 0}});
        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(screen.get()));
        auto* push = screen->findChild<QPushButton*>(button);
        QVERIFY(push->isVisible());
        QVERIFY(push->isEnabled());
        // The pad is opened before the picker so that its move to the dialog and back can be
        // observed.
        screen->showNumberPad(nullptr);
        QVERIFY(screen->numberPadShown);

        ModalAnswerer answerer;
        QWidget* padParentWhileRunning = nullptr;
        // Runs while the picker is open. A failing QVERIFY in here leaves only the lambda, so the
        // parent found is also kept for a check outside.
        answerer.answerWith([&](QWidget* dialog) {
            padParentWhileRunning = screen->numberPad ? screen->numberPad->parentWidget() : nullptr;
            QVERIFY(padParentWhileRunning == dialog);
            static_cast<QDialog*>(dialog)->accept();
        });
        // The answer has to be in place first, because a modal picker can run its own event loop
        // inside the key press or click.
        if (button == QLatin1String("pushButtonLookUp")) {
            QTest::keyClick(screen.get(), Qt::Key_F9);
        } else {
            push->click();
        }
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QVERIFY(padParentWhileRunning != nullptr);
        QVERIFY(screen->numberPad);
        // The pad must be back under the screen: Qt deletes children with their parent, so a pad
        // left on the picker would go with it.
        QCOMPARE(screen->numberPad->parentWidget(), static_cast<QWidget*>(screen.get()));
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Selected Product: Shampoo"));
        // The stock price 10.00 plus its 10 percent tax: 10.00 + 1.00 = 11.00.
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineSelectedSalePrice")), QStringLiteral("11.00"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditBarCode")), QStringLiteral("T10"));
    }

    void nothingChosen()
    {
        registerDoubles(QString());
        auto screen = PosFixture::makeScreen({{"pos_search_button_enabeld", 1}});
        for (const char* name : {"pushButtonLookUp", "pushSelect"}) {
            ModalAnswerer answerer;
            answerer.rejectDialog();
            // Queued, so the click runs from the event loop while the answerer waits, and a modal
            // picker cannot hold up this line.
            QMetaObject::invokeMethod(screen->findChild<QPushButton*>(name), "click", Qt::QueuedConnection);
            QVERIFY(answerer.waitUntilDone());
            QVERIFY(PosFixture::text(screen.get(), QStringLiteral("lineEditBarCode")).isEmpty());
            QVERIFY(PosFixture::text(screen.get(), QStringLiteral("lineSelectedSalePrice")).isEmpty());
        }
    }

    void disabledWhileNotRegistered()
    {
        auto screen = PosFixture::makeScreen({{"pos_search_button_enabeld", 1}});
        for (const char* name : {"pushButtonLookUp", "pushSelect"}) {
            auto* push = screen->findChild<QPushButton*>(name);
            QVERIFY(!push->isEnabled());
            push->click();
            // A click on a disabled button does nothing in Qt, so the slots are also called
            // directly. They too must leave the bar code and the status empty.
            QMetaObject::invokeMethod(screen.get(),
                                      name == QByteArray("pushSelect") ? "on_pushSelect_clicked"
                                                                       : "on_pushButtonLookUp_clicked");
        }
        QVERIFY(PosFixture::text(screen.get(), QStringLiteral("lineEditBarCode")).isEmpty());
        QVERIFY(PosFixture::statusText(screen.get()).isEmpty());
    }
};

CORVALO_TEST_MAIN(TestStockPickers)
#include "tst_stock_pickers.moc"
