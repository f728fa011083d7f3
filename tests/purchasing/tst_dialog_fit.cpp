#include "AddEditExpenseDialog.h"
#include "AddEditPurchaseOrder.h"
#include "Artifacts.h"
#include "PosFixture.h"
#include "PurchaseFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QTest>
#include <QWidget>

using PurchaseFixture::poChild;

// The order and expense dialogs as they are shown on a screen smaller than
// their designed size (the offscreen screen, smaller than 1366 x 768): the
// window stays on the screen and its buttons and status line in view.
class TestDialogFit : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    // The widget is wholly on the screen and nothing of it is clipped.
    static bool inView(QWidget* widget, QString* why)
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect global(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        if (!widget->isVisible() || !area.contains(global) || widget->visibleRegion() != QRegion(widget->rect())) {
            *why = widget->objectName() + QStringLiteral(" at %1,%2 %3x%4, visible part %5x%6")
                                              .arg(global.x())
                                              .arg(global.y())
                                              .arg(global.width())
                                              .arg(global.height())
                                              .arg(widget->visibleRegion().boundingRect().width())
                                              .arg(widget->visibleRegion().boundingRect().height());
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        PurchaseFixture::clearArtifacts();
        QVERIFY(PurchaseFixture::setUp(&mainWindow, "dialog_fit"));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(area.width() < 1027 && area.height() < 811);
    }

    void cleanupTestCase() { PosFixture::closeDatabases(); }

    // Maximised as the program asks, and restored (as a window system that
    // does not maximise a dialog leaves it).
    void purchaseOrder_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::newRow("maximised") << false;
        QTest::newRow("restored") << true;
    }

    void purchaseOrder()
    {
        QFETCH(bool, restored);
        AddEditPurchaseOrder dialog(&mainWindow, nullptr);
        QCOMPARE(dialog.size(), QSize(1027, 811));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY(dialog.isMaximized());
        if (restored) {
            dialog.showNormal();
            QTRY_VERIFY(!dialog.isMaximized());
        }
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(area.contains(dialog.frameGeometry()));
        Artifacts::saveScreenshot(&dialog, restored ? "order_restored" : "order_maximised");
        QString why;
        for (const char* name : {"labelStatus", "pushClose", "pushPreview", "pushPrint", "pushPrintToPDF", "pushSave"}) {
            QVERIFY2(inView(poChild<QWidget>(&dialog, name), &why), qPrintable(why));
        }
    }

    // A message makes the form taller than its window: the buttons stay in view.
    void expenseAfterMessage()
    {
        AddEditExpenseDialog dialog(&mainWindow);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resize(dialog.width(), dialog.minimumSizeHint().height() + 40);
        poChild<QLineEdit>(&dialog, "lineAmount")->setText(QStringLiteral("not a number"));
        poChild<QPushButton>(&dialog, "pushAdd")->click();
        QTRY_VERIFY(!poChild<QLabel>(&dialog, "labelStatus")->text().isEmpty());
        auto* scroll = poChild<QScrollArea>(&dialog, "scrollArea");
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        Artifacts::saveScreenshot(&dialog, "expense_message");
        QString why;
        for (int position : {scroll->verticalScrollBar()->minimum(), scroll->verticalScrollBar()->maximum()}) {
            scroll->verticalScrollBar()->setValue(position);
            for (const char* name : {"pushAdd", "pushClose"}) {
                QVERIFY2(inView(poChild<QWidget>(&dialog, name), &why), qPrintable(why));
            }
        }
    }
};

CORVALO_TEST_MAIN(TestDialogFit)
#include "tst_dialog_fit.moc"
