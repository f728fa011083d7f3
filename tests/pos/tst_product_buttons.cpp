/*
 * Checks the page of product buttons on the sales screen against 17 listed products, plus one that
 * must stay hidden. page() turns the screen's grid into cells of button and name label, and
 * codes() and cellOf() read from that, so tests can look products up by code. The stock is written
 * once, and each test builds its own screen with the settings it needs. The tests then turn pages
 * by key or slot, choose categories and click buttons. A click adds a line to the shared sales
 * database, so that test compares with a count taken just before.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "CPosButton.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QTabWidget>
#include <QVector>
#include <QLatin1Char>

#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

// The product-buttons page: paging, labels, the out-of-stock stamp,
// categories, the button style and entering an item by its button.
class TestProductButtons : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

public:
    // Both pointers belong to the screen's widgets. button is null when the grid item is not a
    // CPosButton, name when no label sits below it. The tests fetch cells again after turning a
    // page instead of keeping old ones.
    struct Cell
    {
        CPosButton* button = nullptr;
        QLabel* name = nullptr;
    };

    // The page's buttons in grid order (row group by row group), with the
    // name label under each when names are shown.
    static QList<Cell> page(CPOS* screen)
    {
        auto* grid = qobject_cast<QGridLayout*>(
            screen->findChild<QWidget*>(QStringLiteral("scrollAreaPosButtonsContents"))->layout());
        QList<Cell> cells;
        // Even grid rows hold the buttons and the odd row below holds their names, so a step of 2
        // visits each button once. With 4 buttons to a row, the one at grid row 2, column 1
        // becomes cell 1 * 4 + 1 = 5.
        for (int row = 0; row < grid->rowCount(); row += 2) {
            for (int column = 0; column < grid->columnCount(); ++column) {
                QLayoutItem* item = grid->itemAtPosition(row, column);
                // A QGridLayout does not lower its row and column counts when items go, so empty
                // positions can occur and must not become cells.
                if (!item) {
                    continue;
                }
                Cell cell;
                cell.button = qobject_cast<CPosButton*>(item->widget());
                if (QLayoutItem* below = grid->itemAtPosition(row + 1, column)) {
                    cell.name = qobject_cast<QLabel*>(below->widget());
                }
                cells << cell;
            }
        }
        return cells;
    }

    static QStringList codes(CPOS* screen)
    {
        QStringList list;
        for (const Cell& cell : page(screen)) {
            // The "?" keeps the list as long as the page, so a wrong widget shows up in the
            // comparison instead of shifting the codes after it.
            list << (cell.button ? cell.button->code() : QStringLiteral("?"));
        }
        return list;
    }

    // Looks at the current page only, so JAM is found only after a move to page 2. A code that is
    // not there gives a Cell with null pointers, which lets a test check for absence.
    static Cell cellOf(CPOS* screen, const QString& code)
    {
        for (const Cell& cell : page(screen)) {
            if (cell.button && cell.button->code() == code) {
                return cell;
            }
        }
        return Cell();
    }

    static QString pageLabel(CPOS* screen) { return PosFixture::text(screen, QStringLiteral("labelFavPages")); }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));

        // 17 listed rows: 13 loaves and a butter in "Bakery", three in "Grocery".
        for (int i = 1; i <= 13; ++i) {
            // The two-digit number keeps the names in numeric order when sorted as text; "Bread
            // 10" would otherwise come before "Bread 2".
            PosFixture::Stock bread = PosFixture::stock(QStringLiteral("BREAD%1").arg(i, 2, 10, QLatin1Char('0')),
                                                        QStringLiteral("Bread %1").arg(i, 2, 10, QLatin1Char('0')),
                                                        1, 1.5, 20);
            bread.category = QStringLiteral("Bakery");
            bread.attribute1 = QStringLiteral("White");
            QVERIFY(PosFixture::addStock(bread) > 0);
        }
        // Butter and the delivery service below both have 0 as last argument, but only butter is
        // expected to get the out-of-stock stamp. Butter also names a picture, and the stamp is
        // expected in its place.
        PosFixture::Stock butter = PosFixture::stock("BUTTER", "Butter", 1, 3.0, 0);
        butter.category = QStringLiteral("Bakery");
        butter.imageFile = TestEnvironment::root() + QStringLiteral("/butter.jpg");
        QVERIFY(PosFixture::addStock(butter) > 0);
        PosFixture::Stock chocolates = PosFixture::stock("CHOC", "Chocolates", 1, 2.5, 30);
        chocolates.category = QStringLiteral("Grocery");
        QVERIFY(PosFixture::addStock(chocolates) > 0);
        PosFixture::Stock jam = PosFixture::stock("JAM", "Strawberry Jam", 1, 4.0, 12);
        jam.category = QStringLiteral("Grocery");
        QVERIFY(PosFixture::addStock(jam) > 0);
        PosFixture::Stock delivery = PosFixture::stock("DELIV", "Delivery", 1, 5.0, 0);
        delivery.service = true;
        delivery.category = QStringLiteral("Grocery");
        QVERIFY(PosFixture::addStock(delivery) > 0);
        // Not listed: its category shows no buttons.
        PosFixture::Stock hidden = PosFixture::stock("HIDDEN", "Hidden Soap", 1, 1.0, 10);
        hidden.category = QStringLiteral("Household");
        hidden.showOnPos = false;
        QVERIFY(PosFixture::addStock(hidden) > 0);
    }

    void init() { CAppContext::instance()->mainWindow = &mainWindow; }

    void cleanupTestCase() { PosFixture::keepSqliteFiles(); }

    // 17 products at 4 * 4 buttons make two pages, of 16 and 1. PgUp moves forward and PgDn back.
    void paging()
    {
        auto screen = PosFixture::makeScreen({{"POS_ROWS", 4}});
        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(screen.get()));
        QCOMPARE(pageLabel(screen.get()), QStringLiteral("Page 1 of 2 "));
        QStringList first = codes(screen.get());
        QCOMPARE(first.size(), 16);
        QCOMPARE(first.first(), QStringLiteral("BREAD01"));
        // Listed by name, the 13 breads take positions 0 to 12 and the next three products 13 to
        // 15, which leaves Strawberry Jam for page 2.
        QCOMPARE(first.mid(13), (QStringList{"BUTTER", "CHOC", "DELIV"}));

        // PgUp: page 2 holds the last product and 15 fillers.
        QTest::keyClick(screen.get(), Qt::Key_PageUp);
        QTRY_COMPARE(pageLabel(screen.get()), QStringLiteral("Page 2 of 2 "));
        const QList<Cell> second = page(screen.get());
        QCOMPARE(second.size(), 16);
        QCOMPARE(second.first().button->code(), QStringLiteral("JAM"));
        for (int k = 1; k < second.size(); ++k) {
            QCOMPARE(second.at(k).button->code(), QStringLiteral("NOCODE"));
            QCOMPARE(second.at(k).button->label->text(), QStringLiteral("UNUSED"));
        }
        QTest::keyClick(screen.get(), Qt::Key_PageUp);
        // Nothing is meant to change on the last page, so there is no condition to wait for; the
        // fixed wait gives the delayed key click time to take effect before the label is checked.
        QTest::qWait(300);
        QCOMPARE(pageLabel(screen.get()), QStringLiteral("Page 2 of 2 "));
        QCOMPARE(codes(screen.get()).first(), QStringLiteral("JAM"));

        QTest::keyClick(screen.get(), Qt::Key_PageDown);
        QTRY_COMPARE(pageLabel(screen.get()), QStringLiteral("Page 1 of 2 "));
        QCOMPARE(codes(screen.get()), first);

        screen->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(0);
        QTest::qWait(50);
        Artifacts::saveScreenshot(screen.get(), QStringLiteral("product_page"));
    }

    // A page holds rows * rows buttons: 3 gives 9 and so two pages for 17 products, 5 gives 25 and
    // one page. Values below 1 fall back to 4.
    void rowsBelowOne_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("label");
        QTest::newRow("0 counts as 4") << 0 << 16 << "Page 1 of 2 ";
        QTest::newRow("-3 counts as 4") << -3 << 16 << "Page 1 of 2 ";
        QTest::newRow("3") << 3 << 9 << "Page 1 of 2 ";
        QTest::newRow("5") << 5 << 25 << "Page 1 of 1 ";
    }

    void rowsBelowOne()
    {
        QFETCH(int, rows);
        QFETCH(int, buttons);
        QFETCH(QString, label);
        auto screen = PosFixture::makeScreen({{"POS_ROWS", rows}});
        QCOMPARE(page(screen.get()).size(), buttons);
        QCOMPARE(pageLabel(screen.get()), label);
        // With two pages this goes forward and back; with one page neither call may move. Either
        // way the label ends as it began.
        screen->on_nextButton_clicked();
        screen->on_previousButton_clicked();
        QCOMPARE(pageLabel(screen.get()), label);
    }

    // The text under a button is cut when too long, while the button and its tooltip keep it
    // whole. "Chocolates   " with its 13 characters stays as it is; "Strawberry Jam   " with 17
    // becomes its first 10 plus " ..". The cut label carries the full text as its tooltip, the
    // uncut one has none.
    void labels()
    {
        auto screen = PosFixture::makeScreen({{"show_product_names_under_buttons", 1}});
        const Cell chocolates = cellOf(screen.get(), QStringLiteral("CHOC"));
        QVERIFY(chocolates.button && chocolates.name);
        QCOMPARE(chocolates.name->text(), QStringLiteral("Chocolates   "));
        QVERIFY(chocolates.name->toolTip().isEmpty());
        QCOMPARE(chocolates.button->label->text(), QStringLiteral("CHOCOLATES   "));

        const Cell bread = cellOf(screen.get(), QStringLiteral("BREAD02"));
        QCOMPARE(bread.name->text(), QStringLiteral("Bread 02 W .."));
        QCOMPARE(bread.button->toolTip(), QStringLiteral("Bread 02 White  "));

        screen->on_nextButton_clicked();
        const Cell jam = cellOf(screen.get(), QStringLiteral("JAM"));
        QVERIFY(jam.button && jam.name);
        QCOMPARE(jam.name->text(), QStringLiteral("Strawberry .."));
        QCOMPARE(jam.name->toolTip(), QStringLiteral("Strawberry Jam   "));
        QCOMPARE(jam.button->toolTip(), QStringLiteral("Strawberry Jam   "));
        QCOMPARE(jam.button->label->text(), QStringLiteral("STRAWBERRY JAM   "));
        // Fillers carry "UNUSED" under them too.
        QCOMPARE(page(screen.get()).last().name->text(), QStringLiteral("UNUSED"));

        // Without names nothing sits under the buttons.
        auto plain = PosFixture::makeScreen();
        QVERIFY(!cellOf(plain.get(), QStringLiteral("CHOC")).name);
    }

    // The stamp is a border image in the style sheet, not a pixmap, and it takes the place of the
    // background colour; the name stays on the button.
    void outOfStock()
    {
        auto screen = PosFixture::makeScreen();
        const Cell butter = cellOf(screen.get(), QStringLiteral("BUTTER"));
        QVERIFY(butter.button);
        QVERIFY(butter.button->styleSheet().contains(
            QStringLiteral("border-image:url(:/resources/images/pos/out_of_stock.png)")));
        QVERIFY(!butter.button->styleSheet().contains(QStringLiteral("background-color")));
        QCOMPARE(butter.button->label->text(), QStringLiteral("BUTTER   "));
        QVERIFY(butter.button->label->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(butter.button->toolTip(), QStringLiteral("Butter   "));

        const Cell delivery = cellOf(screen.get(), QStringLiteral("DELIV"));
        QVERIFY(!delivery.button->styleSheet().contains(QStringLiteral("out_of_stock")));
        QVERIFY(delivery.button->styleSheet().contains(QStringLiteral("background-color")));
        QCOMPARE(delivery.button->label->text(), QStringLiteral("DELIVERY   "));

        // Hidden when out of stock items are not shown; the service stays.
        auto inStock = PosFixture::makeScreen({{"show_out_of_stock_items", 0}});
        QVERIFY(!cellOf(inStock.get(), QStringLiteral("BUTTER")).button);
        QVERIFY(cellOf(inStock.get(), QStringLiteral("DELIV")).button);
        // Without butter 16 products are left, which fill exactly one page.
        QCOMPARE(pageLabel(inStock.get()), QStringLiteral("Page 1 of 1 "));
    }

    void categories()
    {
        auto screen = PosFixture::makeScreen();
        auto* combo = screen->findChild<QComboBox*>(QStringLiteral("comboCategory"));
        QCOMPARE(combo->currentIndex(), -1);

        combo->setCurrentIndex(combo->findText(QStringLiteral("Grocery")));
        QCOMPARE(pageLabel(screen.get()), QStringLiteral("Category Page 1 of 1 "));
        QCOMPARE(codes(screen.get()).mid(0, 4), (QStringList{"CHOC", "DELIV", "JAM", "NOCODE"}));

        combo->setCurrentIndex(combo->findText(QStringLiteral("Household")));
        // Hidden Soap is the category's one product and is not shown, so there are 0 pages, yet
        // the label still says page 1 and 16 fillers are laid out.
        QCOMPARE(pageLabel(screen.get()), QStringLiteral("Category Page 1 of 0 "));
        QCOMPARE(codes(screen.get()).join(QLatin1Char(',')), QStringList(QVector<QString>(16, QStringLiteral("NOCODE")).toList()).join(QLatin1Char(',')));
        screen->on_nextButton_clicked();
        QCOMPARE(pageLabel(screen.get()), QStringLiteral("Category Page 1 of 0 "));

        // Home reloads all products, page 1.
        screen->findChild<QPushButton*>(QStringLiteral("pushFavPages"))->click();
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(pageLabel(screen.get()), QStringLiteral("Page 1 of 2 "));
        QCOMPARE(codes(screen.get()).first(), QStringLiteral("BREAD01"));
    }

    // Rows of 9 are needed to reach row groups 7 and 8, as 4 rows end at group 3. Group 8 is
    // expected to get neither a colour nor a size rule.
    void style_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("rowGroup");
        QTest::addColumn<QString>("colour"); // empty: no size rule and no colour
        QTest::addColumn<int>("edge");
        QTest::newRow("group 0, default size") << 4 << 5 << 0 << "#228B22" << 90;
        QTest::newRow("group 1, size 10") << 4 << 10 << 1 << "#FF5309" << 160;
        QTest::newRow("group 7") << 9 << 5 << 7 << "#FF7F50" << 90;
        QTest::newRow("group 8") << 9 << 5 << 8 << "" << 0;
    }

    void style()
    {
        QFETCH(int, rows);
        QFETCH(int, size);
        QFETCH(int, rowGroup);
        QFETCH(QString, colour);
        QFETCH(int, edge);
        auto screen = PosFixture::makeScreen({{"POS_ROWS", rows}, {"POS_BUTTON_SIZE", size}});
        const QList<Cell> cells = page(screen.get());
        QCOMPARE(cells.size(), rows * rows);
        // A filler of that row group (the page ends in fillers), or a listed product.
        const QString sheet = cells.at(rowGroup * rows + rows - 1).button->styleSheet();
        const QString fixed = QStringLiteral(
            " CPosButton { border: 6px; } CPosButton:pressed { margin: 6px; } CPosButton:hover { border: 3px solid "
            "QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffa02f, stop: 1 #d7801a); }");
        if (colour.isEmpty()) {
            QCOMPARE(sheet, fixed);
        } else {
            // The first arg() fills every %1 with the edge and leaves %2 for the colour. The whole
            // sheet is compared, so spacing and rule order count too.
            QCOMPARE(sheet, QStringLiteral(" CPosButton { min-width: %1px; max-width: %1px; min-height: %1px; "
                                           "max-height: %1px;  background-color: %2; }")
                                    .arg(edge)
                                    .arg(colour)
                         + fixed);
        }
    }

    void buttonAddsItem()
    {
        auto screen = PosFixture::makeScreen();
        const qint64 lines = PosFixture::lineCount();
        cellOf(screen.get(), QStringLiteral("CHOC")).button->click();
        QCOMPARE(PosFixture::lineCount(), lines + 1);
        // The highest ID is the line just added, so this shows which product was entered and not
        // just that the count grew.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT BAR_CODE FROM tbl_22 ORDER BY ID DESC LIMIT 1")).toString(),
                 QStringLiteral("CHOC"));
        // Fillers add nothing.
        screen->on_nextButton_clicked();
        // Page 2 ends in a filler; the count must still be one above the start, not two.
        page(screen.get()).last().button->click();
        QCOMPARE(PosFixture::lineCount(), lines + 1);
    }
};

CORVALO_TEST_MAIN(TestProductButtons)
#include "tst_product_buttons.moc"
