/*
 * Drives the sales screen's push_lock button and checks what the lock shows, what it holds back
 * and what it leaves unchanged. The databases, the SOAP stock and the user CASHIER1 are created
 * once, while the tests build their own screens. A modal prompt blocks the code that opens it, so
 * answers are queued on a ModalAnswerer before the click is posted. The login name, the
 * application style sheet and the "unlock" entry of DialogRegistry are shared state; a test that
 * replaces or removes that entry registers the real prompt again.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "ModalAnswerer.h"
#include "PasswordHash.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "ShellFixture.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "UnlockPrompt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QTableView>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QFile>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

// LOCK on the sales screen: the logged-in user's unlock prompt until that
// user's password is accepted; nothing of the sale changes.
class TestPosLock : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    // The click is posted, not made, so this returns before any modal loop starts and the caller
    // can go on to waitUntilDone, where the event loop delivers it.
    static void lock(CPOS* screen)
    {
        QMetaObject::invokeMethod(screen->findChild<QPushButton*>(QStringLiteral("push_lock")), "click",
                                  Qt::QueuedConnection);
    }

private slots:
    void initTestCase()
    {
        // Emptied first, so the later check that locked.png exists cannot be met by a picture from
        // an earlier run.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        QVERIFY(PosFixture::addStock(PosFixture::stock("SOAP", "Soap", 1, 2.0, 40, 0, 0.0)) > 0);
        // The user table gets the hash, while the tests type the plain password into the prompt.
        QVERIFY(ShellFixture::addUser(PosFixture::inventoryPath(), QStringLiteral("CASHIER1"),
                                      hashPassword(QStringLiteral("till-1")), QStringLiteral("SALES PERSON")));
        registerUnlockPrompt();
    }

    void init()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        mainWindow.calls.clear();
    }

    void nobodyLoggedIn()
    {
        auto screen = PosFixture::makeScreen();
        // CASHIER1 is still in the user table here, so the expected message depends on nobody
        // being logged in, not on an empty table.
        CAppContext::instance()->loginName.clear();
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        lock(screen.get());
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(!answerer.pending());
        // Nothing else comes.
        QTest::qWait(300);
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.last().title, QStringLiteral("Lock"));
        QCOMPARE(answerer.last().text,
                 QStringLiteral("Currently no users exist in the system, hence the lock function is not available."));
        answerer.writeTranscript();
    }

    void unlocksOnlyWithThePassword()
    {
        auto screen = PosFixture::makeScreen();
        CAppContext::instance()->loginName = QStringLiteral("CASHIER1");
        // A sheet of the screen's own lets the final comparison tell a restored style from one
        // that was merely cleared.
        const QString styleSheet = QStringLiteral("QScrollArea { background: white; }");
        screen->setStyleSheet(styleSheet);
        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(screen.get()));
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        // Read after the scan, so the values compared at the end belong to a sale that has begun.
        const QString sale = screen->transactionId;
        const QString total = PosFixture::text(screen.get(), QStringLiteral("lineEditTotal"));
        const qint64 lines = PosFixture::lineCount();

        ModalAnswerer answerer;
        QString styleWhileLocked;
        // Ended without a password: the prompt comes again.
        answerer.answerWith([&](QWidget* prompt) {
            // This runs while the prompt is open, the only time the locked style can be seen; it
            // is stored for the check after the wait.
            styleWhileLocked = screen->styleSheet();
            QCOMPARE(prompt->findChild<QLineEdit*>(QStringLiteral("editUserName"))->text(),
                     QStringLiteral("CASHIER1"));
            // The prompt is a window of its own and missing from the screen's grab, so it is
            // painted over the middle. With a shot 1354 wide and a prompt 400 wide, the left edge
            // falls at (1354 - 400) / 2 = 477.
            QPixmap shot = screen->grab();
            QPainter painter(&shot);
            const QPixmap promptShot = prompt->grab();
            painter.drawPixmap((shot.width() - promptShot.width()) / 2, (shot.height() - promptShot.height()) / 2,
                               promptShot);
            painter.end();
            shot.save(Artifacts::path(QStringLiteral("locked.png")), "PNG");
            static_cast<QDialog*>(prompt)->reject();
        });
        // A wrong password keeps it; the right one unlocks.
        bool stayedOnWrongPassword = false;
        answerer.answerWith([&](QWidget* prompt) {
            auto* password = prompt->findChild<QLineEdit*>(QStringLiteral("editPassword"));
            // keyClick delivers the key before it returns, so isVisible already shows the outcome
            // of the wrong password. Both attempts use the same prompt and add one record, not
            // two.
            password->setText(QStringLiteral("wrong"));
            QTest::keyClick(password, Qt::Key_Return);
            stayedOnWrongPassword = prompt->isVisible();
            password->setText(QStringLiteral("till-1"));
            QTest::keyClick(password, Qt::Key_Return);
        });
        lock(screen.get());
        QVERIFY(answerer.waitUntilDone(20000));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        // One record for the rejected prompt and one for the prompt that took both passwords.
        QCOMPARE(answerer.records().size(), 2);
        for (const ModalRecord& record : answerer.records()) {
            QCOMPARE(record.title, QStringLiteral("POS Locked"));
        }
        QCOMPARE(styleWhileLocked, QStringLiteral("background:transparent;"));
        QVERIFY(stayedOnWrongPassword);
        // Unlocked: the style sheet back, the sale as it was.
        QTRY_COMPARE(screen->styleSheet(), styleSheet);
        QCOMPARE(screen->transactionId, sale);
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTotal")), total);
        QCOMPARE(PosFixture::lineCount(), lines);
        QVERIFY(QFile::exists(Artifacts::path(QStringLiteral("locked.png"))));
    }

    // In every theme the screen looks the same before locking and after
    // unlocking, and every second row of the cart is readable.
    void lookKeptAcrossTheLock_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("none") << QString();
        QTest::newRow("dark") << QStringLiteral(":/resources/stylesheets/WindowsStyleSheet.txt");
        QTest::newRow("light") << QStringLiteral(":/resources/stylesheets/WindowsStyleSheetLight.txt");
    }

    void lookKeptAcrossTheLock()
    {
        QFETCH(QString, theme);
        QString themeSheet;
        if (!theme.isEmpty()) {
            QFile file(theme);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The placeholder is not style sheet syntax, so it has to be replaced before the text
            // is applied.
            themeSheet = QString::fromUtf8(file.readAll()).replace(QStringLiteral("{FONT-SIZE}"), QStringLiteral("14"));
        }
        // Set before the screen is made, so the screen is built and laid out under the theme.
        qApp->setStyleSheet(themeSheet);
        auto screen = PosFixture::makeScreen();
        CAppContext::instance()->loginName = QStringLiteral("CASHIER1");
        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(screen.get()));
        // The look compared is the one after the screen's start-up layout pass.
        QVERIFY(PosFixture::settled(screen.get()));
        // The cart needs at least two rows, because the background is sampled from row index 1
        // below.
        for (int i = 0; i < 4; ++i) {
            PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        }
        auto* cart = screen->findChild<QWidget*>(QStringLiteral("tableViewItems"));
        // What the screen applies after its start, and the scanner line's focus, as after unlocking.
        QMetaObject::invokeMethod(screen.get(), "ShowOrHidePOSButtons");
        // Puts the screen into the same state before both grabs: active, scanner line focused,
        // pending layouts done. The images are compared pixel by pixel, so a different focus or
        // size would count as a changed look.
        auto settle = [&screen]() {
            QApplication::setActiveWindow(screen.get());
            QMetaObject::invokeMethod(screen.get(), "SetFocusOnBarCode");
            const bool focused = QTest::qWaitFor([&screen]() {
                return screen->findChild<QWidget*>(QStringLiteral("lineBarcodeScannerInput"))->hasFocus();
            });
            // Layouts follow changed sizes before the grab.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return focused;
        };
        QVERIFY(settle());
        const QImage before = screen->grab().toImage();

        // An unlock prompt that lets the user in at once, so only the lock itself acts.
        QString styleWhileLocked;
        DialogRegistry::instance().registerRunner(QStringLiteral("unlock"),
                                                  [&screen, &styleWhileLocked](QWidget*, const QVariant&) {
                                                      styleWhileLocked = screen->styleSheet();
                                                      return 1;
                                                  });
        // Clicked directly, since this runner returns at once and no modal loop holds up the test.
        screen->findChild<QPushButton*>(QStringLiteral("push_lock"))->click();
        // The runner above refers to locals of this function, so it is replaced before any check
        // can return.
        registerUnlockPrompt();
        QCOMPARE(styleWhileLocked, QStringLiteral("background:transparent;"));
        QMetaObject::invokeMethod(screen.get(), "ShowOrHidePOSButtons");
        QVERIFY(settle());
        // The entry boxes keep the scanner line's height the layout pass gave them.
        const int entryHeight = screen->findChild<QWidget*>(QStringLiteral("lineBarcodeScannerInput"))->height();
        for (const char* box : {"lineEditDiscount", "lineEditItems"}) {
            QCOMPARE(screen->findChild<QWidget*>(QString::fromLatin1(box))->height(), entryHeight);
        }
        const QImage after = screen->grab().toImage();
        const QString name = theme.isEmpty() ? QStringLiteral("none") : QFileInfo(theme).baseName();
        // Both pictures are saved before the comparison, so they are there to look at when it
        // fails.
        before.save(Artifacts::path(QStringLiteral("before_lock_%1.png").arg(name)), "PNG");
        after.save(Artifacts::path(QStringLiteral("after_unlock_%1.png").arg(name)), "PNG");
        QVERIFY(before == after);

        // The second line's background, left of its text, is light under black text.
        auto* view = static_cast<QTableView*>(cart);
        // visualRect gives viewport coordinates, hence the grab of the viewport and not of the
        // whole view. Lightness runs from 0 to 255: white gives 255 and passes, a mid grey of 128
        // does not.
        const QRect second = view->visualRect(view->model()->index(1, 1));
        const QImage rows = view->viewport()->grab().toImage();
        const QColor background = rows.pixelColor(second.left() + 1, second.center().y());
        QVERIFY2(background.lightness() > 160, qPrintable(background.name()));
        qApp->setStyleSheet(QString());
    }

    void disabledWithoutPrompt()
    {
        // The entry is removed before the first screen is made and restored before the second, so
        // each button is checked on a screen built under that registration.
        DialogRegistry::instance().unregisterRunner(QStringLiteral("unlock"));
        auto screen = PosFixture::makeScreen();
        QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("push_lock"))->isEnabled());
        registerUnlockPrompt();
        auto registered = PosFixture::makeScreen();
        QVERIFY(registered->findChild<QPushButton*>(QStringLiteral("push_lock"))->isEnabled());
    }
};

CORVALO_TEST_MAIN(TestPosLock)
#include "tst_pos_lock.moc"
