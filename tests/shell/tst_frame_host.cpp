#include "Artifacts.h"
#include "CAppContext.h"
#include "MainWindow.h"
#include "QPOSDialog.h"
#include "TestMain.h"

#include <QPointer>
#include <QApplication>
#include <QObject>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>

// Stands in for the sales screen: a plain widget whose class name is "CPOS".
// When shown it asks the main window for a restart (or, the last time, closes
// normally), from inside its own call stack, as the real screen does.
class CPOS : public QWidget
{
    Q_OBJECT

public:
    CPOS(QWidget* parent, MainWindow* window, bool restart) : QWidget(parent), window(window), restart(restart)
    {
        ++alive;
    }
    ~CPOS() override { --alive; }

    static int alive;

protected:
    void showEvent(QShowEvent*) override
    {
        QTimer::singleShot(0, this, [this] {
            close();
            // The hook is the screen's very last act.
            if (restart) {
                window->onRestartPOS();
            } else {
                window->onPOSClosed();
            }
        });
    }

private:
    MainWindow* window;
    bool restart;
};

int CPOS::alive = 0;

// A window whose launch opens the stand-in in the full-screen host.
class HostWindow : public MainWindow
{
    Q_OBJECT

public:
    int launches = 0;
    int depth = 0;
    int deepest = 0;
    int restartsLeft = 0;

    QPOSDialog* makeHost() { return createPosHost(); }

    void launchPos() override
    {
        ++launches;
        QPOSDialog* host = createPosHost();
        auto* screen = new CPOS(host, this, restartsLeft-- > 0);
        ++depth;
        deepest = std::max(deepest, depth);
        execPosHost(screen);
        --depth;
    }

public slots:
    void onRestartPOS() override { restartPosHost(); }
    void onPOSClosed() override { closePosHost(); }
};

class TestFrameHost : public QObject
{
    Q_OBJECT

private:
    static int countHosts()
    {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets()) {
            if (qobject_cast<QPOSDialog*>(w)) {
                ++n;
            }
        }
        return n;
    }

private slots:
    // Twenty restarts, each asked for from inside the running screen, never
    // nest modal loops and leave no host or screen behind.
    void restartsDoNotNest()
    {
        HostWindow window;
        window.show();
        window.restartsLeft = 20;
        window.launchPos();
        QTRY_COMPARE_WITH_TIMEOUT(window.launches, 21, 10000);
        QTRY_VERIFY(window.posHostDialog() == nullptr);
        QCOMPARE(window.deepest, 1);
        QTRY_COMPARE(countHosts(), 0);
        QCOMPARE(CPOS::alive, 0);
    }

    // A host that is still running when the window goes is deleted with it.
    void hostDeletedWithWindow()
    {
        QPointer<QPOSDialog> host;
        {
            HostWindow window;
            window.show();
            window.restartsLeft = 0;
            // A host made but not run.
            host = window.makeHost();
            QVERIFY(host);
            QVERIFY(host->fullScreen);
            QVERIFY(host->isModal());
        }
        QVERIFY(host.isNull());
    }

    // The host swallows every key, Escape included, and goes full screen.
    void hostIgnoresKeys()
    {
        QPOSDialog host;
        host.fullScreen = true;
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(host.windowState() & Qt::WindowFullScreen);
        QTest::keyClick(&host, Qt::Key_Escape);
        QVERIFY(host.isVisible());
        host.close();
    }
};

CORVALO_TEST_MAIN(TestFrameHost)
#include "tst_frame_host.moc"
