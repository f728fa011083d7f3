/*
 * Checks how the sales screen closes, full screen or central, and when it creates a customer
 * screen. Both tests write settings first, build a CPOS afterwards and compare its state, the
 * message boxes that were answered and, for closing, the hooks called on the recording main
 * window. A short last test reads the package list of the source tree.
 */
#include "CPOS.h"
#include "CustomerScreen.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QFile>
#include <QIODevice>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QSettings>

class TestPosClose : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;

private slots:
    // Runs before each data row. closing() compares the complete list of hooks, and one customer
    // screen row needs customer_screen_mode to be unset, so nothing may carry over from the row
    // before.
    void init()
    {
        PosFixture::resetContext(&mainWindow);
    }

    // A restart replaces onPOSClosed() with onRestartPOS(); the two are not both called. The
    // answer 0 in the central row is never used, as no question is asked there.
    void closing_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("hooks");
        QTest::newRow("hosted, No") << true << false << int(QMessageBox::No) << false << QStringList();
        QTest::newRow("hosted, Yes") << true << false << int(QMessageBox::Yes) << true << QStringList{"onPOSClosed()"};
        QTest::newRow("hosted, Yes, restart") << true << true << int(QMessageBox::Yes) << true
                                              << QStringList{"onRestartPOS()"};
        QTest::newRow("central") << false << false << 0 << true << QStringList{"onPOSClosed()"};
    }

    void closing()
    {
        QFETCH(bool, fullScreen);
        QFETCH(bool, restart);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QStringList, hooks);
        // Written before the screen is built, since hostedFullScreen is expected to follow this
        // setting.
        PosFixture::settings()->setValue("launch_pos_full_screen", fullScreen);

        // The host stands in for the main window's full-screen dialog.
        QDialog host;
        auto* layout = new QGridLayout(&host);
        // The host owns the screen as its parent, so the screen is deleted when the host leaves
        // scope and must not be deleted here.
        auto* screen = new CPOS(&host);
        layout->addWidget(screen);
        host.resize(1354, 727);
        QVERIFY(PosFixture::showActive(&host));
        QCOMPARE(screen->hostedFullScreen, fullScreen);
        screen->restartRequested = restart;

        auto* close = screen->findChild<QPushButton*>("pushButtonClose");
        QCOMPARE(close->isVisible(), fullScreen);
        ModalAnswerer answerer;
        // Full screen has a visible close button, so it gets a real click, with the answer
        // registered first because the box blocks the click. The central screen hides the button,
        // so its slot is called by name and runs to its end without a box.
        if (fullScreen) {
            answerer.answerMessageBox(QMessageBox::StandardButton(answer));
            QTest::mouseClick(close, Qt::LeftButton);
        } else {
            QMetaObject::invokeMethod(screen, "on_pushButtonClose_clicked");
        }
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.failures().isEmpty());
        if (fullScreen) {
            QCOMPARE(answerer.records().size(), 1);
            QCOMPARE(answerer.last().title, QString("Close POS?"));
            QCOMPARE(answerer.last().text, QString("Do you really want to close POS?"));
        } else {
            QVERIFY(answerer.records().isEmpty());
        }
        QCOMPARE(screen->isVisible(), !closed);
        QCOMPARE(mainWindow.calls, hooks);
    }

    // A customer screen needs the display switched on and the mode not switched off. The rows also
    // cover settings stored as text, where "0" reads as false and "1" as true, and a mode that was
    // never stored, which counts as screen mode.
    void customerScreenOnlyWhenEnabled_data()
    {
        QTest::addColumn<QVariant>("display");
        QTest::addColumn<QVariant>("screenMode");
        QTest::addColumn<bool>("created");
        QTest::newRow("display off, screen mode") << QVariant(false) << QVariant(true) << false;
        QTest::newRow("display off, pole mode") << QVariant(false) << QVariant(false) << false;
        QTest::newRow("display off, stored as text") << QVariant("0") << QVariant("1") << false;
        QTest::newRow("display on, pole mode") << QVariant(true) << QVariant(false) << false;
        QTest::newRow("display on, screen mode") << QVariant(true) << QVariant(true) << true;
        QTest::newRow("display on, screen mode by default") << QVariant(true) << QVariant() << true;
        QTest::newRow("display on, stored as text") << QVariant("1") << QVariant("1") << true;
    }

    void customerScreenOnlyWhenEnabled()
    {
        QFETCH(QVariant, display);
        QFETCH(QVariant, screenMode);
        QFETCH(bool, created);
        // The pole display's port ("NONE") does not open: one box.
        const bool poleMode = display.toBool() && screenMode.isValid() && !screenMode.toBool();
        ModalAnswerer answerer;
        if (poleMode) {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        PosFixture::settings()->setValue("enable_customer_display", display);
        // An invalid value stands for a missing setting, so the key is left unwritten and the
        // screen has to use its default.
        if (screenMode.isValid()) {
            PosFixture::settings()->setValue("customer_screen_mode", screenMode);
        }
        CPOS screen(nullptr);
        QCOMPARE(screen.customerScreenEnabled, created);
        QCOMPARE(screen.customerScreen != nullptr, created);
        QCOMPARE(screen.findChildren<CustomerScreen*>().size(), created ? 1 : 0);
        // Runs the event loop for 1.2 s and counts again, so that a customer screen created late,
        // or a second one, would be noticed.
        QTest::qWait(1200);
        QCOMPARE(screen.findChildren<CustomerScreen*>().size(), created ? 1 : 0);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.failures().isEmpty());
        QCOMPARE(answerer.records().size(), poleMode ? 1 : 0);
    }

    void packageListNamesTheTools()
    {
        // CORVALO_SOURCE_DIR has to be a string literal, as it is joined to the path at compile
        // time.
        QFile list(QStringLiteral(CORVALO_SOURCE_DIR "/scripts/packages.txt"));
        QVERIFY2(list.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(list.fileName()));
        const QStringList packages = QString::fromUtf8(list.readAll()).split('\n');
        // contains() compares whole entries, so each package must stand alone on its line, without
        // trailing spaces or a comment.
        QVERIFY(packages.contains("poppler-utils"));
        QVERIFY(packages.contains("qttools5-dev-tools"));
    }
};

CORVALO_TEST_MAIN(TestPosClose)
#include "tst_posclose.moc"
