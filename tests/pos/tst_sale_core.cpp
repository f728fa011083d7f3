/*
 * Runs item entry, the sale record and the totals against real SQLite or server databases and
 * compares what they return with what is stored. One sale, started in initTestCase(), collects the
 * lines of most tests, and ItemEntry and SaleRecord share one PendingStock, whose records appear
 * with an entry and are gone after a save or a leave. Qt Test runs the slots in the order they are
 * declared, and saveFailedSaveReset() relies on the lines that entries() stored. Tests that plant
 * a trigger or change a session mode remove it before checking the outcome, so that a failure does
 * not spill into the next test.
 */
#include "CAppContext.h"
#include "CDBManager.h"
#include "CorvaloResources.h"
#include "ItemEntry.h"
#include "MysqlTestServer.h"
#include "PendingStock.h"
#include "PosFixture.h"
#include "PreparedQueries.h"
#include "SaleRecord.h"
#include "SaleTotals.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <QVariant>
#include <QSqlError>
#include <QChar>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

// The sale's rules without the sales screen: item entry, the sale record
// and the totals against real databases, with no form built.
class TestSaleCore : public QObject
{
    Q_OBJECT

private:
    const bool onServer = MysqlTestServer::selected();
    const QString inventorySchema = QStringLiteral("corvalo_check_core_inv");
    const QString salesSchema = QStringLiteral("corvalo_check_core_sales");
    // Fixed to US English so that amounts such as 100.00 are read and written with a point
    // whatever the machine's own settings are.
    QLocale locale{QLocale::English, QLocale::UnitedStates};
    // These four are built in this order, since each constructor takes raw pointers to earlier
    // ones. Members are destroyed in reverse order, so a user goes before what it points to; keep
    // the declarations in this order.
    std::unique_ptr<PreparedQueries> statements;
    std::unique_ptr<PendingStock> pendingStock;
    std::unique_ptr<SaleRecord> saleRecord;
    std::unique_ptr<ItemEntry> itemEntry;
    QString saleId;

    // Turns whole units plus loose sub-units into one number, so that a change can be checked
    // without caring how units were broken up. With 12 per unit, 98 units and 6 sub-units give 98
    // * 12 + 6 = 1182.
    static qint64 subUnits(const QString& code, int itemsPerUnit)
    {
        const auto stock = PosFixture::stockOf(code);
        return stock.first * itemsPerUnit + stock.second;
    }

    // Uses a query object of its own on the application's sales connection. The database's message
    // is logged because a failing QVERIFY shows only the expression.
    static bool runOnSales(const QString& sql)
    {
        QSqlQuery query(*CDBManager::instance()->salesDatabase());
        if (!query.exec(sql)) {
            qWarning() << query.lastError().text();
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
            QVERIFY(PosFixture::createMysqlDatabases(inventorySchema, salesSchema));
        } else {
            QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        }
        PosFixture::loginAdministrator();
        // DOZEN can be split into 12 and carries 10 % tax. LOAF below sets neither value, and the
        // tests treat it as untaxed and sold only whole, so the two cover both sides of those
        // rules.
        PosFixture::Stock dozen;
        dozen.code = QStringLiteral("DOZEN");
        dozen.name = QStringLiteral("Eggs");
        dozen.itemsPerUnit = 12;
        dozen.price = 10.0;
        dozen.wholesalePrice = 8.0;
        dozen.purchasePrice = 6.0;
        dozen.quantity = 100;
        dozen.taxRate = 10.0;
        PosFixture::Stock loaf;
        loaf.code = QStringLiteral("LOAF");
        loaf.name = QStringLiteral("Bread");
        loaf.price = 2.5;
        loaf.wholesalePrice = 2.0;
        loaf.quantity = 50;
        for (const PosFixture::Stock& stock : {dozen, loaf}) {
            QVERIFY(PosFixture::addStock(stock) > 0);
        }

        ItemEntry::Settings settings;
        settings.currencySymbol = QStringLiteral("$");
        statements = std::make_unique<PreparedQueries>();
        pendingStock = std::make_unique<PendingStock>(statements.get());
        saleRecord = std::make_unique<SaleRecord>(pendingStock.get());
        itemEntry = std::make_unique<ItemEntry>(settings, locale, statements.get(), pendingStock.get());
        // This ID is used by the later tests as well, even after the sale has been saved and left;
        // only lineRefused() starts a sale of its own.
        saleId = saleRecord->start(QStringLiteral("admin"), false, QDateTime::currentDateTime());
        // An empty ID would turn into sale 0 in the later toLongLong() calls, so the run stops
        // here.
        QVERIFY(!saleId.isEmpty());
    }

    void cleanupTestCase()
    {
        // The entry object goes before the connections are closed.
        itemEntry.reset();
        PosFixture::closeDatabases();
    }

    // Each entry's stored line and its stock change.
    void entries_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("subQuantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("returnMode");
        QTest::addColumn<bool>("wholesale");
        QTest::addColumn<double>("salePrice");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("subTotal");
        QTest::addColumn<double>("subTax");
        QTest::addColumn<int>("stockChange");

        // Six of twelve sub-units cost half the unit price: 10.00 + 5.00 = 15.00, tax 1.50 on top,
        // and 12 + 6 = 18 sub-units leave the stock. The next row is its mirror image, with sub
        // total, tax and stock change negated but the sale price still positive.
        QTest::newRow("unit and sub-units, taxed") << "DOZEN" << "1" << "6" << "" << "0" << "0" << false << false
                                                   << 10.0 << 0.0 << 15.0 << 1.5 << -18;
        QTest::newRow("the same returned") << "DOZEN" << "1" << "6" << "" << "0" << "0" << true << false << 10.0
                                           << 0.0 << -15.0 << -1.5 << 18;
        // The custom price replaces the stored 10.00, and tax is added to it rather than taken out
        // of it: 11.00 gives 1.10.
        QTest::newRow("custom price, tax on top") << "DOZEN" << "1" << "0" << "11" << "0" << "0" << false << false
                                                  << 11.0 << 0.0 << 11.0 << 1.1 << -12;
        // The discount is stored as money for the whole line, not as the percentage: 2 * 2.50 =
        // 5.00, 10 % of it is 0.50, which leaves 4.50.
        QTest::newRow("percent discount") << "LOAF" << "2" << "0" << "" << "10" << "0" << false << false << 2.5
                                          << 0.5 << 4.5 << 0.0 << -2;
        // An amount discount is taken once from the line, not once per piece: 5.00 - 1.00 = 4.00.
        QTest::newRow("amount discount") << "LOAF" << "2" << "0" << "" << "0" << "1" << false << false << 2.5 << 1.0
                                         << 4.0 << 0.0 << -2;
        QTest::newRow("amount discount returned") << "LOAF" << "2" << "0" << "" << "0" << "1" << true << false
                                                  << 2.5 << -1.0 << -4.0 << 0.0 << 2;
        // Tax follows the wholesale price: 2 * 8.00 = 16.00, tax 1.60.
        QTest::newRow("wholesale") << "DOZEN" << "2" << "0" << "" << "0" << "0" << false << true << 8.0 << 0.0
                                   << 16.0 << 1.6 << -24;
    }

    // Sends one row through validate() and enter(), then checks the stock change and the stored
    // line. The rows add up in the shared sale, and their sum is what saveFailedSaveReset()
    // expects, so changing a row here changes the total there.
    void entries()
    {
        QFETCH(QString, code);
        QFETCH(QString, quantity);
        QFETCH(QString, subQuantity);
        QFETCH(QString, price);
        QFETCH(QString, percent);
        QFETCH(QString, amount);
        QFETCH(bool, returnMode);
        QFETCH(bool, wholesale);
        QFETCH(double, salePrice);
        QFETCH(double, discount);
        QFETCH(double, subTotal);
        QFETCH(double, subTax);
        QFETCH(int, stockChange);

        ItemEntry::Input input;
        input.code = code;
        input.quantity = quantity;
        input.subQuantity = subQuantity;
        input.customPrice = price;
        input.percentDiscount = percent;
        input.amountDiscount = amount;
        input.returnMode = returnMode;
        input.wholesale = wholesale;
        QVERIFY(itemEntry->validate(input).added);

        const int ipu = code == QLatin1String("DOZEN") ? 12 : 1;
        const qint64 before = subUnits(code, ipu);
        // Counts the lines of all sales, not only this one. Since these tests delete no lines, the
        // next number is free in this sale.
        const int index = int(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22")).toInt()) + 1;
        const ItemEntry::Outcome outcome = itemEntry->enter(input, saleId.toLongLong(), index, {});
        QVERIFY2(outcome.added, qPrintable(outcome.message));
        // The sign is from the stock's side: a sale gives a negative change, a return a positive
        // one.
        QCOMPARE(subUnits(code, ipu) - before, qint64(stockChange));

        const QList<QVariantList> rows = PosFixture::salesRows(
            QStringLiteral("SELECT SALE_PRICE, DISCOUNT, SUB_TOTAL, SUB_TAX, RETURNED, QUANTITY, SUB_ITEMS, BAR_CODE "
                           "FROM tbl_22 WHERE TRANSACTION_ID = ? AND ITEM_INDEX = ?"),
            {saleId.toLongLong(), index});
        QCOMPARE(rows.size(), 1);
        const QVariantList& line = rows.first();
        // QCOMPARE allows doubles a tiny relative difference, so a tax such as 11.00 * 10 % does
        // not have to match 1.1 to the last bit.
        QCOMPARE(line.at(0).toDouble(), salePrice);
        QCOMPARE(line.at(1).toDouble(), discount);
        QCOMPARE(line.at(2).toDouble(), subTotal);
        QCOMPARE(line.at(3).toDouble(), subTax);
        QCOMPARE(line.at(4).toInt(), returnMode ? 1 : 0);
        // Quantities are stored as entered even for a return; the direction is held by RETURNED
        // and by the signs of the amounts.
        QCOMPARE(line.at(5).toString(), quantity);
        QCOMPARE(line.at(6).toString(), subQuantity);
        QCOMPARE(line.at(7).toString(), code);
    }

    // Refusals leave the lines and the stock as they were.
    void refusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("subQuantity");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown code") << "NOPE" << "0" << "0" << "No stock found with code NOPE";
        QTest::newRow("sub-units of a whole item") << "LOAF" << "1" << "0"
                                                   << "This item can only be sold as a whole. Sub Quantity should be 0.";
        // The letter is built from its code point, so the case does not depend on the encoding of
        // the source.
        QTest::newRow("invalid code") << QString(QChar(0x00e9)) << "0" << "0"
                                      << QStringLiteral("Stock code %1 is invalid.").arg(QChar(0x00e9));
        QTest::newRow("percent out of range") << "LOAF" << "0" << "120"
                                              << "Discount is invalid. Please enter numeric 0 to 99.9 (%) discount "
                                                 "value.";
    }

    // A refusal may come from either step, so enter() runs only when validate() has accepted the
    // input, and the message is taken from whichever step refused.
    void refusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, subQuantity);
        QFETCH(QString, percent);
        QFETCH(QString, message);
        ItemEntry::Input input;
        input.code = code;
        input.subQuantity = subQuantity;
        input.percentDiscount = percent;
        const qint64 lines = PosFixture::lineCount();
        const qint64 stock = subUnits(QStringLiteral("LOAF"), 1);
        ItemEntry::Outcome outcome = itemEntry->validate(input);
        if (outcome.added) {
            // Index 99 is never stored, because each row is expected to be refused.
            outcome = itemEntry->enter(input, saleId.toLongLong(), 99, {});
        }
        QVERIFY(!outcome.added);
        QCOMPARE(outcome.message, message);
        QCOMPARE(PosFixture::lineCount(), lines);
        QCOMPARE(subUnits(QStringLiteral("LOAF"), 1), stock);
    }

    // Saved, a save the database refuses, then the sale given up.
    void saveFailedSaveReset()
    {
        std::vector<SaleTotals::Line> lines;
        for (const QVariantList& row : PosFixture::salesRows(
                 QStringLiteral("SELECT SUB_TOTAL, SUB_TAX, DISCOUNT FROM tbl_22 WHERE TRANSACTION_ID = ?"),
                 {saleId.toLongLong()})) {
            // The values fill SaleTotals::Line by position, so the column order of the query
            // matters. All three are doubles, and a swap of tax and discount would compile without
            // a word.
            lines.push_back({row.at(0).toDouble(), row.at(1).toDouble(), row.at(2).toDouble()});
        }
        const SaleTotals totals = SaleTotals::ofLines(lines);
        SaleRecord::Header header;
        header.userId = QStringLiteral("admin");
        header.customer = QStringLiteral("NOT SELECTED");
        // The seven rows of entries() give 31.50 in sub totals and 2.70 in tax, together 34.20;
        // each return cancels the sale it mirrors. With 20.00 paid, 14.20 stays due, which is the
        // part-paid status 1.
        header.grandTotal = totals.grandTotal;
        header.totalTax = totals.totalTax;
        header.totalDiscount = totals.totalDiscount;
        header.paid = 20.0;
        header.amountDue = header.grandTotal - header.paid;
        header.status = 1;
        // A null that still has an integer type, rather than 0, so no customer number is given.
        header.customerId = QVariant(QVariant::LongLong);
        header.shipVia = QStringLiteral(" ");
        header.paymentType = QStringLiteral("CASH");
        // Shows that the entries did leave records behind; without this, the zero after the save
        // would prove nothing.
        QVERIFY(PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_pending_stock")).toInt() > 0);
        QVERIFY(saleRecord->save(saleId, header));
        QCOMPARE(PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_pending_stock")).toInt(), 0);
        // Reads the row afresh at each call. If the row is missing, value() falls back to empty
        // values and the text becomes 0|0.00|0.00, so the comparison fails instead of the test
        // crashing.
        auto saleRow = [this]() {
            const QVariantList row = PosFixture::salesRows(
                QStringLiteral("SELECT STATUS, GRAND_TOTAL, PAID FROM tbl_21 WHERE ID = ?"), {saleId.toLongLong()})
                .value(0);
            return QStringLiteral("%1|%2|%3")
                .arg(row.value(0).toInt())
                .arg(row.value(1).toDouble(), 0, 'f', 2)
                .arg(row.value(2).toDouble(), 0, 'f', 2);
        };
        QCOMPARE(saleRow(), QStringLiteral("1|34.20|20.00"));

        // SQLite and the server raise an error from a trigger in different ways, but both make the
        // update of the header fail.
        QVERIFY(runOnSales(onServer ? QStringLiteral("CREATE TRIGGER no_save BEFORE UPDATE ON tbl_21 FOR EACH ROW "
                                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no saves'")
                                    : QStringLiteral("CREATE TRIGGER no_save BEFORE UPDATE ON tbl_21 "
                                                     "BEGIN SELECT RAISE(ABORT, 'no saves'); END")));
        // Values that differ from the saved ones in both payment and status, so a partly written
        // header would show in the next comparison.
        header.paid = 40.0;
        header.status = 2;
        QVERIFY(!saleRecord->save(saleId, header));
        QCOMPARE(saleRow(), QStringLiteral("1|34.20|20.00"));
        QVERIFY(runOnSales(QStringLiteral("DROP TRIGGER no_save")));

        // A line entered after the save, then the sale given up: its record is settled too.
        ItemEntry::Input input;
        input.code = QStringLiteral("LOAF");
        QVERIFY(itemEntry->enter(input, saleId.toLongLong(), 50, {}).added);
        // The save brought the count to 0, so the one record can only belong to the line just
        // entered.
        QCOMPARE(PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_pending_stock")).toInt(), 1);
        saleRecord->leave(saleId);
        QCOMPARE(PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_pending_stock")).toInt(), 0);
        // Giving the sale up settles its records but keeps the saved header: the status is still
        // 1.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT STATUS FROM tbl_21 WHERE ID = ?"),
                                        {saleId.toLongLong()})
                     .toInt(),
                 1);
    }

    // The payment status rule and the due amount from the boxes' texts.
    void paymentStatus_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("adjustment");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("due");
        QTest::addColumn<int>("status");
        // The due amount is total minus adjustment minus paid, and the status is 0 for nothing
        // paid, 1 for part and 2 for settled. With 10 adjusted and 90 paid of 100.00, nothing is
        // due and the status is 2.
        QTest::newRow("nothing paid") << "100.00" << "0" << "0" << "100.00" << 0;
        QTest::newRow("part paid") << "100.00" << "0" << "40" << "60.00" << 1;
        QTest::newRow("paid") << "100.00" << "0" << "100" << "0.00" << 2;
        QTest::newRow("overpaid") << "100.00" << "0" << "120" << "-20.00" << 2;
        QTest::newRow("adjusted to what was paid") << "100.00" << "10" << "90" << "0.00" << 2;
        QTest::newRow("return, nothing paid back") << "-50.00" << "0" << "0" << "-50.00" << 0;
        // For a return all signs turn: -50.00 minus -20 leaves -30.00, still to be paid back. A
        // negative due amount therefore means part paid here but overpaid on a sale, so the status
        // cannot be told from the due amount alone.
        QTest::newRow("return, part paid back") << "-50.00" << "0" << "-20" << "-30.00" << 1;
        QTest::newRow("return, paid back") << "-50.00" << "0" << "-50" << "0.00" << 2;
        QTest::newRow("return, more paid back") << "-50.00" << "0" << "-60" << "10.00" << 2;
    }

    void paymentStatus()
    {
        QFETCH(QString, total);
        QFETCH(QString, adjustment);
        QFETCH(QString, paid);
        QFETCH(QString, due);
        QFETCH(int, status);
        // Mind the order: dueText() takes paid before adjustment, while paymentStatus() takes
        // adjustment before paid. Both accept a swap without a compile error.
        const QString dueText = SaleTotals::dueText(locale, locale.toDouble(total), locale.toDouble(paid),
                                                    locale.toDouble(adjustment), 2);
        QCOMPARE(dueText, due);
        QCOMPARE(SaleTotals::paymentStatus(locale, total, adjustment, paid, dueText, 2), status);
    }

    // A name that fills its product column, with its printed attributes after
    // it, is cut to the line's column: the sale is never refused for it.
    void longNameCut()
    {
        PosFixture::Stock longName;
        longName.code = QStringLiteral("LONG");
        // With 150 letters the name alone reaches the limit, so the attribute set below would push
        // the line's text past it.
        longName.name = QString(150, QLatin1Char('N'));
        longName.attribute1 = QStringLiteral("Large");
        longName.price = 1.0;
        longName.quantity = 5;
        QVERIFY(PosFixture::addStock(longName) > 0);
        ItemEntry::Input input;
        input.code = QStringLiteral("LONG");
        input.quantity = QStringLiteral("1");
        input.subQuantity = QStringLiteral("0");
        input.percentDiscount = QStringLiteral("0");
        input.amountDiscount = QStringLiteral("0");
        QVERIFY(itemEntry->validate(input).added);
        const int index = int(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22")).toInt()) + 1;
        const ItemEntry::Outcome outcome = itemEntry->enter(input, saleId.toLongLong(), index, {});
        QVERIFY2(outcome.added, qPrintable(outcome.message));
        const QList<QVariantList> rows =
            PosFixture::salesRows(QStringLiteral("SELECT PRODUCT_NAME FROM tbl_22 WHERE TRANSACTION_ID = ? AND "
                                                 "ITEM_INDEX = ?"),
                                  {saleId.toLongLong(), index});
        QCOMPARE(rows.size(), 1);
        // The name is whole and the attribute is gone. SQLite does not enforce the declared length
        // of a text column, so on that database the cut has to happen before the insert.
        QCOMPARE(rows.first().at(0).toString(), longName.name);
    }

    // A line the sales database refuses: the entry fails and leaves the
    // stock, the lines and the change records as they were.
    void lineRefused()
    {
        // A fresh sale, so index 1 is free and can be tried twice.
        const QString sale = saleRecord->start(QStringLiteral("admin"), false, QDateTime::currentDateTime());
        QVERIFY(!sale.isEmpty());
        QVERIFY(runOnSales(onServer ? QStringLiteral("CREATE TRIGGER no_line BEFORE INSERT ON tbl_22 FOR EACH ROW "
                                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no lines'")
                                    : QStringLiteral("CREATE TRIGGER no_line BEFORE INSERT ON tbl_22 "
                                                     "BEGIN SELECT RAISE(ABORT, 'no lines'); END")));
        const qint64 lines = PosFixture::lineCount();
        const qint64 stock = subUnits(QStringLiteral("DOZEN"), 12);
        const QString records = QStringLiteral("SELECT COUNT(*) FROM tbl_pending_stock");
        // Earlier tests may have left records for the shared sale, so the count is compared with
        // its value now and not with zero.
        const int recorded = PosFixture::inventoryValue(records).toInt();
        ItemEntry::Input input;
        input.code = QStringLiteral("DOZEN");
        input.subQuantity = QStringLiteral("3");
        const ItemEntry::Outcome outcome = itemEntry->enter(input, sale.toLongLong(), 1, {});
        // Dropped before the first check, since a failing check returns and would leave later
        // tests unable to store a line.
        QVERIFY(runOnSales(QStringLiteral("DROP TRIGGER no_line")));
        QVERIFY(!outcome.added);
        QCOMPARE(outcome.message,
                 QStringLiteral("Error occurred while logging transaction. Please check sales database connection."));
        QCOMPARE(PosFixture::lineCount(), lines);
        QCOMPARE(subUnits(QStringLiteral("DOZEN"), 12), stock);
        // The stock alone would not show a leftover record of a change that was undone, so the
        // records are counted too.
        QCOMPARE(PosFixture::inventoryValue(records).toInt(), recorded);

        // The next entry goes through.
        QVERIFY(itemEntry->enter(input, sale.toLongLong(), 1, {}).added);
        QCOMPARE(PosFixture::lineCount(), lines + 1);
        // The quantity was not set, so its default of one unit applies: 12 + 3 = 15 sub-units. The
        // refused attempt took nothing on top of that.
        QCOMPARE(subUnits(QStringLiteral("DOZEN"), 12), stock - 15);
    }

    // A server that assigns all columns at once changes the stock exactly
    // as one that assigns them in order.
    void serverAssignmentModes_data()
    {
        QTest::addColumn<bool>("simultaneous");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("subQuantity");
        QTest::addColumn<int>("itemsPerUnit");
        // Both modes get the same three entries, which makes six rows with distinct names.
        for (const bool simultaneous : {false, true}) {
            const char* mode = simultaneous ? "all at once" : "in order";
            QTest::addRow("one unit, %s", mode) << simultaneous << "LOAF" << "1" << "0" << 1;
            QTest::addRow("sub-units, %s", mode) << simultaneous << "DOZEN" << "0" << "5" << 12;
            QTest::addRow("units and sub-units, %s", mode) << simultaneous << "DOZEN" << "1" << "7" << 12;
        }
    }

    // In the usual mode, a later assignment of an UPDATE sees columns already changed by an
    // earlier one; with SIMULTANEOUS_ASSIGNMENT each sees the old row. Units and sub-units depend
    // on each other when a unit is broken up, so a statement relying on either behaviour would
    // give wrong stock in the other.
    void serverAssignmentModes()
    {
        if (!onServer) {
            QSKIP("only a server has assignment modes");
        }
        QFETCH(bool, simultaneous);
        QFETCH(QString, code);
        QFETCH(QString, quantity);
        QFETCH(QString, subQuantity);
        QFETCH(int, itemsPerUnit);
        // The mode belongs to the session, so it has to be set on the application's own inventory
        // connection.
        QSqlQuery mode(*CDBManager::instance()->inventoryDatabase());
        QVERIFY2(mode.exec(simultaneous
                               ? QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, "
                                                "',SIMULTANEOUS_ASSIGNMENT')")
                               : QStringLiteral("SET SESSION sql_mode = REPLACE(@@SESSION.sql_mode, "
                                                "'SIMULTANEOUS_ASSIGNMENT', '')")),
                 qPrintable(mode.lastError().text()));

        const QPair<qint64, qint64> before = PosFixture::stockOf(code);
        const qint64 taken = quantity.toLongLong() * itemsPerUnit + subQuantity.toLongLong();
        // With 98 units and 6 sub-units in stock, taking 1 unit and 7 sub-units removes 19 of
        // 1182. The 1163 left are 96 units and 11 sub-units, so one further unit had to be broken
        // up.
        const qint64 total = before.first * itemsPerUnit + before.second - taken;
        ItemEntry::Input input;
        input.code = code;
        input.quantity = quantity;
        input.subQuantity = subQuantity;
        const int index = int(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22")).toInt()) + 1;
        const ItemEntry::Outcome outcome = itemEntry->enter(input, saleId.toLongLong(), index, {});
        // The mode is put back before the outcome is checked, so a failure does not leave it on
        // for later tests.
        QVERIFY(mode.exec(QStringLiteral("SET SESSION sql_mode = REPLACE(@@SESSION.sql_mode, "
                                         "'SIMULTANEOUS_ASSIGNMENT', '')")));
        QVERIFY2(outcome.added, qPrintable(outcome.message));
        // Compares the pair itself and not just the sum, so the loose sub-units must also stay
        // below one full unit.
        QCOMPARE(PosFixture::stockOf(code), qMakePair(total / itemsPerUnit, total % itemsPerUnit));
    }

    // The stock update met too little stock, and another till added some
    // before the row was read again: the update is tried again and takes
    // the stock, or the entry is refused; a line is never stored without
    // its stock change. A trigger holds back the first updates of this
    // session, as the moment of too little stock.
    void serverUpdateThatChangedNothing_data()
    {
        QTest::addColumn<int>("heldBack");
        QTest::addColumn<bool>("added");
        // With 1 the first update changes nothing and the second passes. With 10 the updates are
        // held back for longer than the entry keeps trying, so it must refuse.
        QTest::newRow("taken at the next try") << 1 << true;
        QTest::newRow("never taken") << 10 << false;
    }

    void serverUpdateThatChangedNothing()
    {
        if (!onServer) {
            QSKIP("a server counts changed rows only");
        }
        QFETCH(int, heldBack);
        QFETCH(bool, added);
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        // The trigger puts all the listed columns back to their old values, the modification time
        // included; one differing column would make the server count the row as changed. The
        // counter is a session variable, so for other connections it is null and the trigger does
        // nothing.
        QVERIFY2(query.exec(QStringLiteral(
                     "CREATE TRIGGER hold_stock BEFORE UPDATE ON tbl_10 FOR EACH ROW "
                     "IF @corvalo_held_back > 0 THEN SET @corvalo_held_back = @corvalo_held_back - 1; "
                     "SET NEW.QUANTITY = OLD.QUANTITY; SET NEW.SUB_ITEMS = OLD.SUB_ITEMS; "
                     "SET NEW.LAST_MODIFIED = OLD.LAST_MODIFIED; END IF")),
                 qPrintable(query.lastError().text()));
        QVERIFY(query.exec(QStringLiteral("SET @corvalo_held_back = %1").arg(heldBack)));

        const qint64 lines = PosFixture::lineCount();
        const qint64 stock = subUnits(QStringLiteral("LOAF"), 1);
        ItemEntry::Input input;
        input.code = QStringLiteral("LOAF");
        input.quantity = QStringLiteral("1");
        const int index = int(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22")).toInt()) + 1;
        const ItemEntry::Outcome outcome = itemEntry->enter(input, saleId.toLongLong(), index, {});
        // Trigger and counter are cleared before the checks, because later updates of the stock
        // table would otherwise still be held back.
        QVERIFY(query.exec(QStringLiteral("DROP TRIGGER hold_stock")));
        QVERIFY(query.exec(QStringLiteral("SET @corvalo_held_back = 0")));

        QCOMPARE(outcome.added, added);
        // Lines and stock are held to the same outcome: either both change by one or neither does.
        QCOMPARE(PosFixture::lineCount(), lines + (added ? 1 : 0));
        QCOMPARE(subUnits(QStringLiteral("LOAF"), 1), stock - (added ? 1 : 0));
    }
};

// The environment comes first and the test object last, because onServer is worked out while the
// test object is being constructed.
int main(int argc, char** argv)
{
    TestEnvironment environment;
    // No form is built: the minimal platform is enough.
    qputenv("QT_QPA_PLATFORM", "minimal");
    // Qt picks its platform plugin in this constructor, so the variable has to be set by now.
    QApplication app(argc, argv);
    initCorvaloResources();
    TestSaleCore tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_sale_core.moc"
