/*
 * Triggers the enabled commands in the main window's menus and measures the dialogs they open
 * against a fixed free area. An event filter on the application notices a dialog being shown and
 * queues a call that measures it and then rejects it, which lets the blocked command return. The
 * measurements and faults are collected in two lists and judged after the last command, so one
 * misplaced dialog does not hide the others. The fixed area has to be set in CorvaloDialog before
 * a dialog is placed.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CorvaloDialog.h"
#include "CustomerPicker.h"
#include "InventoryPickers.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "Progress.h"
#include "ReportsEntries.h"
#include "SettingsRunner.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "UrlRecorder.h"
#include "UserDialogs.h"
#include "VendorPicker.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

// Every dialog the main window's commands open, on a 1366 x 768 screen whose
// taskbar leaves 1366 x 728 free, over a window the user has moved to the
// lower right: centred over the window as far as the free area allows, never
// larger than it, and with every button in view.
class TestDialogPlacement : public QObject
{
    Q_OBJECT

    const QRect area{0, 0, 1366, 728};
    // One line for each dialog measured, written to dialogs.txt and searched at the end for
    // dialogs that must have appeared.
    QStringList measured;
    QStringList faults;

    static QString nameOf(const QWidget* dialog)
    {
        return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(dialog->metaObject()->className()),
                                               dialog->windowTitle());
    }

    // The lower bound wins when the bounds cross. A frame 1400 wide in the 1366 area gives high =
    // -34, and the result is 0, so the dialog starts at the left edge.
    static int clamped(int value, int low, int high) { return qMax(low, qMin(value, high)); }

    void measure(QDialog* dialog)
    {
        // Pending layout changes are applied first, since the button positions read below would
        // otherwise be out of date.
        if (QLayout* layout = dialog->layout()) {
            layout->activate();
        }
        const QString name = nameOf(dialog);
        const QRect frame = dialog->frameGeometry();
        measured << QStringLiteral("%1 at %2,%3 %4x%5")
                        .arg(name)
                        .arg(frame.x())
                        .arg(frame.y())
                        .arg(frame.width())
                        .arg(frame.height());
        if (!area.contains(frame)) {
            faults << name + QStringLiteral(": outside the free area");
        }
        QWidget* parent = dialog->parentWidget();
        // The position is checked just for a CorvaloDialog that has a parent and is not maximized;
        // other dialogs still have to stay inside the area and show their buttons.
        if (qobject_cast<CorvaloDialog*>(dialog) && parent && !dialog->isMaximized()) {
            const QPoint centre = parent->mapToGlobal(QPoint(parent->width() / 2, parent->height() / 2));
            // The centre of the 966x578 window at 400,150 is 883,439. A frameless 1000x600 dialog
            // would start at 383,139, but the area allows at most 366,128, so that is expected.
            // The + 1 is needed because QRect::right() and bottom() name the last pixel inside.
            const QPoint expected(
                clamped(centre.x() - dialog->width() / 2, area.left(), area.right() + 1 - frame.width()),
                clamped(centre.y() - dialog->height() / 2, area.top(), area.bottom() + 1 - frame.height()));
            if (frame.topLeft() != expected) {
                faults << name + QStringLiteral(": not centred over its window as far as the area allows");
            }
        }
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            bool scrolled = false;
            for (QWidget* up = button->parentWidget(); up && up != dialog; up = up->parentWidget()) {
                // A button inside a scroll area may lie out of view and be scrolled to, so being
                // cut off is no fault there.
                scrolled = scrolled || qobject_cast<QScrollArea*>(up);
            }
            if (!button->isVisibleTo(dialog) || scrolled) {
                continue;
            }
            // The button's position is relative to its own parent, so it is mapped to the dialog
            // before the two rectangles are compared.
            const QRect inDialog(button->mapTo(dialog, QPoint(0, 0)), button->size());
            if (!dialog->rect().contains(inDialog)) {
                faults << name + QStringLiteral(": button %1 cut off").arg(button->objectName());
            }
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow()) {
            // Measured once shown and placed, then closed, so the command goes on.
            QPointer<QDialog> guard(dialog);
            // The show event arrives before a modal dialog has entered its event loop. The queued
            // call runs from that loop, when the dialog is in place and can be rejected; the guard
            // covers a dialog deleted in the meantime.
            QMetaObject::invokeMethod(
                this,
                [this, guard] {
                    if (guard && guard->isVisible()) {
                        measure(guard);
                        // A Progress is measured but not rejected; ending it is left to the
                        // command that is running.
                        if (!qobject_cast<Progress*>(guard.data())) {
                            guard->reject();
                        }
                    }
                },
                Qt::QueuedConnection);
        }
        // The filter just watches: returning false lets the event go on to its receiver.
        return false;
    }

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        QVERIFY(!ShellFixture::createShopWithTwoUsers().isEmpty());
        registerInventoryPickers();
        registerCustomerPicker();
        registerVendorPicker();
        registerReportsEntries();
        registerUserDialogs();
        registerSettingsRunner();
        CorvaloDialog::availableArea = [this](const QWidget*) { return area; };
    }

    // The function held there captures this object, so it is removed before the object goes.
    void cleanupTestCase() { CorvaloDialog::availableArea = nullptr; }

    void everyCommandDialog()
    {
        auto answerer = std::make_unique<ModalAnswerer>();
        ShellFixture::queueLogin(*answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer->waitUntilDone());
        // The answerer is needed for the login alone. From here on the event filter closes the
        // dialogs, and two helpers must not act on the same one.
        answerer.reset();
        window.showNormal();
        // The right edge is 400 + 966 = 1366 and the bottom 150 + 578 = 728, so the window fills
        // the lower right corner of the free area and a larger dialog has to be shifted.
        window.setGeometry(400, 150, 966, 578);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        UrlRecorder links;

        // Commands that leave the window or the session, and the sales screen's own full-screen host.
        const QSet<QString> skipped = {"actionLogin", "actionLogout", "actionExit", "actionSwitch_Mode",
                                       "actionLanuch_POS", "action_Start_Shift"};
        QStringList triggered;
        qApp->installEventFilter(this);
        for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions()) {
                const QString name = action->objectName();
                // An entry that opens a submenu is no command itself; the submenu is found by
                // findChildren. The list of triggered names keeps an action that sits in several
                // menus from running twice.
                if (action->menu() || name.isEmpty() || skipped.contains(name) || triggered.contains(name)
                    || !action->isEnabled()) {
                    continue;
                }
                triggered << name;
                action->trigger();
                // The next command has to wait until no modal dialog is left, or it would run
                // underneath one.
                QTRY_VERIFY(!QApplication::activeModalWidget());
            }
        }
        qApp->removeEventFilter(this);
        QVERIFY(ShellFixture::keepLines("dialogs.txt", measured));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
        // The stock row, product and customer dialogs that ran off such a screen are among them.
        for (const char* dialog : {"CAddNewItemsBatch", "AddEditProductDialog", "ManageCustomers"}) {
            // The trailing space ends the class name as nameOf writes it, so a longer name with
            // the same beginning does not match.
            QVERIFY2(measured.filter(QString::fromLatin1(dialog) + " ").size() > 0, dialog);
        }
        window.close();
    }
};

CORVALO_TEST_MAIN(TestDialogPlacement)
#include "tst_dialog_placement.moc"
