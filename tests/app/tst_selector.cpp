/*
 * Drives the Selector dialog with simulated mouse and key events and checks what it does to the
 * caller's column list. The dialog gets a pointer to the list, shows a checkable row per column,
 * and writes the check states back when OK is pressed; the other ways of closing tested here leave
 * the list alone. The helpers at the top find click positions and turn a list into text for
 * comparison. Clicks are spaced out in time, which makes these tests slow but keeps the clicks
 * apart.
 */
#include "Artifacts.h"
#include "ColumnChoice.h"
#include "Selector.h"
#include "TestMain.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <vector>
#include <QApplication>
#include <QListWidgetItem>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace {

// Builds a new list per call, so describe(columns()) gives the untouched starting state to compare
// against.
std::vector<ColumnChoice> columns()
{
    return {{"Code", true}, {"Name", true}, {"Price", true}, {"Stock", false}, {"Vendor", true}};
}

// Code with true becomes Code=1, with false Code=0. Plain strings let QCOMPARE compare whole lists
// and print the entry that differs.
QStringList describe(const std::vector<ColumnChoice>& list)
{
    QStringList out;
    for (const auto& c : list) {
        out << QStringLiteral("%1=%2").arg(c.name).arg(c.checked);
    }
    return out;
}

QListWidget* listOf(Selector& selector)
{
    return selector.findChild<QListWidget*>("listWidget");
}

// Centre of the item's check box, as the view lays it out.
QPoint checkBoxPoint(QListWidget* list, QListWidgetItem* item)
{
    // The style works out the position from the option, so the option must state that the item has
    // both a check box and a text. The point is in viewport coordinates, which is where clickAt
    // sends its click.
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text();
    option.checkState = item->checkState();
    return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
}

QPoint textPoint(QListWidget* list, QListWidgetItem* item)
{
    // The offset of 60 pixels has to lie beyond the check box; otherwise the text rows would
    // repeat the check box rows.
    const QRect rect = list->visualItemRect(item);
    return QPoint(rect.left() + 60, rect.center().y());
}

void clickAt(QListWidget* list, const QPoint& point)
{
    // Mouse events of an item view arrive at its viewport, not at the list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    // Keep separate clicks from counting as a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
}

}

class TestSelector : public QObject
{
    Q_OBJECT

private slots:
    void clickTogglesOnce_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("changed");

        QTest::newRow("check box, once") << "box" << 1 << true;
        QTest::newRow("text, once") << "text" << 1 << true;
        QTest::newRow("check box, twice") << "box" << 2 << false;
        QTest::newRow("text, twice") << "text" << 2 << false;
        // A double click counts as two toggles and so ends in the starting state.
        QTest::newRow("check box, double click") << "box-double" << 1 << false;
        QTest::newRow("text, double click") << "text-double" << 1 << false;
        QTest::newRow("space key, once") << "key" << 1 << true;
    }

    void clickTogglesOnce()
    {
        QFETCH(QString, where);
        QFETCH(int, clicks);
        QFETCH(bool, changed);

        // Declared before the selector, which is given its address, so the list outlives the
        // dialog.
        auto list = columns();
        Selector selector;
        selector.setItems(&list, "Please check all column names which you want to show", "Hide/Show Columns");
        selector.show();
        // The key press needs keyboard focus, and that needs an active window.
        QApplication::setActiveWindow(&selector);
        QVERIFY(QTest::qWaitForWindowActive(&selector));
        QListWidget* widget = listOf(selector);
        // Row 1 is Name, which starts checked.
        QListWidgetItem* item = widget->item(1);
        QCOMPARE(item->checkState(), Qt::Checked);

        for (int i = 0; i < clicks; ++i) {
            if (where == "box") {
                clickAt(widget, checkBoxPoint(widget, item));
            } else if (where == "text") {
                clickAt(widget, textPoint(widget, item));
            } else if (where.endsWith("-double")) {
                const QPoint at = where == "box-double" ? checkBoxPoint(widget, item) : textPoint(widget, item);
                QTest::mouseDClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            } else {
                // Space acts on the current item, so the row is made current first.
                widget->setCurrentItem(item);
                widget->setFocus();
                QTest::keyClick(widget, Qt::Key_Space);
            }
        }
        QCOMPARE(item->checkState(), changed ? Qt::Unchecked : Qt::Checked);
        // Nothing is written before OK.
        QCOMPARE(describe(list), describe(columns()));
    }

    void okWritesChoicesBack()
    {
        auto list = columns();
        Selector selector;
        selector.setItems(&list, "Please check all column names which you want to show", "Hide/Show Columns");
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        QCOMPARE(selector.windowTitle(), QString("Hide/Show Columns"));
        QCOMPARE(selector.findChild<QLabel*>("labelMessage")->text(),
                 QString("Please check all column names which you want to show"));
        // Starts as true, so closing without OK counts as cancelled.
        QVERIFY(selector.cancelled);

        QListWidget* widget = listOf(selector);
        QCOMPARE(widget->count(), 5);
        // Turns Code and Price off and Stock on, using both text and check box; Name and Vendor
        // stay as they were.
        clickAt(widget, textPoint(widget, widget->item(0)));
        clickAt(widget, checkBoxPoint(widget, widget->item(2)));
        clickAt(widget, textPoint(widget, widget->item(3)));
        Artifacts::saveScreenshot(&selector, "selector");

        QTest::mouseClick(selector.findChild<QPushButton*>("pushOk"), Qt::LeftButton);
        QVERIFY(!selector.isVisible());
        QVERIFY(!selector.cancelled);
        QCOMPARE(describe(list), QStringList({"Code=0", "Name=1", "Price=0", "Stock=1", "Vendor=1"}));
    }

    void cancelLeavesListUnchanged_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("escape") << "escape";
        QTest::newRow("close button") << "close";
    }

    void cancelLeavesListUnchanged()
    {
        QFETCH(QString, how);

        auto list = columns();
        Selector selector;
        // setColumns takes no message or title and so uses the default ones.
        selector.setColumns(&list);
        selector.show();
        QApplication::setActiveWindow(&selector);
        QVERIFY(QTest::qWaitForWindowActive(&selector));
        QCOMPARE(selector.windowTitle(), QString("Selector"));
        QCOMPARE(selector.findChild<QLabel*>("labelMessage")->text(),
                 QString("Please uncheck all the columns which you do not want to print"));
        QListWidget* widget = listOf(selector);
        // Two changes are made first so that there is something to discard.
        clickAt(widget, textPoint(widget, widget->item(0)));
        clickAt(widget, textPoint(widget, widget->item(3)));

        if (how == "cancel") {
            QTest::mouseClick(selector.findChild<QPushButton*>("pushCancel"), Qt::LeftButton);
        } else if (how == "escape") {
            QTest::keyClick(&selector, Qt::Key_Escape);
        } else {
            selector.close();
        }
        QTRY_VERIFY(!selector.isVisible());
        QVERIFY(selector.cancelled);
        QCOMPARE(describe(list), describe(columns()));
    }

    void emptyListAndDefaults()
    {
        std::vector<ColumnChoice> list;
        Selector selector;
        // Empty message and title give the same defaults as setColumns.
        selector.setItems(&list, QString(), QString());
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        QCOMPARE(selector.windowTitle(), QString("Selector"));
        QCOMPARE(selector.findChild<QLabel*>("labelMessage")->text(),
                 QString("Please uncheck all the columns which you do not want to print"));
        QCOMPARE(listOf(selector)->count(), 0);
        // OK with no rows still counts as accepted and adds nothing to the list.
        QTest::mouseClick(selector.findChild<QPushButton*>("pushOk"), Qt::LeftButton);
        QVERIFY(!selector.cancelled);
        QVERIFY(list.empty());
    }
};

CORVALO_TEST_MAIN(TestSelector)
#include "tst_selector.moc"
