/*
 * Exercises the Progress window in its two forms, chosen by the third constructor argument: a text
 * with a busy bar, or an animation without text. The tests look inside through findChild, so they
 * depend on the types of the child widgets and not on their names. The last test creates windows
 * in bulk and checks that no widget or movie stays behind.
 */
#include "Artifacts.h"
#include "Progress.h"
#include "TestMain.h"

#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QProgressBar>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QSize>
#include <QSizePolicy>
#include <QString>
#include <QWidget>

namespace {

// Runs several rounds of the event loop, since handling one batch of events can post further ones,
// such as repaint requests. User input is left out so that a stray click cannot disturb a test.
void paint()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

}

class TestProgress : public QObject
{
    Q_OBJECT

private slots:
    void textForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("screenshot");

        // An empty text falls back to the default wording. The third column names the screenshot;
        // the second row leaves it empty and so takes none.
        QTest::newRow("empty") << QString() << "Please wait..." << "text";
        QTest::newRow("given") << "Exporting, please wait..." << "Exporting, please wait..." << QString();
    }

    void textForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, screenshot);

        Progress progress(nullptr, text, false);
        progress.show();
        QVERIFY(QTest::qWaitForWindowExposed(&progress));
        paint();

        auto* label = progress.findChild<QLabel*>();
        QVERIFY(label);
        QCOMPARE(label->text(), shown);
        QVERIFY(label->isVisible());
        auto* bar = progress.findChild<QProgressBar*>();
        QVERIFY(bar);
        // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator in place of a
        // percentage.
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 0);
        QVERIFY(bar->isVisible());
        QCOMPARE(progress.size(), QSize(300, 50));
        QCOMPARE(progress.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(progress.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QVERIFY(!progress.isModal());
        if (!screenshot.isEmpty()) {
            Artifacts::saveScreenshot(&progress, screenshot);
        }
    }

    void animatedForm()
    {
        Progress progress(nullptr, "Processing your payment, please wait...", true);
        progress.show();
        QVERIFY(QTest::qWaitForWindowExposed(&progress));

        auto* label = progress.findChild<QLabel*>();
        QVERIFY(label);
        QVERIFY(label->text().isEmpty());
        QVERIFY(!progress.findChild<QProgressBar*>());
        QMovie* movie = label->movie();
        QVERIFY(movie);
        QVERIFY(movie->isValid());
        QVERIFY2(movie->frameCount() > 1, qPrintable(QString::number(movie->frameCount())));
        QCOMPARE(movie->state(), QMovie::Running);
        // A new frame number within 3 seconds proves that the movie advances; the Running state
        // alone would not.
        const int firstFrame = movie->currentFrameNumber();
        QTRY_VERIFY_WITH_TIMEOUT(movie->currentFrameNumber() != firstFrame, 3000);
        paint();
        Artifacts::saveScreenshot(&progress, "animated");
    }

    // Callers create one per piece of work; nothing of them may stay behind.
    void manyWindowsLeaveNothing()
    {
        QWidget owner;
        const int topLevels = QApplication::topLevelWidgets().size();
        QList<QPointer<QMovie>> movies;
        for (int i = 0; i < 100; ++i) {
            // Four combinations take turns: i % 4 of 0 and 1 have no parent, 2 and 3 have owner,
            // and even numbers are animated. 100 rounds give 25 of each and so 50 movies.
            const bool animated = i % 2 == 0;
            Progress progress(i % 4 < 2 ? nullptr : &owner, QString(), animated);
            progress.show();
            paint();
            if (animated) {
                // QPointer turns null when its movie is deleted, so the list can be checked after
                // the windows are gone.
                movies << progress.findChild<QLabel*>()->movie();
            }
        }
        QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);
        QVERIFY(owner.children().isEmpty());
        QCOMPARE(movies.size(), 50);
        for (const auto& movie : movies) {
            QVERIFY(movie.isNull());
        }
    }
};

CORVALO_TEST_MAIN(TestProgress)
#include "tst_progress.moc"
