/*
 * Opens the print preview of a two-report template and operates it from a timer while the dialog
 * is modal. showPrintPreview blocks the test function, so the timer callback collects the dialog's
 * state into local variables and then triggers the close action. The checks run once the call has
 * returned.
 */
#include "Artifacts.h"
#include "ReportEngine.h"
#include "ReportOwner.h"
#include "TestMain.h"

#include <QAction>
#include <QDir>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QToolBar>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLatin1String>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>

class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
    }

    void previewOfTwoReports()
    {
        ReportEngine engine(nullptr);
        ReportOwner owner(&engine);
        owner.answer = [](const QString& name, int recNo, int) -> QVariant {
            return name == QLatin1String("item") ? QVariant(QStringLiteral("Item %1").arg(recNo + 1)) : QVariant();
        };
        engine.reportRowCounts = {3, 1};
        QVERIFY(engine.openTemplate(QStringLiteral(":/test-templates/pages.xml")));

        // The starting values differ from the expected ones, so a callback that never reached the
        // dialog cannot pass the checks. They are compared after the preview because a failing
        // QVERIFY inside the lambda would leave just the lambda.
        int pageCount = -1;
        int currentPage = -1;
        QPrintPreviewWidget::ZoomMode zoomMode = QPrintPreviewWidget::CustomZoom;
        QString closeText;
        bool closeIcon = false;
        bool triggered = false;
        QPointer<QPrintPreviewDialog> seen;

        // Acts once the modal preview shows its pages.
        QTimer poll;
        poll.setInterval(50);
        connect(&poll, &QTimer::timeout, this, [&]() {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            auto* pages = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
            // A page count of 0 means the preview is not laid out yet, so the next tick tries
            // again. The triggered flag stops a later tick from acting twice while the queued
            // trigger is still pending.
            if (!pages || pages->pageCount() == 0 || triggered) {
                return;
            }
            seen = dialog;
            pageCount = pages->pageCount();
            currentPage = pages->currentPage();
            zoomMode = pages->zoomMode();
            Artifacts::saveScreenshot(dialog, QStringLiteral("preview"));
            const QList<QToolBar*> bars = dialog->findChildren<QToolBar*>();
            QAction* close = nullptr;
            // value(0) gives a null pointer for an empty list, where first() must not be called;
            // without a toolbar the loop runs over an empty action list.
            for (QAction* action : bars.value(0) ? bars.first()->actions() : QList<QAction*>()) {
                if (action->text() == QLatin1String("&Close...")) {
                    close = action;
                }
            }
            // Rejecting the dialog ends the modal call, so a missing action shows up as a failed
            // check on triggered and not as a long wait.
            if (!close) {
                dialog->reject();
                return;
            }
            closeText = close->text();
            const QImage expected = QIcon(QStringLiteral(":/resources/images/close.png")).pixmap(32).toImage();
            // The icon is compared by its pixels. A resource that failed to load would give a null
            // image, which could equal another null image, so that case is ruled out first.
            closeIcon = !expected.isNull() && close->icon().pixmap(32).toImage() == expected;
            triggered = true;
            // Queued, so that the dialog closes after this callback has returned and not while it
            // is still using the dialog.
            QMetaObject::invokeMethod(close, "trigger", Qt::QueuedConnection);
        });
        poll.start();
        // Never hangs: a preview still open after 30 s is closed.
        QTimer::singleShot(30000, this, []() {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        });

        engine.showPrintPreview(nullptr);
        poll.stop();

        QVERIFY(triggered);
        QCOMPARE(pageCount, 3);
        QCOMPARE(currentPage, 1);
        QCOMPARE(zoomMode, QPrintPreviewWidget::FitToWidth);
        QCOMPARE(closeText, QString("&Close..."));
        QVERIFY(closeIcon);
        QVERIFY(seen.isNull()); // closed by the action and deleted
        QVERIFY(QFileInfo::exists(Artifacts::path(QStringLiteral("preview.png"))));
        // Each page request runs both passes: the owner was asked in both.
        QVERIFY(owner.timesAsked("item") >= 8);
    }
};

CORVALO_TEST_MAIN(TestReportPreview)
#include "tst_report_preview.moc"
