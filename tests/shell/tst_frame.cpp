#include "Artifacts.h"
#include "CAppContext.h"
#include "MainWindow.h"
#include "ModalAnswerer.h"
#include "TestMain.h"

#include <QSettings>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QVariant>

// A sales screen as far as the frame can tell.
class CPOS : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;
    bool mayClose = true;
    int closeChecks = 0;

public slots:
    bool prepareClose()
    {
        ++closeChecks;
        return mayClose;
    }
};

// The frame's shared operations, reachable for the test.
class FrameWindow : public MainWindow
{
    Q_OBJECT

public:
    using MainWindow::createPlaceholderLabel;
    using MainWindow::removePosScreen;
    using MainWindow::setThemeStyleSheet;
    using MainWindow::storeTheme;
    using MainWindow::rebuildCurrentScreen;
    using MainWindow::currentScreen;
};

class TestFrame : public QObject
{
    Q_OBJECT

private slots:
    // Only the first dialog child is centred; the formula holds for a dialog
    // larger than the window too.
    void resizeCentresFirstDialog()
    {
        FrameWindow window;
        window.show();
        window.move(10, 20);
        QTRY_COMPARE(window.pos(), QPoint(10, 20));
        auto* first = new QDialog(&window);
        auto* second = new QDialog(&window);
        first->resize(301, 201);
        second->resize(301, 201);
        first->move(0, 0);
        second->move(0, 0);
        window.resize(1000, 600);
        QTRY_COMPARE(first->pos(), QPoint(360, 220));
        QCOMPARE(second->pos(), QPoint(0, 0));

        QCOMPARE(MainWindow::centredDialogPosition(QRect(10, 20, 400, 300), QSize(600, 500)), QPoint(-90, -80));
    }

    void resizeWithoutDialog()
    {
        FrameWindow window;
        auto* label = new QLabel(&window);
        label->move(5, 5);
        window.show();
        window.resize(700, 500);
        QTest::qWait(20);
        QCOMPARE(label->pos(), QPoint(5, 5));
    }

    // A sales screen in the central area gives way to an empty label once it
    // agreed to close; one that refuses stays; any other screen stays.
    void removeSalesScreen()
    {
        FrameWindow window;
        auto* home = new QLabel("home", &window);
        window.setCentralWidget(home);
        QVERIFY(window.removePosScreen());
        QCOMPARE(window.centralWidget(), static_cast<QWidget*>(home));

        QPointer<CPOS> pos = new CPOS(&window);
        window.setCentralWidget(pos);
        pos->mayClose = false;
        QVERIFY(!window.removePosScreen());
        QCOMPARE(window.centralWidget(), static_cast<QWidget*>(pos.data()));
        QCOMPARE(pos->closeChecks, 1);

        pos->mayClose = true;
        QVERIFY(window.removePosScreen());
        QVERIFY(window.centralWidget() != pos.data());
        QTRY_VERIFY(pos.isNull());
        auto* empty = qobject_cast<QLabel*>(window.centralWidget());
        QVERIFY(empty);
        QVERIFY(empty->text().isEmpty());

        QLabel* placeholder = window.createPlaceholderLabel();
        QCOMPARE(placeholder->styleSheet(), QStringLiteral("QLabel { background-color: #323232 }"));
        QCOMPARE(placeholder->parent(), &window);
    }

    // Nothing is rebuilt before a screen was opened; afterwards the opener runs again.
    void rebuild()
    {
        FrameWindow window;
        window.rebuildCurrentScreen();
        int built = 0;
        window.currentScreen = [&built] { ++built; };
        window.rebuildCurrentScreen();
        QCOMPARE(built, 1);
    }

    void permissionGate_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QList<int>>("modules");
        QTest::addColumn<int>("module");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("administrator, no modules") << "ADMINISTRATOR" << QList<int>{} << 15 << true;
        QTest::newRow("module granted") << "MANAGER" << QList<int>{2, 15} << 15 << true;
        QTest::newRow("module missing") << "MANAGER" << QList<int>{2} << 15 << false;
        QTest::newRow("lower-case administrator") << "administrator" << QList<int>{} << 2 << false;
        QTest::newRow("nobody logged in") << "" << QList<int>{} << 20 << false;
    }

    // The gate refuses with the "Module Permission" box and nothing else.
    void permissionGate()
    {
        QFETCH(QString, role);
        QFETCH(QList<int>, modules);
        QFETCH(int, module);
        QFETCH(bool, allowed);
        CAppContext* context = CAppContext::instance();
        context->roleName = role;
        context->setModulePermissions(std::list<int>(modules.begin(), modules.end()));
        FrameWindow window;
        ModalAnswerer answerer;
        if (!allowed) {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        QCOMPARE(window.checkPermission(module), allowed);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.failures().isEmpty());
        if (!allowed) {
            QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
            QCOMPARE(answerer.last().text, QStringLiteral("You are not allowed to access this function. Please contact "
                                                          "ADMINISTRATOR user of Corvalo and request desired permissions."));
        }
    }

    // Each theme sets the style sheet with the font size, stores the theme and
    // names it in the context; an unreadable name means no theme.
    void themes()
    {
        CAppContext* context = CAppContext::instance();
        context->settings->setValue("text_font_size", 18);
        context->settings->remove("theme");
        FrameWindow window;
        window.setThemeStyleSheet("dark");
        QVERIFY(qApp->styleSheet().contains("font-size: 18px"));
        QVERIFY(!qApp->styleSheet().contains("{FONT-SIZE}"));
        QCOMPARE(window.styleSheet(), qApp->styleSheet());
        // Showing a theme stores nothing; only the user's choice is stored.
        QVERIFY(!context->settings->contains("theme"));
        QCOMPARE(context->themeName, QStringLiteral("dark"));
        const QString dark = qApp->styleSheet();

        window.setThemeStyleSheet("light");
        QVERIFY(qApp->styleSheet().contains("font-size: 18px"));
        QVERIFY(qApp->styleSheet() != dark);
        QCOMPARE(context->themeName, QStringLiteral("light"));

        window.setThemeStyleSheet("");
        QVERIFY(qApp->styleSheet().isEmpty());
        QVERIFY(window.storeTheme(""));
        QCOMPARE(context->settings->value("theme").toString(), QStringLiteral("no_theme"));
        QCOMPARE(context->themeName, QStringLiteral("no_theme"));
    }
};

CORVALO_TEST_MAIN(TestFrame)
#include "tst_frame.moc"
