/*
 * Drives the ManageShift dialog through starting and stopping a shift and checks what it leaves in
 * the settings file. That file carries the state from one dialog to the next: starting writes the
 * flag and both balances, a newly built dialog picks its page from them, and stopping sets the
 * flag to false and the balances to 0. The tests run under a German locale, so amounts are typed
 * and shown with a decimal comma but stored with a point. Each expected message box needs its
 * answer registered before the click that opens it.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ManageShift.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QLatin1String>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QSettings>

class TestShift : public QObject
{
    Q_OBJECT

private:
    // Finds a child widget by object name and type; findChild gives null if either does not match,
    // and callers use the result unchecked, so names here must follow the dialog's form.
    template <typename T>
    static T* part(ManageShift& dialog, const char* name)
    {
        return dialog.findChild<T*>(QLatin1String(name));
    }

private slots:
    void init()
    {
        // The locale is assigned through the pointer after the reset, so the context keeps its
        // locale object and only the value becomes German.
        PosFixture::resetContext();
        *CAppContext::instance()->locale = QLocale(QLocale::German, QLocale::Germany);
        PosFixture::settings()->setValue("decimal_places", "2");
    }

    void startAndStopUnderADecimalComma()
    {
        {
            // This dialog lives in its own block and is destroyed before the next one is built, so
            // the second can know of the running shift only through what was stored.
            ManageShift dialog(nullptr);
            QCOMPARE(dialog.windowTitle(), QString("Shift Management"));
            QVERIFY(!dialog.shiftStarted);
            QVERIFY(PosFixture::showActive(&dialog));
            QCOMPARE(part<QStackedWidget>(dialog, "stackedWidget")->currentWidget()->objectName(),
                     QString("start_page"));
            // QApplication::focusWidget is null unless a window of the application is active,
            // which is why the dialog goes through showActive first.
            QCOMPARE(QApplication::focusWidget(), part<QLineEdit>(dialog, "line_initial_balance"));
            QTest::keyClicks(part<QLineEdit>(dialog, "line_initial_balance"), "150,50");
            QVERIFY(QFile::exists(Artifacts::saveScreenshot(&dialog, "shift_start_page")));

            ModalAnswerer answerer;
            // The message box runs its own event loop inside the click, so the answer has to be
            // waiting before the button is pressed.
            answerer.answerMessageBox(QMessageBox::Ok);
            QTest::mouseClick(part<QPushButton>(dialog, "push_start_shif"), Qt::LeftButton);
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QString("Shift Management"));
            QCOMPARE(answerer.last().text,
                     QString("Shift has been started. Now you can close this screen and stop the shift when required."));
            QVERIFY(dialog.shiftStarted);
            QVERIFY(!part<QPushButton>(dialog, "push_start_shif")->isEnabled());
        }
        QByteArray conf = PosFixture::settingsFileText();
        QVERIFY(conf.contains("shift_started=true"));
        QVERIFY(conf.contains("shift_initial_balance=150.5"));
        QVERIFY(conf.contains("shift_current_balance=150.5"));
        Artifacts::keep(TestEnvironment::settingsFile(), "shift_started.conf");

        // Cash taken meanwhile raised the running balance.
        PosFixture::settings()->setValue("shift_current_balance", 180.25);
        // Initial and running balance now differ, 150.5 against 180.25, so a stop page that mixed
        // them up would fail the checks below.
        ManageShift dialog(nullptr);
        QVERIFY(dialog.shiftStarted);
        QVERIFY(PosFixture::showActive(&dialog));
        QCOMPARE(part<QStackedWidget>(dialog, "stackedWidget")->currentWidget()->objectName(), QString("stop_page"));
        QCOMPARE(part<QLineEdit>(dialog, "line_initial_balance_2")->text(), QString("150,50"));
        QCOMPARE(part<QLineEdit>(dialog, "line_current_cash_balance")->text(), QString("180,25"));
        QVERIFY(QFile::exists(Artifacts::saveScreenshot(&dialog, "shift_stop_page")));

        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(part<QPushButton>(dialog, "push_stop_shift"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text,
                 QString("Shift has been stopped. Now you can close this screen and start the shift again."));
        QVERIFY(!dialog.shiftStarted);
        // The closing amount stays on the screen although the stored balances go back to 0.
        QCOMPARE(part<QLabel>(dialog, "label_closing_balance")->text(), QString("180,25"));
        QVERIFY(!part<QPushButton>(dialog, "push_stop_shift")->isEnabled());
        QVERIFY(QFile::exists(Artifacts::saveScreenshot(&dialog, "shift_stopped")));

        conf = PosFixture::settingsFileText();
        QVERIFY(conf.contains("shift_started=false"));
        // The line end is part of the match; without it a stored 0.75 would pass as 0.
        QVERIFY(conf.contains("shift_initial_balance=0\n"));
        QVERIFY(conf.contains("shift_current_balance=0\n"));
    }

    // Zero and negative amounts count as valid. In the grouped row the German point separates
    // thousands and the comma decimals, so 1.200,75 is stored as 1200.75.
    void anyNumberStartsAShift_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("zero") << "0" << QByteArray("shift_initial_balance=0\n");
        QTest::newRow("negative") << "-5,5" << QByteArray("shift_initial_balance=-5.5\n");
        QTest::newRow("grouped") << "1.200,75" << QByteArray("shift_initial_balance=1200.75\n");
    }

    void anyNumberStartsAShift()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, stored);
        ManageShift dialog(nullptr);
        part<QLineEdit>(dialog, "line_initial_balance")->setText(typed);
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        part<QPushButton>(dialog, "push_start_shif")->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(dialog.shiftStarted);
        QVERIFY(PosFixture::settingsFileText().contains(stored));
    }

    // In the last row the points stand where no group of three digits follows, so German rules do
    // not read 12.5.1 as a number.
    void invalidBalanceChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("text") << "abc";
        QTest::newRow("number and text") << "12x";
        QTest::newRow("point as decimal under a comma locale") << "12.5.1";
    }

    void invalidBalanceChangesNothing()
    {
        QFETCH(QString, typed);
        // A known balance is stored before the snapshot, so a dialog that wrote 0 or an empty
        // value after a rejected entry would change the file text.
        PosFixture::settings()->setValue("shift_initial_balance", 9);
        const QByteArray before = PosFixture::settingsFileText();
        ManageShift dialog(nullptr);
        QVERIFY(PosFixture::showActive(&dialog));
        auto* box = part<QLineEdit>(dialog, "line_initial_balance");
        box->setText(typed);
        // Focus is moved away from the box first, so finding it there after the error shows that
        // the dialog put it back.
        part<QPushButton>(dialog, "push_close_start_shift")->setFocus();

        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(part<QPushButton>(dialog, "push_start_shif"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Error"));
        QCOMPARE(answerer.last().text, QString("Please enter valid initial balance. This could be a value of the cash "
                                               "in your cash drawer"));
        QVERIFY(!dialog.shiftStarted);
        QVERIFY(part<QPushButton>(dialog, "push_start_shif")->isEnabled());
        QCOMPARE(dialog.focusWidget(), box);
        QCOMPARE(PosFixture::settingsFileText(), before);
    }

    // Presses the close button of the start page; the dialog must disappear and leave the settings
    // text identical to the byte.
    void closeButtonsChangeNothing()
    {
        const QByteArray before = PosFixture::settingsFileText();
        ManageShift dialog(nullptr);
        QVERIFY(PosFixture::showActive(&dialog));
        QTest::mouseClick(part<QPushButton>(dialog, "push_close_start_shift"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(PosFixture::settingsFileText(), before);
    }
};

CORVALO_TEST_MAIN(TestShift)
#include "tst_shift.moc"
