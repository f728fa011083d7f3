/*
 * Shows dialogs and small widgets in live windows and checks their place, texts, focus, signals
 * and results. The CorvaloDialog tests build a parent, show the dialog over it and compare
 * geometry, two of them with a made-up screen area put into a static hook. The report date and
 * welcome tests write to the shared settings before they build a dialog, since its texts and
 * formats depend on them. Such values outlive a test, so a test must set what it relies on.
 * Waiting for exposure, activation or focus comes before the checks that need it.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CorvaloDialog.h"
#include "CorvaloLabel.h"
#include "ReportParameterDialog.h"
#include "ScannerInputEdit.h"
#include "SettingsFile.h"
#include "SortingProxyModel.h"
#include "TestMain.h"
#include "UrlRecorder.h"
#include "WelcomeDialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QRect>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QStandardItem>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace {

// Hands out the settings object that CAppContext holds, so a value written here is the one the
// dialogs under test go by. The caller does not own it.
QSettings* store()
{
    return CAppContext::instance()->settings;
}

}

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase()
    {
        store()->sync();
    }

    void corvaloDialogCentresOnParentAndMaximises()
    {
        // A screen large enough for the centred place.
        CorvaloDialog::availableArea = [](const QWidget*) { return QRect(0, 0, 1920, 1080); };
        // QVERIFY and QCOMPARE return from the function when they fail, so the hook is reset by a
        // guard rather than by a last line that might not be reached. Otherwise later tests would
        // run with this screen.
        const auto restore = qScopeGuard([] { CorvaloDialog::availableArea = nullptr; });
        QWidget parent;
        parent.setGeometry(200, 100, 1000, 800);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // Makes sure the window system put the parent where asked: its middle must be at (700,
        // 500) on the screen, as the place expected below is worked out from that point.
        QCOMPARE(parent.mapToGlobal(QPoint(500, 400)), QPoint(700, 500));

        CorvaloDialog dialog(&parent);
        dialog.resize(400, 300);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Half of 400 x 300 taken from the centre: 700 - 200 = 500 and 500 - 150 = 350.
        QCOMPARE(dialog.pos(), QPoint(500, 350));
        QVERIFY(!dialog.isMaximized());

        // Every show centres again.
        dialog.hide();
        // Moved away while hidden, so the old position cannot pass for a new centring.
        dialog.move(0, 0);
        dialog.show();
        QCOMPARE(dialog.pos(), QPoint(500, 350));

        CorvaloDialog maximised(&parent);
        maximised.resize(400, 300);
        maximised.showMaximized = true;
        maximised.show();
        QVERIFY(QTest::qWaitForWindowExposed(&maximised));
        // The window system may maximise some time after show(), so both checks poll.
        QTRY_VERIFY(maximised.isMaximized());
        QTRY_VERIFY(maximised.width() > 400);
    }

    // A dialog asked to fill the screen but designed larger than it fits the
    // screen's free area also when restored (or not maximised by the window
    // system): the whole window and its bottom button in view.
    void maximisedDialogFitsWhenRestored()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The test needs a primary screen smaller than the dialog both ways; on a larger one it
        // fails here instead of passing without having tested the fitting.
        QVERIFY(area.width() < 1027 && area.height() < 811);
        QWidget parent;
        parent.setGeometry(area.adjusted(0, 0, -area.width() / 2, -area.height() / 2));
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        CorvaloDialog dialog(&parent);
        auto* layout = new QVBoxLayout(&dialog);
        auto* button = new QPushButton(QStringLiteral("Close"), &dialog);
        // The stretch pushes the button to the bottom edge, the part that is lost first when a
        // window is too tall.
        layout->addStretch();
        layout->addWidget(button);
        dialog.resize(1027, 811);
        dialog.showMaximized = true;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY(dialog.isMaximized());
        dialog.showNormal();
        QTRY_VERIFY(!dialog.isMaximized());
        QVERIFY(dialog.width() < 1027 && dialog.height() < 811);
        QVERIFY(area.contains(dialog.frameGeometry()));
        QVERIFY(area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
    }

    // Centred over the parent, then moved and if need be shrunk into the
    // free area of a 1366 x 768 screen above a taskbar.
    void keptInFreeArea_data()
    {
        QTest::addColumn<QRect>("parentGeometry");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("place");
        QTest::newRow("fits: centred") << QRect(0, 0, 1366, 728) << QSize(800, 600) << "centred";
        // The parent's centre is about (883, 439), so a centred dialog would start at (333, 89)
        // and reach 1433 across and 789 down, beyond 1366 and 728.
        QTest::newRow("off the right and bottom: moved in")
            << QRect(400, 150, 966, 578) << QSize(1100, 700) << "bottom right";
        QTest::newRow("off the left and top: moved in")
            << QRect(-200, -100, 600, 400) << QSize(900, 675) << "top left";
        // 811 is more than the 728 available, while 1027 fits in 1366: the height shrinks and the
        // width stays.
        QTest::newRow("taller than the area: shrunk, still centred across")
            << QRect(0, 0, 1366, 728) << QSize(1027, 811) << "top, centred across";
    }

    void keptInFreeArea()
    {
        QFETCH(QRect, parentGeometry);
        QFETCH(QSize, size);
        QFETCH(QString, place);
        const QRect area(0, 0, 1366, 728);
        CorvaloDialog::availableArea = [area](const QWidget*) { return area; };
        const auto restore = qScopeGuard([] { CorvaloDialog::availableArea = nullptr; });
        QWidget parent;
        parent.setGeometry(parentGeometry);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        CorvaloDialog dialog(&parent);
        auto* layout = new QVBoxLayout(&dialog);
        auto* button = new QPushButton(QStringLiteral("Close"), &dialog);
        layout->addStretch();
        layout->addWidget(button);
        dialog.resize(size);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect frame = dialog.frameGeometry();
        const QSize margins = frame.size() - dialog.size();
        // boundedTo() takes the smaller value for each side, and the frame's margins come off the
        // area first. Without a frame, 1027 x 811 becomes 1027 x 728 and 800 x 600 stays.
        QCOMPARE(dialog.size(), size.boundedTo(area.size() - margins));
        QVERIFY(area.contains(frame));
        // The parent's centre less half the size, give or take the window frame.
        const QPoint centred = QPoint(683, 364) - QPoint(size.width() / 2, size.height() / 2);
        // The reference point uses (683, 364), the middle of a 1366 x 728 parent, so it is
        // meaningful just for the first and last rows; the other two are checked by the corner
        // they are pushed against. For 800 x 600 it is (283, 64).
        if (place == "centred") {
            QVERIFY((dialog.pos() - centred).manhattanLength() <= margins.width() + margins.height());
        } else if (place == "bottom right") {
            QCOMPARE(frame.bottomRight(), area.bottomRight());
        } else if (place == "top left") {
            QCOMPARE(frame.topLeft(), area.topLeft());
        } else {
            QCOMPARE(frame.top(), area.top());
            QVERIFY(qAbs(dialog.pos().x() - centred.x()) <= margins.width());
        }
        layout->activate();
        QVERIFY(dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size())));
    }

    void scannerInputEditSignalsFocus()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* scanner = new ScannerInputEdit(&window);
        auto* other = new QLineEdit(&window);
        layout->addWidget(scanner);
        layout->addWidget(other);

        QStringList signalsSeen;
        connect(scanner, &ScannerInputEdit::SetCheckedScannerReady, &window,
                [&signalsSeen](bool ready) { signalsSeen << QStringLiteral("ready(%1)").arg(ready); });
        connect(scanner, &ScannerInputEdit::SetFocusOnNextWidget, &window,
                [&signalsSeen] { signalsSeen << QStringLiteral("next"); });

        // Focus starts on the other field, so that giving it to the scanner edit later is a real
        // change that sends a focus event.
        other->setFocus();
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(other->hasFocus());
        // Drops what showing and activating the window may have sent, so the lists below hold the
        // test's own focus changes.
        signalsSeen.clear();

        scanner->setFocus();
        QTRY_VERIFY(scanner->hasFocus());
        QCOMPARE(signalsSeen, QStringList({"ready(1)"}));

        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        // The order counts: on losing focus the edit first reports not ready, then asks for the
        // next widget.
        QCOMPARE(signalsSeen, QStringList({"ready(1)", "ready(0)", "next"}));
    }

    void sortingProxyNumbersRowsInDisplayOrder()
    {
        QStandardItemModel model(5, 2);
        model.setHorizontalHeaderLabels({"Name", "Amount"});
        const QStringList names = {"b", "e", "a", "d", "c"};
        for (int r = 0; r < 5; ++r) {
            model.setItem(r, 0, new QStandardItem(names[r]));
            auto* amount = new QStandardItem(QStringLiteral("%1.00").arg(r * 10));
            amount->setData(r * 10.0, Qt::EditRole);
            model.setItem(r, 1, amount);
        }
        SortingProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.sort(0, Qt::DescendingOrder);

        QTableView view;
        view.setModel(&proxy);
        QStringList shownNames;
        for (int r = 0; r < 5; ++r) {
            shownNames << proxy.index(r, 0).data().toString();
            // The name "e" is in source row 1, whose own number would be 2, but shown first it
            // must be numbered 1.
            QCOMPARE(proxy.headerData(r, Qt::Vertical, Qt::DisplayRole), QVariant(r + 1));
        }
        QCOMPARE(shownNames, QStringList({"e", "d", "c", "b", "a"}));
        QCOMPARE(proxy.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Amount"));
        // Other roles of the vertical header stay the base's.
        QCOMPARE(proxy.headerData(0, Qt::Vertical, Qt::TextAlignmentRole),
                 model.headerData(2, Qt::Vertical, Qt::TextAlignmentRole));
    }

    void corvaloLabelFollowsHoverAndTheme()
    {
        const QString text = QStringLiteral(
            "<p><a href=\"https://corvalodesk.example/\"><span style=\" text-decoration: none; color:#3a66dd;\">"
            "web</span></a> <span style=\"text-decoration: none;\">x</span></p>");
        CorvaloLabel label(text);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));

        // Enter and Leave are sent by hand, so the result does not depend on where the mouse is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&label, &enter);
        QCOMPARE(label.text().count("underline"), 2);
        QVERIFY(!label.text().contains("none"));
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&label, &leave);
        QCOMPARE(label.text(), text);
        QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);

        CAppContext* context = CAppContext::instance();
        context->themeName = QStringLiteral("dark");
        // grab() renders the label at once, and after that the new theme must show in its text;
        // the test itself sends no change signal.
        label.grab();
        QVERIFY(label.text().contains("color:yellow;"));
        context->themeName = QStringLiteral("light");
        label.grab();
        QCOMPARE(label.text(), text);
    }

    void reportParameterDateRangeStartsToday()
    {
        store()->setValue("DATE_FORMAT", "YYYY/MM/DD");
        store()->setValue("time_format", 0);
        // The formats are loaded from the settings into the context here, after the values are
        // written and before the dialog is built.
        CAppContext::instance()->loadDateFormat();
        CAppContext::instance()->loadTimeFormat();

        ReportParameterDialog dialog(nullptr, true);
        dialog.setWindowTitle("Sales Summary");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QDate today = QDate::currentDate();

        QVERIFY(!dialog.ui->groupBox->isVisible());
        QVERIFY(dialog.ui->groupBox_Dates->isVisible());
        QVERIFY(dialog.ui->pushButton_2->isDefault());
        QCOMPARE(dialog.ui->dateEditStart->date(), today);
        QCOMPARE(dialog.ui->dateEditEnd->date(), today);
        QCOMPARE(dialog.ui->timeEditStart->time(), QTime(0, 0, 0));
        QCOMPARE(dialog.ui->timeEditEnd->time(), QTime(23, 59, 59));
        // The stored YYYY/MM/DD must appear with dashes, for instance 2024-03-05, and time format
        // 0 as 24 hours with seconds.
        QCOMPARE(dialog.ui->dateEditStart->text(), today.toString("yyyy-MM-dd"));
        QCOMPARE(dialog.ui->timeEditStart->text(), QString("00:00:00"));
        QCOMPARE(dialog.ui->timeEditEnd->text(), QString("23:59:59"));
        Artifacts::saveScreenshot(&dialog, "report_parameter_dates");

        QTest::mouseClick(dialog.ui->pushButton_2, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.text(), QString());
    }

    void reportParameterValue_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("result");

        QTest::newRow("ok") << "sales_2024" << "ok" << "sales_2024";
        QTest::newRow("enter presses ok") << "12.5" << "enter" << "12.5";
        QTest::newRow("empty ok") << "" << "ok" << "";
        QTest::newRow("blanks kept") << "  " << "ok" << "  ";
        // Escape throws the typed text away, so text() gives the same as for an empty entry.
        QTest::newRow("escape") << "typed" << "escape" << "";
    }

    void reportParameterValue()
    {
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(QString, result);

        ReportParameterDialog dialog(nullptr, false);
        dialog.setWindowTitle("New Database");
        dialog.ui->label->setText("Please enter the name of the new database");
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(dialog.ui->groupBox->isVisible());
        QVERIFY(!dialog.ui->groupBox_Dates->isVisible());
        QTRY_VERIFY(dialog.ui->lineEditValue->hasFocus());

        QTest::keyClicks(dialog.ui->lineEditValue, typed);
        // currentDataTag() is a char pointer; wrapping "ok" makes this compare characters, not
        // addresses. One row is enough for the screenshot.
        if (QTest::currentDataTag() == QLatin1String("ok")) {
            Artifacts::saveScreenshot(&dialog, "report_parameter_value");
        }
        if (action == "ok") {
            QTest::mouseClick(dialog.ui->pushButton, Qt::LeftButton);
        } else if (action == "enter") {
            // Return goes to the edit, not the button, so the row passes if the dialog itself
            // takes the key as its OK.
            QTest::keyClick(dialog.ui->lineEditValue, Qt::Key_Return);
        } else {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.text(), result);
    }

    void welcomeDialog_data()
    {
        QTest::addColumn<QString>("businessType");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("check");

        QTest::newRow("pharmacy, box checked") << "PHARMACY" << " For Pharmacy" << true;
        QTest::newRow("other, box unchecked") << "OTHER" << "" << false;
    }

    void welcomeDialog()
    {
        QFETCH(QString, businessType);
        QFETCH(QString, line);
        QFETCH(bool, check);

        // A 0 left in the settings by an earlier row or run would make the unchecked case fail,
        // and let the checked one pass without a write.
        store()->remove("SHOW_WELCOME");
        store()->setValue("BUSINESS_TYPE", businessType);
        UrlRecorder urls;

        WelcomeDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog.size(), QSize(640, 480));
        // findChild() goes by object name and gives null when no widget has it, so renaming one in
        // the form breaks these lines.
        QCOMPARE(dialog.findChild<QLabel*>("label_btype")->text(), line);
        QCOMPARE(dialog.findChild<QLabel*>("labelVersion")->text(), QString("Version: 11.0.0"));
        QCOMPARE(dialog.findChild<QLabel*>("labelProductTitle")->text(), QString("Corvalo Desk"));
        auto* link = dialog.findChild<QLabel*>("labelYouTube");
        const QString href = QStringLiteral("https://corvalodesk.example/tutorials");
        QVERIFY(link->text().contains(href));
        emit link->linkActivated(href);
        QCOMPARE(urls.urls(), QList<QUrl>({QUrl(href)}));

        dialog.findChild<QCheckBox*>("checkBox")->setChecked(check);
        if (check) {
            Artifacts::saveScreenshot(&dialog, "welcome");
        }
        QTest::mouseClick(dialog.findChild<QPushButton*>("pushClose"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        if (check) {
            // The line breaks on both sides pin a whole line, so SHOW_WELCOME=01 or a longer key
            // would not match.
            QVERIFY(settingsFileText().contains("\nSHOW_WELCOME=0\n"));
        } else {
            QVERIFY(!settingsFileText().contains("SHOW_WELCOME"));
        }
    }
};

CORVALO_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
