#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

#include <memory>
#include <QLatin1String>
#include <QLayoutItem>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QWidget>

// The layout pass of the sales screen: run 300 ms after each resize, it
// aligns the total and entry boxes by the settings of the screen.
class TestPosLayout : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;

    template <typename T = QWidget> static T* w(CPOS* screen, const char* name)
    {
        auto* widget = screen->findChild<T*>(QLatin1String(name));
        if (!widget) {
            qWarning("no widget %s", name);
        }
        return widget;
    }

    // A screen shown at its usual size; the pass of the first show is waited out.
    static std::unique_ptr<CPOS> shownScreen(const QVariantMap& settings)
    {
        auto screen = PosFixture::makeScreen(settings);
        screen->resize(1354, 727);
        if (!PosFixture::showActive(screen.get())) {
            qWarning("screen not active");
        }
        waitForPass(screen.get());
        return screen;
    }

    // The pass runs in the event loop after the last resize; it hides the
    // unit cost box, or sizes it to the discount box when it is shown.
    static void waitForPass(CPOS* screen)
    {
        QWidget* unitCost = w(screen, "lineEdit_unit_cost");
        QWidget* discount = w(screen, "lineEditAbsDiscount");
        if (!QTest::qWaitFor([=] { return unitCost->isHidden() || unitCost->maximumWidth() == discount->width(); })) {
            qWarning("no layout pass");
        }
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
    }

    // The settings combinations that the pass reads: the adjustment box, the
    // tax box that sets the payment type's width, and the purchase cost.
    void pass_data()
    {
        QTest::addColumn<bool>("adjustment");
        QTest::addColumn<bool>("tax");
        QTest::addColumn<bool>("purchaseCost");
        QTest::addColumn<bool>("scanner");
        QTest::addColumn<QString>("grab");

        QTest::newRow("adjustment off") << false << true << false << true << "adjustment_off";
        QTest::newRow("adjustment on") << true << true << false << true << "adjustment_on";
        QTest::newRow("adjustment on, tax off") << true << false << false << true << "";
        QTest::newRow("purchase cost on") << false << true << true << true << "purchase_cost_on";
        QTest::newRow("all on, no scanner line") << true << true << true << false << "";
    }

    void pass()
    {
        QFETCH(bool, adjustment);
        QFETCH(bool, tax);
        QFETCH(bool, purchaseCost);
        QFETCH(bool, scanner);
        QFETCH(QString, grab);

        auto screen = shownScreen({{"enable_total_adjustment", adjustment ? 1 : 0},
                                   {"enable_tax", tax ? 1 : 0},
                                   {"pos_show_purchase_cost", purchaseCost ? 1 : 0},
                                   {"enable_scanner_input", scanner ? 1 : 0}});
        CPOS* s = screen.get();

        // Adjustment box.
        QCOMPARE(w(s, "lineEditAdjustment")->isVisible(), adjustment);
        QCOMPARE(w(s, "label_adjustment")->isVisible(), adjustment);
        if (adjustment) {
            QWidget* taxBox = w(s, tax ? "lineEditTax" : "lineEdit_disabled_tax");
            QVERIFY(taxBox->isVisible());
            const int adjustmentOff = w(s, "lineEditAdjustment")->width() - w(s, "lineEditTotal")->width();
            const int paymentTypeOff = w(s, "comboPaymentType")->width() - taxBox->width();
            if (!purchaseCost) {
                QCOMPARE(adjustmentOff, 0);
                QCOMPARE(paymentTypeOff, 0);
            } else {
                // The price boxes are sized after the adjustment row; the grid
                // they share may move the total boxes by a pixel until the next pass.
                QVERIFY(qAbs(adjustmentOff) <= 1);
                QVERIFY(qAbs(paymentTypeOff) <= 1);
            }
        }
        QVERIFY(w(s, "comboPaymentType")->height() >= w(s, "lineEditTotal")->height());
        // The spacer after the payment type gives up its room when the adjustment box is off.
        QLayout* frameLayout = w(s, "frame_adjustment")->layout();
        QLayoutItem* spacer = frameLayout->itemAt(frameLayout->indexOf(w(s, "comboPaymentType")) + 1);
        QVERIFY(spacer && spacer->spacerItem());
        QCOMPARE(spacer->sizeHint().isNull(), !adjustment);

        // Purchase cost.
        QCOMPARE(w(s, "lineEdit_unit_cost")->isVisible(), purchaseCost);
        QCOMPARE(w(s, "label_unit_cost")->isVisible(), purchaseCost);
        if (purchaseCost) {
            QCOMPARE(w(s, "lineSelectedSalePrice")->width(), w(s, "lineEditDiscount")->width());
            QCOMPARE(w(s, "label_unit_cost")->width(), w(s, "labelAbsDiscount")->width());
        }

        // Heights: the entry boxes follow the scanner line, or the price box without it.
        QCOMPARE(w(s, "lineBarcodeScannerInput")->isVisible(), scanner);
        const int entryHeight = w(s, scanner ? "lineBarcodeScannerInput" : "lineSelectedSalePrice")->height();
        for (const char* name : {"lineSelectedSalePrice", "lineEditDiscount", "lineEditAbsDiscount", "lineEditItems",
                                 "lineEditSubItems"}) {
            QVERIFY2(w(s, name)->height() == entryHeight,
                     qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(QLatin1String(name))
                                    .arg(w(s, name)->height())
                                    .arg(entryHeight)));
        }

        if (!grab.isEmpty()) {
            Artifacts::saveScreenshot(s, grab);
        }
    }

    // The slot of the form's first product button narrows the button panel
    // to the square of the product grid. The built product page replaces the
    // form's buttons, so the slot is called by name.
    void buttonPanelWidth()
    {
        auto screen = shownScreen({});
        CPOS* s = screen.get();
        QWidget* grid = w(s, "scrollAreaPosButtonsContents");
        auto* panel = w(s, "groupBoxButtons");
        const int width = grid->width();
        const int height = grid->height();
        const int before = panel->maximumWidth();
        QVERIFY(!s->findChild<QPushButton*>(QStringLiteral("pushButton")));
        QVERIFY(QMetaObject::invokeMethod(s, "on_pushButton_clicked"));
        QCOMPARE(panel->maximumWidth(), width == height ? before : qMin(width, height) + 30);
    }

    // Each resize schedules its own pass, 300 ms later.
    void resizeRunsThePassAgain()
    {
        auto screen = shownScreen({{"enable_total_adjustment", 1}});
        CPOS* s = screen.get();
        auto* adjustment = w<QLineEdit>(s, "lineEditAdjustment");
        auto* total = w<QLineEdit>(s, "lineEditTotal");
        QCOMPARE(adjustment->width(), total->width());

        // Something the pass puts right: the unit cost shown against the settings.
        w(s, "lineEdit_unit_cost")->show();
        s->resize(1024, 600);
        QVERIFY(w(s, "lineEdit_unit_cost")->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!w(s, "lineEdit_unit_cost")->isVisible(), 5000);
        Artifacts::saveScreenshot(s, QStringLiteral("resized_1024x600"));
    }
};

CORVALO_TEST_MAIN(TestPosLayout)
#include "tst_pos_layout.moc"
