/*
 * Checks the figures and tables of the report viewer in its financial mode against known sales.
 * financial() builds a viewer for a period; the cases read its labels or switch its radio buttons
 * and tabs, then compare the table with fixed rows or with the grouping statement run directly.
 * The grouping in force is read from reportType, which lives outside the viewer and is shared by
 * all viewers. The March days come from the fixture, while addSpellings() adds two April days that
 * the single-day March cases do not reach.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "ReportFixture.h"
#include "ReportQueries.h"
#include "CDBManager.h"
#include "ReportType.h"
#include "ReportViewer.h"
#include "TestMain.h"
#include "ui_ReportViewer.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QObject>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QCheckBox>
#include <QTabWidget>
#include <QTableView>
#include <QString>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <memory>
#include <utility>

// Worked out once at start-up. It picks the database in initTestCase() and, in the product-name
// case, which of the two expected lists applies.
static const bool onServer = MysqlTestServer::selected();

// The viewer's sales mode: the summary figures, the received amounts, the
// period's bounds and the groupings, the same on SQLite and on MariaDB.
class TestReportSalesAnalysis : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;

    // A financial report as the generator drives it; the sums of sales and
    // returns are the generator's, handed over as texts.
    std::unique_ptr<ReportViewer> financial(const QDate& from, const QTime& fromTime, const QDate& to,
                                            const QTime& toTime, const QStringList& sales = {},
                                            const QStringList& returns = {})
    {
        // A list left out gives empty texts, because value() returns an empty string for a missing
        // index. The received amount and the adjustments do not need the lists, so received() and
        // boundaries() pass none.
        auto viewer = std::make_unique<ReportViewer>(&mainWindow);
        viewer->setPeriod(fromTime, toTime, from, to);
        viewer->setReturnsSummary(returns.value(0), returns.value(1), returns.value(2), returns.value(3),
                                  returns.value(4));
        // Meant to match no sale, so the rows seen in the table come from the grouping and not
        // from this statement.
        viewer->reportSql = QStringLiteral("SELECT ID FROM tbl_21 WHERE ID < 0");
        viewer->showSales();
        // The last argument is the fifth text of the returns, already passed to
        // setReturnsSummary() above.
        viewer->setSalesSummary(sales.value(0), sales.value(1), sales.value(2), sales.value(3), sales.value(4),
                                returns.value(4));
        viewer->reportTitle = QStringLiteral("FINANCIAL REPORT");
        viewer->ui->labelHeading->setText(viewer->reportTitle);
        viewer->financialReport = true;
        return viewer;
    }

    static QString text(ReportViewer* viewer, const char* name)
    {
        return ReportFixture::labelText(viewer, QString::fromLatin1(name));
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        // The server is asked for before setUp() has to use it; a SQLite run does without.
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(ReportFixture::setUp(onServer, QStringLiteral("report_sales"), &mainWindow));
    }

    // Also runs after each data row, so a failed answer is reported under the row that caused it.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        ReportFixture::tearDown();
    }

    // Sales of 100.00 and 50.00 and returns of -20.00 and -10.00 are handed in; the adjustment of
    // 5.00 and the received 60.00 come from the database. Net is 100 - 20 - 5 = 75, gross is 50 -
    // 10 - 5 = 35, and pending is 75 - 60 = 15. Joining the five figures in one string makes a
    // mismatch show them all at once.
    void example()
    {
        auto viewer = financial(QDate(2024, 3, 5), QTime(0, 0), QDate(2024, 3, 5), QTime(23, 59, 59),
                                {"100.00", "50.00", "0.00", "0.00", "10"}, {"-20.00", "-10.00", "0.00", "0.00", "-2"});
        const QString figures = QStringLiteral("net=%1 pending=%2 gross=%3 received=%4 adjustments=%5")
                                    .arg(text(viewer.get(), "labelNetSales"),
                                         text(viewer.get(), "label_total_pending_amount"),
                                         text(viewer.get(), "label_gross_profit"),
                                         text(viewer.get(), "label_total_recieved_amount"),
                                         text(viewer.get(), "labelEditAdjustments"));
        qInfo().noquote() << figures;
        QCOMPARE(figures, QStringLiteral("net=75.00 pending=15.00 gross=35.00 received=60.00 adjustments=5.00"));
        QCOMPARE(text(viewer.get(), "labelItemsReturned"), QStringLiteral("-2"));
        QVERIFY(viewer->ui->group_summary->isVisibleTo(viewer.get()));
        QVERIFY(viewer->ui->groupExpenses->isHidden());
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        Artifacts::saveScreenshot(viewer.get(), "summary");
    }

    // A day without sales. SQL sums over no rows are NULL, yet the labels must read 0.00 and not
    // stay blank; the item count, handed over as an empty text, must read 0.
    void emptyPeriod()
    {
        auto viewer = financial(QDate(2024, 1, 1), QTime(0, 0), QDate(2024, 1, 1), QTime(23, 59, 59));
        for (const char* name : {"labelEditAdjustments", "label_total_recieved_amount", "labelNetSales",
                                 "label_gross_profit", "label_total_pending_amount"}) {
            QCOMPARE(text(viewer.get(), name), QStringLiteral("0.00"));
        }
        QCOMPARE(text(viewer.get(), "labelItemsSold"), QStringLiteral("0"));
        QCOMPARE(ReportFixture::rows(viewer->ui->tableViewItems).size(), 0);
    }

    void received()
    {
        // 30 paid with 50 counts 30, 30 paid with 10 counts 10, the unpaid boundary sale nothing.
        auto viewer = financial(QDate(2024, 3, 6), QTime(0, 0), QDate(2024, 3, 6), QTime(23, 59, 59));
        // 30 + 10 + 0 = 40. Counting the whole 50 handed over for the first sale would give 60.
        QCOMPARE(text(viewer.get(), "label_total_recieved_amount"), QStringLiteral("40.00"));
    }

    void boundaries()
    {
        auto viewer = financial(QDate(2024, 3, 6), QTime(0, 0), QDate(2024, 3, 6), QTime(23, 59, 59));
        // Grouped by date, a one-day period must give a single row. A sale let in from a
        // neighbouring day would show as a second row.
        viewer->ui->radioDate->setChecked(true);
        QCOMPARE(reportType, 8);
        const auto rows = ReportFixture::rows(viewer->ui->tableViewItems);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(0), QStringLiteral("2024-03-06"));
        QCOMPARE(rows.at(0).at(1), QStringLiteral("7.00"));

        // 10:00 to 12:00 counts the 11:00 adjustment, not the 09:00 one.
        auto morning = financial(QDate(2024, 3, 7), QTime(10, 0), QDate(2024, 3, 7), QTime(12, 0));
        QCOMPARE(text(morning.get(), "labelEditAdjustments"), QStringLiteral("3.00"));
        // The whole day gives 5.00 against 3.00 for the window, which leaves 2.00 for the 09:00
        // adjustment.
        auto day = financial(QDate(2024, 3, 7), QTime(0, 0), QDate(2024, 3, 7), QTime(23, 59, 59));
        QCOMPARE(text(day.get(), "labelEditAdjustments"), QStringLiteral("5.00"));
    }

    // The type is the value reportType takes for the radio button, and columns is the width of the
    // table. firstKey and firstAmount are the texts expected in columns 1 and 2 of the top row.
    void groupings_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("firstKey");
        QTest::addColumn<QString>("firstAmount");
        QTest::newRow("product") << "radioProduct" << 4 << 7 << "Soap" << "60.00";
        QTest::newRow("customer") << "radioCustomer" << 5 << 7 << "Ann" << "100.00";
        QTest::newRow("user") << "radioUser" << 7 << 7 << "admin" << "100.00";
        // Grouped by date there is no name column: the table has 6 columns instead of 7 and the
        // amount moves up to column 1. The key to compare is therefore the amount itself, and
        // firstAmount is not read for this row.
        QTest::newRow("date") << "radioDate" << 8 << 6 << "100.00" << "100.00";
        QTest::newRow("category") << "radioSalesCategory" << 6 << 7 << "General" << "60.00";
    }

    void groupings()
    {
        QFETCH(QString, radio);
        QFETCH(int, type);
        QFETCH(int, columns);
        QFETCH(QString, firstKey);
        QFETCH(QString, firstAmount);
        auto viewer = financial(QDate(2024, 3, 5), QTime(0, 0), QDate(2024, 3, 5), QTime(23, 59, 59));
        // A new viewer starts with the category grouping, whatever type the data row before it
        // left in reportType.
        QCOMPARE(reportType, 6);
        // The category button is already checked in a new viewer, and checking a checked button
        // emits no signal. Going to product first makes the step back to category a real change.
        if (radio == "radioSalesCategory") {
            viewer->ui->radioProduct->setChecked(true);
        }
        viewer->findChild<QRadioButton*>(radio)->setChecked(true);
        QCOMPARE(reportType, type);
        QCOMPARE(viewer->resultsModel->columnCount(), columns);
        const auto rows = ReportFixture::rows(viewer->ui->tableViewItems);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.at(0).at(0), QStringLiteral("2024-03-05"));
        QCOMPARE(rows.at(0).at(1), firstKey);
        if (type != 8) {
            QCOMPARE(rows.at(0).at(2), firstAmount);
            // Largest first.
            for (int row = 1; row < rows.size(); ++row) {
                // The edit role is read as a number. Compared as texts, "60.00" would rank above
                // "100.00".
                QVERIFY(viewer->resultsModel->index(row - 1, 2).data(Qt::EditRole).toDouble()
                        >= viewer->resultsModel->index(row, 2).data(Qt::EditRole).toDouble());
            }
        }
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        Artifacts::saveScreenshot(viewer.get(), QStringLiteral("grouping_%1").arg(QTest::currentDataTag()));
    }

    // The tab and the check box stand for the same choice between sales and returns, so changing
    // the tab must take the box, its caption, the headers and the rows along. The grouping stays
    // at category, the one a new viewer starts with.
    void returnsTab()
    {
        auto viewer = financial(QDate(2024, 3, 5), QTime(0, 0), QDate(2024, 3, 5), QTime(23, 59, 59));
        viewer->ui->tabWidget->setCurrentIndex(1);
        QVERIFY(viewer->ui->checkViewReturns->isChecked());
        QCOMPARE(viewer->ui->checkViewReturns->text(), QStringLiteral("Uncheck this box to view sales"));
        QCOMPARE(viewer->resultsModel->headerData(2, Qt::Horizontal).toString(), QStringLiteral("RETURNS"));
        QCOMPARE(viewer->resultsModel->headerData(4, Qt::Horizontal).toString(), QStringLiteral("SUB ITEMS REUTRNED"));
        auto rows = ReportFixture::rows(viewer->ui->tableViewItems);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(2), QStringLiteral("-20.00"));
        QCOMPARE(rows.at(0).at(6), QStringLiteral("-10.00"));
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        Artifacts::saveScreenshot(viewer.get(), "returns_tab");

        // Going back has to load the sales again, not just change the headers: two categories,
        // with the larger amount on top.
        viewer->ui->tabWidget->setCurrentIndex(0);
        QVERIFY(!viewer->ui->checkViewReturns->isChecked());
        QCOMPARE(viewer->resultsModel->headerData(2, Qt::Horizontal).toString(), QStringLiteral("SALES"));
        rows = ReportFixture::rows(viewer->ui->tableViewItems);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).at(2), QStringLiteral("60.00"));
    }

    // Spellings the database compares as equal (case, accents, blanks and a
    // no-break space at the end) make one product group on the server, as its
    // own GROUP BY does; SQLite compares bytes, so each is a group there.
    // Sales of 2024-04-01 whose product names differ only in case, an accent,
    // blanks or a no-break space at the end, a leading blank and "Tea"
    // (amounts 1, 2, 4, ... 64), and "soap" on 2024-04-02 (128); each line once
    // sold and once returned. Added once.
    static QStringList soapSpellings()
    {
        // The order matters: addSpellings() gives the name at position i the amount 2^i, so these
        // five hold 1, 2, 4, 8 and 16. Another spelling here would change their sum of 31 and
        // double the amounts of the names after it.
        return {"Soap", "SOAP", "Soap  ", QString::fromUtf8("S\u00f3ap"), QString::fromUtf8("Soap\u00a0")};
    }

    // Powers of two let a sum tell which lines were merged: 31 can come from the five soap
    // spellings and from no other choice of these lines. Returns false if an insert fails, and the
    // callers stop there.
    static bool addSpellings()
    {
        // Outlives the call, since two cases with several data rows each ask for these lines and a
        // second round would insert the same sales again. It is set after the inserts, and to true
        // just when all of them worked.
        static bool added = false;
        if (added) {
            return true;
        }
        // The placeholders are the id and the two time stamps. The totals can stay 0 because the
        // expected amounts are sums of SUB_TOTAL over the lines in tbl_22.
        const QString sale = QStringLiteral(
            "INSERT INTO tbl_21 (ID, USER_ID, CUSTOMER, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, "
            "INVOICE_MODE, STATUS, TOTAL_DISCOUNT, TOTAL_ADJUSTMENT, LAST_MODIFIED) "
            "VALUES (?, 'admin', 'Ann', ?, 0, 0, 0, 0, 0, 2, 0, 0, ?)");
        bool ok = ReportFixture::salesExec(sale, {40, "2024-04-01 10:00:00", "2024-04-01 10:00:00"})
                  && ReportFixture::salesExec(sale, {41, "2024-04-02 09:00:00", "2024-04-02 09:00:00"});
        // The leading blank keeps " Soap" apart from the other spellings in both databases, so 32
        // and 64 remain rows of their own.
        const QStringList names = soapSpellings() + QStringList{" Soap", "Tea"};
        QList<QVariantList> lines;
        for (int i = 0; i < names.size(); ++i) {
            lines << QVariantList{40, names.at(i), double(1 << i)};
        }
        lines << QVariantList{41, "soap", 128.0};
        int index = 0;
        for (const QVariantList& line : lines) {
            // The third name, with amount 4, is written as quantity 1 and SUB_TOTAL 4, then as
            // quantity -1 and SUB_TOTAL -4 with RETURNED 1. ITEM_INDEX runs on through all the
            // lines. Testing ok in the condition stops further inserts after the first failure.
            for (int returned = 0; ok && returned <= 1; ++returned) {
                const double sign = returned ? -1 : 1;
                ok = ReportFixture::salesExec(
                    QStringLiteral("INSERT INTO tbl_22 (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, "
                                   "PURCHASE_PRICE, SALE_PRICE, SUB_ITEMS, DISCOUNT, SUB_TOTAL, PURCHASE_SUB_TOTAL, "
                                   "SUB_TAX, BAR_CODE, ITEMS_PER_UNIT, UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, "
                                   "CATEGORY, TAX_RATE, RETURNED) "
                                   "VALUES (?, ?, ?, ?, 0, 0, 0, 0, ?, 0, 0, 'S', 1, 'pcs', '', 0, 'General', 0, ?)"),
                    {line.at(0), ++index, line.at(1), int(sign), sign * line.at(2).toDouble(), returned});
            }
        }
        added = ok;
        return ok;
    }

    void productNamesGroupAsTheDatabaseCompares_data()
    {
        QTest::addColumn<bool>("returns");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("serverRows");
        QTest::addColumn<QStringList>("sqliteRows");
        // Rows read as date, amount and quantity. On the server the five spellings make one row of
        // 31.00 with quantity 5, where SQLite shows 16, 8, 4, 2 and 1 with quantity 1 each. The
        // "soap" of 2024-04-02 stays apart on both, because the date is part of the group.
        const QStringList serverSales{"2024-04-02 128.00 1", "2024-04-01 64.00 1", "2024-04-01 32.00 1",
                                      "2024-04-01 31.00 5"};
        const QStringList sqliteSales{"2024-04-02 128.00 1", "2024-04-01 64.00 1", "2024-04-01 32.00 1",
                                      "2024-04-01 16.00 1",  "2024-04-01 8.00 1",  "2024-04-01 4.00 1",
                                      "2024-04-01 2.00 1",   "2024-04-01 1.00 1"};
        QTest::newRow("sales") << false << QDate(2024, 4, 1) << QDate(2024, 4, 2) << serverSales << sqliteSales;
        // Returns are negative, so largest first turns the order round: the smallest return leads
        // and -128.00 comes last.
        QTest::newRow("returns") << true << QDate(2024, 4, 1) << QDate(2024, 4, 2)
                                 << QStringList{"2024-04-01 -31.00 -5", "2024-04-01 -32.00 -1",
                                                "2024-04-01 -64.00 -1", "2024-04-02 -128.00 -1"}
                                 << QStringList{"2024-04-01 -1.00 -1", "2024-04-01 -2.00 -1", "2024-04-01 -4.00 -1",
                                                "2024-04-01 -8.00 -1", "2024-04-01 -16.00 -1", "2024-04-01 -32.00 -1",
                                                "2024-04-01 -64.00 -1", "2024-04-02 -128.00 -1"};
        // Weeks long, so the server's lines are read in two halves (from 2024-04-02 on).
        QTest::newRow("sales over weeks") << false << QDate(2024, 3, 8) << QDate(2024, 4, 25) << serverSales
                                          << sqliteSales;
    }

    void productNamesGroupAsTheDatabaseCompares()
    {
        QFETCH(bool, returns);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, serverRows);
        QFETCH(QStringList, sqliteRows);
        const QStringList soaps = soapSpellings();
        QVERIFY(addSpellings());
        auto viewer = financial(from, QTime(0, 0), to, QTime(23, 59, 59));
        viewer->ui->radioProduct->setChecked(true);
        // The grouping is chosen before the tab changes and has to survive the change, which the
        // check for type 4 below confirms.
        if (returns) {
            viewer->ui->tabWidget->setCurrentIndex(1);
        }
        QCOMPARE(reportType, 4);
        QCOMPARE(viewer->resultsModel->headerData(1, Qt::Horizontal).toString(), QStringLiteral("PRODUCT"));
        QCOMPARE(viewer->resultsModel->headerData(2, Qt::Horizontal).toString(),
                 returns ? QStringLiteral("RETURNS") : QStringLiteral("SALES"));
        QStringList shown;
        for (const QStringList& row : ReportFixture::rows(viewer->ui->tableViewItems)) {
            // The name is left out of the compared text, because the server may show the merged
            // group under any of its spellings. For that row, 31.00 or -31.00, it is enough that
            // the name is one of the five.
            shown << row.at(0) + ' ' + row.at(2) + ' ' + row.at(3);
            if (onServer && row.at(2).endsWith("31.00")) {
                QVERIFY2(soaps.contains(row.at(1)), qPrintable(row.at(1)));
            }
        }
        // The order is compared as well. No two amounts in a list are equal, so largest first
        // allows a single order.
        QCOMPARE(shown, onServer ? serverRows : sqliteRows);
    }

    // Over weeks (read in two halves on the server) each grouping shows the
    // rows its statement gives, largest amount first.
    void longPeriodGroupings_data()
    {
        // Five groupings, each for sales and for returns, make ten data rows with tags such as
        // "radioUser returns".
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("returns");
        for (const auto& grouping : {std::make_pair("radioProduct", 4), std::make_pair("radioCustomer", 5),
                                     std::make_pair("radioSalesCategory", 6), std::make_pair("radioUser", 7),
                                     std::make_pair("radioDate", 8)}) {
            for (bool returns : {false, true}) {
                QTest::addRow("%s%s", grouping.first, returns ? " returns" : "")
                    << QString::fromLatin1(grouping.first) << grouping.second << returns;
            }
        }
    }

    // The expected rows come from the grouping statement itself, run over the whole period in one
    // go. The viewer has to show the same rows however it reads them, so no amounts are written
    // down here.
    void longPeriodGroupings()
    {
        QFETCH(QString, radio);
        QFETCH(int, type);
        QFETCH(bool, returns);
        QVERIFY(addSpellings());
        // 2024-03-01 to 2024-04-25: the fixture's March days in the first half, April's in the second.
        auto viewer = financial(QDate(2024, 3, 1), QTime(0, 0), QDate(2024, 4, 25), QTime(23, 59, 59));
        // Product comes first for the same reason as in groupings(): the category button starts
        // out checked, and checking it again would change nothing.
        viewer->ui->radioProduct->setChecked(true);
        viewer->findChild<QRadioButton*>(radio)->setChecked(true);
        if (returns) {
            viewer->ui->tabWidget->setCurrentIndex(1);
        }
        QCOMPARE(reportType, type);
        QSqlQuery statement(*CDBManager::instance()->salesDatabase());
        // The statement takes the sub-items mode, so it gets the viewer's own value; the column
        // count and field names are compared with the viewer's further down.
        QVERIFY(statement.prepare(ReportQueries::grouped(type, returns, viewer->subItemsMode)));
        // These must stay equal to the bounds given to financial() above, or the two sides cover
        // different periods.
        statement.bindValue(":start", "2024-03-01 00:00:00");
        statement.bindValue(":end", "2024-04-25 23:59:59");
        QVERIFY2(statement.exec(), qPrintable(statement.lastError().text()));
        // Which spelling names a group of equal names is the database's choice.
        const auto text = [type](int column, const QVariant& value) {
            // Gives the five spellings one text on both sides. On SQLite they are still separate
            // rows, told apart by their amounts; " Soap" and "soap" are not in the list and keep
            // their own text.
            return type == 4 && column == 1 && soapSpellings().contains(value.toString()) ? QStringLiteral("Soap*")
                                                                                         : value.toString();
        };
        QStringList expected;
        while (statement.next()) {
            QStringList values;
            for (int column = 0; column < statement.record().count(); ++column) {
                values << text(column, statement.value(column));
            }
            expected << values.join('|');
        }
        QSqlQueryModel* model = viewer->resultsModel;
        QCOMPARE(model->record().count(), statement.record().count());
        QStringList shown;
        // The date grouping has its amount in column 1, the others in column 2 after the name.
        const int amount = type == 8 ? 1 : 2;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QSqlRecord record = model->record(row);
            QStringList values;
            for (int column = 0; column < record.count(); ++column) {
                QCOMPARE(record.fieldName(column), statement.record().fieldName(column));
                values << text(column, record.value(column));
            }
            shown << values.join('|');
            // The descending order has to be checked here, on the rows as the viewer gives them,
            // because the sort below wipes it out.
            if (row > 0) {
                QVERIFY(model->record(row - 1).value(amount).toDouble() >= record.value(amount).toDouble());
            }
        }
        // Both halves hold rows.
        QVERIFY(expected.join(' ').contains("2024-03-0") && expected.join(' ').contains("2024-04-0"));
        // Rows of equal amounts may come in either order.
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, expected);
    }
};

CORVALO_TEST_MAIN(TestReportSalesAnalysis)
#include "tst_report_sales_analysis.moc"
