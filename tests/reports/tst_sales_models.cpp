/*
 * Reads single cells from the two sales models and compares display text, edit value and
 * decoration with fixed expectations. The settings for decimals, date and time are changed after
 * the fixture is ready and before a model is built, because the expected texts depend on them.
 * Each data row then builds a new model, narrows it by a filter to the wanted record and reads one
 * cell. The cells read this way are also logged to one text file that stays open for the whole
 * run.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SalesDetailsSqlTableModel.h"
#include "SalesListFixture.h"
#include "SalesSqlTableModel.h"
#include "TestMain.h"

#include <QColor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QModelIndex>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTextStream>
#include <QVariant>

static const bool onServer = MysqlTestServer::selected();

// The two table models of the sales list: the same texts, sort keys and
// colours from SQLite files and from MariaDB.
class TestSalesModels : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Opened in initTestCase() and written by both cell tests. The entry is written before the
    // comparison, so a mismatching value is logged too.
    QFile cells;

    // Returns an invalid index when the select fails or finds nothing. The index points into
    // `model`, which must outlive it. `key` goes into the filter unquoted, so it has to be a
    // column name.
    template <typename Model>
    static QModelIndex indexOf(Model& model, const char* key, qlonglong id, int column)
    {
        model.setFilter(QString::fromLatin1(key) + QStringLiteral(" = %1").arg(id));
        if (!model.select() || model.rowCount() < 1) {
            return QModelIndex();
        }
        return model.index(0, column);
    }

    // Any role other than display and edit is named "decoration", which fits the three roles the
    // data tables use.
    static QString roleName(int role)
    {
        return role == Qt::DisplayRole ? "display" : role == Qt::EditRole ? "edit" : "decoration";
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(SalesListFixture::setUp(onServer, QStringLiteral("corvalo_salesmodels"), &mainWindow));
        PosFixture::setSetting("decimal_places", 3);
        PosFixture::setSetting("DATE_FORMAT", "DD/MM/YYYY");
        PosFixture::setSetting("time_format", 0);
        // The context keeps its own date and time formats, so they are reloaded after the settings
        // change. Although the setting has slashes, the expected texts below use hyphens.
        CAppContext::instance()->loadDateFormat();
        CAppContext::instance()->loadTimeFormat();
        cells.setFileName(Artifacts::path("cells.txt"));
        QVERIFY(cells.open(QIODevice::WriteOnly | QIODevice::Text));
    }

    void cleanupTestCase()
    {
        cells.close();
        SalesListFixture::tearDown();
    }

    void salesCells_data()
    {
        QTest::addColumn<qlonglong>("sale");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        const QString yesterday = QDate::currentDate().addDays(-1).toString("dd-MM-yyyy");
        // An invalid QVariant stands for "the model must return no value at all", and salesCells()
        // tests for it separately.
        const QVariant none;
        const QVariant red = QColor(Qt::red);
        // QtTest requires the exact type of each column, hence the LL suffix, the int() around the
        // roles and the explicit QVariant.
        QTest::newRow("open sale") << 6LL << 9 << int(Qt::DisplayRole) << QVariant("OPEN");
        QTest::newRow("open sale, edit") << 6LL << 9 << int(Qt::EditRole) << QVariant("OPEN");
        QTest::newRow("open sale, no colour") << 6LL << 9 << int(Qt::DecorationRole) << none;
        // A stored status of 5 reads and is coloured as paid.
        QTest::newRow("status 5") << 5LL << 9 << int(Qt::DisplayRole) << QVariant("PAID");
        QTest::newRow("status 5, green") << 5LL << 9 << int(Qt::DecorationRole) << QVariant(QColor(Qt::green));
        QTest::newRow("not paid") << 7LL << 9 << int(Qt::DisplayRole) << QVariant("NOT PAID");
        QTest::newRow("not paid, red") << 7LL << 9 << int(Qt::DecorationRole) << red;
        QTest::newRow("partially paid") << 3LL << 9 << int(Qt::DisplayRole) << QVariant("PARTIALLY PAID");
        QTest::newRow("partially paid, blue")
            << 3LL << 9 << int(Qt::DecorationRole) << QVariant(QColor(97, 173, 226));
        // A due date turns red when it has passed and money is still owed. Sale 3 was due
        // yesterday and is partly paid, so it is red; sale 1 is overdue but paid, sale 7 is due
        // today and sale 6 has no date, so none of these is marked.
        QTest::newRow("overdue, partially paid") << 3LL << 11 << int(Qt::DecorationRole) << red;
        QTest::newRow("overdue, not paid") << 2LL << 11 << int(Qt::DecorationRole) << red;
        QTest::newRow("overdue but paid") << 1LL << 11 << int(Qt::DecorationRole) << none;
        QTest::newRow("due today") << 7LL << 11 << int(Qt::DecorationRole) << none;
        QTest::newRow("no due date") << 6LL << 11 << int(Qt::DecorationRole) << none;
        QTest::newRow("due date text") << 3LL << 11 << int(Qt::DisplayRole) << QVariant(yesterday);
        // Dates give the same text in both roles, unlike totals and IDs, whose edit value is a
        // number.
        QTest::newRow("due date sort key") << 3LL << 11 << int(Qt::EditRole) << QVariant(yesterday);
        QTest::newRow("sent date") << 3LL << 10 << int(Qt::DisplayRole) << QVariant("05-03-2024");
        QTest::newRow("no sent date") << 6LL << 10 << int(Qt::DisplayRole) << QVariant("");
        // The stored 12.5 is shown with three decimals as "12.500", while the edit role returns
        // the double, so sorting does not compare digits as text.
        QTest::newRow("total, 3 decimals") << 1LL << 4 << int(Qt::DisplayRole) << QVariant("12.500");
        QTest::newRow("total sorts as number") << 1LL << 4 << int(Qt::EditRole) << QVariant(12.5);
        QTest::newRow("tax") << 1LL << 7 << int(Qt::DisplayRole) << QVariant("1.250");
        QTest::newRow("id sorts as number") << 3LL << 0 << int(Qt::EditRole) << QVariant(3LL);
        QTest::newRow("invoice mode 2") << 5LL << 8 << int(Qt::DisplayRole) << QVariant("INVOICE");
        QTest::newRow("invoice mode 1") << 3LL << 8 << int(Qt::DisplayRole) << QVariant("INVOICE");
        QTest::newRow("receipt") << 1LL << 8 << int(Qt::DisplayRole) << QVariant("RECEIPT");
        QTest::newRow("receipt, edit") << 1LL << 8 << int(Qt::EditRole) << QVariant("RECEIPT");
        QTest::newRow("time stamp") << 3LL << 3 << int(Qt::DisplayRole) << QVariant("05-03-2024 10:00:00");
        QTest::newRow("time stamp, edit") << 3LL << 3 << int(Qt::EditRole) << QVariant("05-03-2024 10:00:00");
        // A time of exactly midnight must still be printed, not shortened to the date.
        QTest::newRow("midnight") << 2LL << 3 << int(Qt::DisplayRole) << QVariant("05-03-2024 00:00:00");
        QTest::newRow("last modified") << 4LL << 25 << int(Qt::DisplayRole) << QVariant("05-03-2024 23:59:59");
        QTest::newRow("ship to customer") << 3LL << 13 << int(Qt::DisplayRole) << QVariant("YES");
        // Both a stored 0 and an empty field read as NO.
        QTest::newRow("ship: 0") << 2LL << 13 << int(Qt::DisplayRole) << QVariant("NO");
        QTest::newRow("ship: empty") << 1LL << 13 << int(Qt::DisplayRole) << QVariant("NO");
        QTest::newRow("customer as stored") << 2LL << 2 << int(Qt::DisplayRole) << QVariant("C:\\temp\\");
    }

    void salesCells()
    {
        QFETCH(qlonglong, sale);
        QFETCH(int, column);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        SalesSqlTableModel model(nullptr, *CDBManager::instance()->salesDatabase());
        model.setTable("tbl_21");
        const QModelIndex index = indexOf(model, "ID", sale, column);
        // This check must come first: data() on an invalid index would give no value, and the rows
        // that expect none would pass without a record having been found.
        QVERIFY(index.isValid());
        const QVariant value = model.data(index, role);
        QTextStream(&cells) << "sale " << sale << " column " << column << ' ' << roleName(role) << ": "
                            << value.toString() << '\n';
        if (!expected.isValid()) {
            QVERIFY2(!value.isValid(), qPrintable(value.toString()));
        } else if (expected.type() == QVariant::Color) {
            // Colours are compared as QColor, because a text comparison could not tell a missing
            // colour apart reliably.
            QCOMPARE(value.value<QColor>(), expected.value<QColor>());
        } else if (expected.type() == QVariant::Double || expected.type() == QVariant::LongLong) {
            // The type is checked before the value because QVariant converts when it compares: the
            // text "3" would equal the number 3 and hide a wrong sort key.
            QCOMPARE(value.type(), expected.type());
            QCOMPARE(value, expected);
        } else {
            QCOMPARE(value.toString(), expected.toString());
        }
    }

    void lineCells_data()
    {
        QTest::addColumn<int>("itemIndex");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("quantity grouped") << 1 << 4 << int(Qt::DisplayRole) << QVariant("1,500");
        QTest::newRow("quantity, edit as stored") << 1 << 4 << int(Qt::EditRole) << QVariant(1500);
        QTest::newRow("sale price") << 1 << 6 << int(Qt::DisplayRole) << QVariant("2.500");
        QTest::newRow("line total") << 1 << 9 << int(Qt::DisplayRole) << QVariant("3,750.000");
        QTest::newRow("returned line total") << 2 << 9 << int(Qt::DisplayRole) << QVariant("-2.500");
        QTest::newRow("returned") << 2 << 19 << int(Qt::DisplayRole) << QVariant("YES");
        QTest::newRow("sold") << 1 << 19 << int(Qt::DisplayRole) << QVariant("NO");
        QTest::newRow("print unit") << 1 << 16 << int(Qt::DisplayRole) << QVariant("NO");
        QTest::newRow("items per unit as stored") << 1 << 13 << int(Qt::DisplayRole) << QVariant("1");
    }

    void lineCells()
    {
        QFETCH(int, itemIndex);
        QFETCH(int, column);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        SalesDetailsSqlTableModel model(nullptr, *CDBManager::instance()->salesDatabase());
        model.setTable("tbl_22");
        model.setFilter(QStringLiteral("TRANSACTION_ID = 3 AND ITEM_INDEX = %1").arg(itemIndex));
        QVERIFY(model.select());
        // Sale and item index together must identify exactly one line, or row 0 below could be a
        // different one.
        QCOMPARE(model.rowCount(), 1);
        const QVariant value = model.data(model.index(0, column), role);
        QTextStream(&cells) << "line " << itemIndex << " column " << column << ' ' << roleName(role) << ": "
                            << value.toString() << '\n';
        // Compared as text, so the edit value 1500 passes whichever number type the database
        // driver delivers.
        QCOMPARE(value.toString(), expected.toString());
    }

    // The decimals are read when a model is built.
    void decimalsOfANewModel()
    {
        PosFixture::setSetting("decimal_places", 1);
        SalesSqlTableModel model(nullptr, *CDBManager::instance()->salesDatabase());
        model.setTable("tbl_21");
        const QModelIndex index = indexOf(model, "ID", 1, 4);
        // The setting is back at 3 before the cell is read, so "12.5" instead of "12.500" proves
        // that the model kept the value from its construction. It also restores the setting for
        // later tests.
        PosFixture::setSetting("decimal_places", 3);
        QCOMPARE(model.data(index).toString(), QStringLiteral("12.5"));
    }
};

CORVALO_TEST_MAIN(TestSalesModels)
#include "tst_sales_models.moc"
