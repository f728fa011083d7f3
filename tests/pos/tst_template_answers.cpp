/*
 * Checks the answers the sales screen gives when a template asks it for a named value or for the
 * logo. For the table-driven cases, cart lines are written to tbl_22 under a started sale, the
 * screen reloads them, and each question goes through setValue. The replies are gathered in order
 * and compared with the expected list. Cases differ in settings, lines and text boxes, and each
 * one gets a new screen.
 */
#include "CDBManager.h"
#include "CPOS.h"
#include "PosFixture.h"
#include "PrintFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QImage>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// One cart line as fillCart stores it. The defaults describe a single item at 10.00 without tax or
// discount, so a case sets only the fields it is about.
struct Line
{
    qint64 quantity = 1;
    qint64 subItems = 0;
    // Sub-units in one whole unit; with 24, six sub-items are a quarter of a unit.
    qint64 itemsPerUnit = 1;
    int printUnitName = 0;
    QString unitName;
    QString subUnitName;
    double price = 10.0;
    double taxRate = 0.0;
    // Stored as given and not worked out from quantity and price: a line with quantity 2 and price
    // 10 still has 10.0 here unless the case sets it.
    double subTotal = 10.0;
    double subTax = 0.0;
    double discount = 0.0;
    QString batch;
};
// Lets QList<Line> be a test data column and be fetched again. It has to stand at global scope,
// before the first use of the type in a QVariant.
Q_DECLARE_METATYPE(Line)

// The screen's answers to the sales templates' questions, asked directly.
class TestTemplateAnswers : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;


    // A started sale whose cart holds these stored lines.
    static void fillCart(CPOS* screen, const QList<Line>& lines)
    {
        // Comes first because every inserted row carries the transactionId of the started sale.
        screen->startTransaction();
        QSqlQuery query(*CDBManager::instance()->salesDatabase());
        int index = 0;
        for (const Line& l : lines) {
            query.prepare("INSERT INTO tbl_22 (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, PURCHASE_PRICE, "
                          "SALE_PRICE, SUB_ITEMS, DISCOUNT, SUB_TOTAL, PURCHASE_SUB_TOTAL, SUB_TAX, BAR_CODE, "
                          "ITEMS_PER_UNIT, UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, TAX_RATE, BATCH_NUMBER) "
                          "VALUES (?, ?, 'Item', ?, 1, ?, ?, ?, ?, 1, ?, 'CODE', ?, ?, ?, ?, ?, ?)");
            // The order must match the question marks in the statement, which skip the columns
            // with fixed values. The index is raised before use, so ITEM_INDEX starts at 1, while
            // the questions count lines from 0.
            for (const QVariant& v : QVariantList{screen->transactionId, ++index, l.quantity, l.price, l.subItems,
                                                  l.discount, l.subTotal, l.subTax, l.itemsPerUnit, l.unitName,
                                                  l.subUnitName, l.printUnitName, l.taxRate, l.batch}) {
                query.addBindValue(v);
            }
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
        // The rows went straight into the database, so the screen has to read them before it can
        // answer for them.
        screen->refreshSalesTable();
    }

    static QString ask(CPOS* screen, const QString& name, int recNo = 0)
    {
        int record = recNo;
        QString parameter = name;
        QVariant value;
        screen->setValue(record, parameter, value, 0);
        return value.isValid() ? value.toString() : QStringLiteral("<none>");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrintFixture::setUp(&mainWindow));
    }

    // Each case: settings, cart lines, boxes, then the questions and their answers in order.
    void answers_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<QVariantMap>("boxes");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("expected");

        // No whole unit, only 6 pieces of a pack of 24: the count carries the sub-unit name,
        // "6pcs", and the price is given per pack, "12.00/24".
        Line subUnits;
        subUnits.quantity = 0;
        subUnits.subItems = 6;
        subUnits.itemsPerUnit = 24;
        subUnits.printUnitName = 1;
        subUnits.subUnitName = "pcs";
        subUnits.price = 12;
        Line whole;
        whole.quantity = 2;
        whole.itemsPerUnit = 24;
        QTest::newRow("sub-units only") << QVariantMap{} << QList<Line>{subUnits, whole} << QVariantMap{}
                                        << QStringList{"Items@0", "Price/Item@0", "Items@1", "Price/Item@1"}
                                        << QStringList{"6pcs", "12.00/24", "2", "10.00"};

        // 2 units and 6 of 24 pieces make 2 + 6/24 = 2.25.
        Line mixed = whole;
        mixed.subItems = 6;
        // With 0 items per unit there is nothing to divide by, and the 3 sub-items count as whole
        // ones: 2 + 3 = 5.0.
        Line noPerUnit = whole;
        noPerUnit.subItems = 3;
        noPerUnit.itemsPerUnit = 0;
        QTest::newRow("mixed quantities") << QVariantMap{} << QList<Line>{mixed, noPerUnit} << QVariantMap{}
                                          << QStringList{"Items@0", "Items@1"} << QStringList{"2.25", "5.0"};

        // The sign in the box picks the label: -3.50 is change to hand back, and the amount is
        // shown without its minus. The next case has 4.00, which is still due.
        QTest::newRow("change") << QVariantMap{} << QList<Line>{whole} << QVariantMap{{"lineEditChange", "-3.50"}}
                                << QStringList{"_Amount_Due_", "change"} << QStringList{"Change", "$ 3.50"};
        QTest::newRow("amount due") << QVariantMap{} << QList<Line>{whole} << QVariantMap{{"lineEditChange", "4.00"}}
                                    << QStringList{"_Amount_Due_", "change"} << QStringList{"Amount Due", "$ 4.00"};

        // A positive adjustment of 5 is reported as savings, while -5 in the next case gives no
        // answer at all.
        QTest::newRow("savings") << QVariantMap{} << QList<Line>{whole} << QVariantMap{{"lineEditAdjustment", "5"}}
                                 << QStringList{"total_discount"} << QStringList{"YOUR TOTAL SAVINGS: $ 5.00"};
        QTest::newRow("no savings") << QVariantMap{} << QList<Line>{whole}
                                    << QVariantMap{{"lineEditAdjustment", "-5"}} << QStringList{"total_discount"}
                                    << QStringList{"<none>"};

        // The same line is asked about under two settings. With 2 the column shows the stored
        // batch number; with 3 the heading changes and the first line answers 1 instead of "B-42".
        Line batch = whole;
        batch.batch = "B-42";
        QTest::newRow("batch numbers") << QVariantMap{{"large_size_receipt_print_config", 2}} << QList<Line>{batch}
                                       << QVariantMap{} << QStringList{"_SN_", "SN@0"}
                                       << QStringList{"Batch No.", "B-42"};
        QTest::newRow("serial numbers") << QVariantMap{{"large_size_receipt_print_config", 3}} << QList<Line>{batch}
                                        << QVariantMap{} << QStringList{"_SN_", "SN@0"}
                                        << QStringList{"Serial No.", "1"};

        // 15 percent of 10 is the 1.5 stored as the line's tax.
        Line taxed;
        taxed.price = 10;
        taxed.taxRate = 15;
        taxed.subTotal = 10;
        taxed.subTax = 1.5;
        // Price and line total include the tax, 10 + 1.5 = 11.50, but sub_total stays without it:
        // 10 + 10 = 20.00. The next case leaves the setting out and gets 10.00 throughout.
        QTest::newRow("tax included") << QVariantMap{{"pos_unit_price_tax_exclusive", 0}} << QList<Line>{taxed, taxed}
                                      << QVariantMap{} << QStringList{"Price/Item@0", "Total@0", "sub_total", "line_tax@1"}
                                      << QStringList{"11.50", "11.50", "$ 20.00", "1.50"};
        QTest::newRow("tax excluded") << QVariantMap{} << QList<Line>{taxed}
                                      << QVariantMap{} << QStringList{"Price/Item@0", "Total@0", "sub_total"}
                                      << QStringList{"10.00", "10.00", "$ 10.00"};
        QTest::newRow("empty cart") << QVariantMap{} << QList<Line>{} << QVariantMap{}
                                    << QStringList{"sub_total", "empty", "ASTERIK_NOTE", "report_message"}
                                    << QStringList{"$ 0.00", "<none>", "<none>", ""};
    }

    void answers()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QList<Line>, lines);
        QFETCH(QVariantMap, boxes);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, expected);

        auto screen = PosFixture::makeScreen(settings);
        fillCart(screen.get(), lines);
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
            PosFixture::setText(screen.get(), it.key(), it.value().toString());
        }
        // The sums are taken as a print starts.
        screen->printSubTotal = 0;
        // Nothing is printed here, so the test adds up the sum that sub_total reads. It must equal
        // the stored subTotal values, not price times quantity.
        for (const Line& l : lines) {
            screen->printSubTotal += l.subTotal;
        }
        QStringList answers;
        for (const QString& question : questions) {
            // "Items@1" asks for Items of the second line. A question without "@" has no second
            // part, and the empty string then converts to record 0.
            const QStringList parts = question.split('@');
            answers << ask(screen.get(), parts.first(), parts.value(1).toInt());
        }
        QCOMPARE(answers, expected);
    }

    // "Total" with tax included is SUB_TOTAL + SUB_TAX; the customer's title
    // only with a customer.
    void customerTitle()
    {
        auto screen = PosFixture::makeScreen();
        QCOMPARE(ask(screen.get(), "customer_title"), QStringLiteral("<none>"));
        // Set on the same screen after the first question, which shows that the title follows the
        // current customer and is not fixed when the screen is made.
        screen->customerId = "12";
        screen->customerName = "Ann Lee";
        QCOMPARE(ask(screen.get(), "customer_title"), QStringLiteral("Customer:"));
        QCOMPARE(ask(screen.get(), "customer_name"), QStringLiteral("Ann Lee"));
    }

    void logo_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        // The expected width of the logo, where 0 stands for no picture at all.
        QTest::addColumn<int>("width");
        QTest::newRow("default") << QVariantMap{} << 120;
        QTest::newRow("no such file") << QVariantMap{{"REPORT_COMPANY_LOGO", "/nonexistent/logo.png"}} << 0;
        QTest::newRow("size 0") << QVariantMap{{"logoSizeLarge", 0}} << 0;
    }

    void logo()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(int, width);
        auto screen = PosFixture::makeScreen(settings);
        int recNo = 0;
        QString name = "image";
        // Starts as a valid image of another size, so both a null result and the 120 by 80 one can
        // only come from the call.
        QImage image(500, 500, QImage::Format_ARGB32);
        screen->setValueImage(recNo, name, image, 0);
        QCOMPARE(image.isNull(), width == 0);
        if (width) {
            QCOMPARE(image.width(), width);
            QCOMPARE(image.height(), 80);
        }
    }
};

CORVALO_TEST_MAIN(TestTemplateAnswers)
#include "tst_template_answers.moc"
