/*
 * Feeds single rows to the viewer's two models and checks what a cell gives for display and for
 * editing. The rows are literal SELECTs, so no tables are needed, and each case brings its own
 * settings and report type. What a column means depends on the report type, on whether sub items
 * are present and on the column number together, so the cases vary all three. A final test sorts
 * through the proxy to show why the edit value has to be a number and not the formatted text.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "PosFixture.h"
#include "ReportType.h"
#include "ReportVeiwerModel.h"
#include "ReportVeiwerModelSubItems.h"
#include "SortingProxyModel.h"
#include "TestMain.h"

#include <QDir>
#include <QModelIndex>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QVariant>

#include <memory>

// The report viewer's two result models: display and edit values of cells by
// report type and column, on a row selected from an in-memory SQLite database.
class TestReportModels : public QObject
{
    Q_OBJECT

    QSqlDatabase db;

    // Runs the SELECT at once and hands the model to the caller. The base class pointer lets both
    // kinds go through the same checks.
    std::unique_ptr<QSqlQueryModel> makeModel(bool subItems, const QString& select)
    {
        std::unique_ptr<QSqlQueryModel> model;
        if (subItems) {
            model = std::make_unique<ReportVeiwerModelSubItems>();
        } else {
            model = std::make_unique<ReportVeiwerModel>();
        }
        model->setQuery(select, db);
        return model;
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        // A named connection, so it has to be passed to setQuery explicitly; the default
        // connection is left alone.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("report_models"));
        // An in-memory database exists only as long as its connection is open.
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
    }

    // Each row gives the report type, the model, the SELECT and the cell, then two settings and
    // the two expected values. cells() fetches them by these column names.
    void cells_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("subItems");
        QTest::addColumn<QString>("select");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<QString>("dateFormat");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QVariant>("edit");

        // Columns with sub items: 0 date, 1 key, 2 amount, 3 items, 4 sub items, 5 discount, 6
        // purchase cost.
        const QString grouped = "SELECT '2024-03-05', 'General', 12.5, 1500, 2, 1.5, 6.25";
        // The amount is padded to the configured decimals for display, 12.5 becoming "12.500",
        // while the edit value stays the number 12.5.
        QTest::newRow("grouped sales amount, 3 decimals") << 6 << true << grouped << 2 << "3" << "YYYY/MM/DD"
                                                          << "12.500" << QVariant(12.5);
        // Counts ignore the decimals setting: 1500 shows as "1,500" and not "1,500.00".
        QTest::newRow("grouped items, whole number") << 6 << true << grouped << 3 << "2" << "YYYY/MM/DD" << "1,500"
                                                     << QVariant(qlonglong(1500));
        QTest::newRow("grouped sub items") << 6 << true << grouped << 4 << "2" << "YYYY/MM/DD" << "2"
                                           << QVariant(qlonglong(2));
        QTest::newRow("grouped purchase cost") << 6 << true << grouped << 6 << "2" << "YYYY/MM/DD" << "6.25"
                                               << QVariant(6.25);
        QTest::newRow("returns amount") << 4 << true << "SELECT '2024-03-05', 'Soap', -20, -2, 0, 0, -10" << 2 << "2"
                                        << "YYYY/MM/DD" << "-20.00" << QVariant(-20.0);
        // The setting is written with slashes but the cell shows dashes: 2024-03-05 becomes
        // "05-03-2024". For dates the edit value is that same text, not the stored one.
        QTest::newRow("date, day first") << 5 << true << grouped << 0 << "2" << "DD/MM/YYYY" << "05-03-2024"
                                         << QVariant(QStringLiteral("05-03-2024"));
        QTest::newRow("date, month first") << 7 << false << grouped << 0 << "2" << "MM/DD/YYYY" << "03-05-2024"
                                           << QVariant(QStringLiteral("03-05-2024"));
        // 'soon' cannot be read as a date, so both values are empty rather than the raw text.
        QTest::newRow("unreadable date is empty") << 6 << true << "SELECT 'soon', 'General', 1, 1, 0, 0, 0" << 0 << "2"
                                                  << "YYYY/MM/DD" << "" << QVariant(QString());
        QTest::newRow("key column as stored") << 6 << true << grouped << 1 << "2" << "YYYY/MM/DD" << "General"
                                              << QVariant(QStringLiteral("General"));
        // Without sub items: DATE, key, amount, items, discount, purchase cost.
        QTest::newRow("plain grouped discount") << 4 << false << "SELECT '2024-03-05', 'Soap', 60, 6, 1.5, 30" << 4
                                                << "2" << "YYYY/MM/DD" << "1.50" << QVariant(1.5);
        // By date, no sub items: DATE, amount, items, discount, purchase cost.
        const QString byDate = "SELECT '2024-03-05', 100, 1500, 1.5, 50";
        // There is no key column in this layout, so the figures sit one place further left: the
        // amount is column 1 here and column 2 in the grouped rows.
        QTest::newRow("by date amount") << 8 << false << byDate << 1 << "2" << "YYYY/MM/DD" << "100.00"
                                        << QVariant(100.0);
        QTest::newRow("by date items, whole") << 8 << false << byDate << 2 << "2" << "YYYY/MM/DD" << "1,500"
                                              << QVariant(qlonglong(1500));
        // Column 3 is money here, but with sub items the same column of the same report type is a
        // count, as the next row shows.
        QTest::newRow("by date discount, money") << 8 << false << byDate << 3 << "2" << "YYYY/MM/DD" << "1.50"
                                                 << QVariant(1.5);
        QTest::newRow("by date with sub items: sub items") << 8 << true << "SELECT '2024-03-05', 100, 10, 4, 1.5, 50"
                                                           << 3 << "2" << "YYYY/MM/DD" << "4" << QVariant(qlonglong(4));
        // Text in a money column counts as zero, for display and for sorting alike.
        QTest::newRow("not a number formats as 0") << 3 << true << "SELECT 'Transport', 'abc'" << 1 << "2"
                                                   << "YYYY/MM/DD" << "0.00" << QVariant(0.0);
        QTest::newRow("expense amount") << 3 << true << "SELECT 'Transport', 10" << 1 << "2" << "YYYY/MM/DD"
                                        << "10.00" << QVariant(10.0);
        QTest::newRow("stock value quantity") << 2 << true << "SELECT 'A', 'Soap', 1234, 2, 4, 2468" << 2 << "2"
                                              << "YYYY/MM/DD" << "1,234" << QVariant(qlonglong(1234));
        // Quantity 1234 at a cost of 2 gives 2468, shown as money; column 2 of the same row is a
        // quantity and gets no decimals.
        QTest::newRow("stock value money") << 2 << true << "SELECT 'A', 'Soap', 1234, 2, 4, 2468" << 5 << "2"
                                           << "YYYY/MM/DD" << "2,468.00" << QVariant(2468.0);
        // The database returns 5.0 as a real number, yet a quantity is shown without its fraction,
        // as "5".
        QTest::newRow("low-stock list quantity") << 0 << true << "SELECT 'C', 'Soap', 5.0, 2.5" << 2 << "2"
                                                 << "YYYY/MM/DD" << "5" << QVariant(qlonglong(5));
        QTest::newRow("product list quantity") << 1 << true << "SELECT 1, 'P', 'Soap', 5, 2.5" << 3 << "2"
                                               << "YYYY/MM/DD" << "5" << QVariant(qlonglong(5));
        // The cost in this list is not padded: 2.5 stays "2.5" although two decimals are set.
        QTest::newRow("product list cost as stored") << 1 << true << "SELECT 1, 'P', 'Soap', 5, 2.5" << 4 << "2"
                                                     << "YYYY/MM/DD" << "2.5" << QVariant(2.5);
        // These types pass through unformatted. Two decimals and a day-first date are set on
        // purpose, and still 8.5 and 2024-03-05 come out as stored.
        for (int type : {9, 10, 11}) {
            QTest::newRow(qPrintable(QStringLiteral("type %1 as stored").arg(type)))
                << type << true << "SELECT 'clerk', '2024-03-05', 'S1', 'T1', 8.5" << 4 << "2" << "DD/MM/YYYY"
                << "8.5" << QVariant(8.5);
            QTest::newRow(qPrintable(QStringLiteral("type %1 date as stored").arg(type)))
                << type << false << "SELECT '2024-03-05', 'clerk', 1500" << 0 << "2" << "DD/MM/YYYY"
                << "2024-03-05" << QVariant(QStringLiteral("2024-03-05"));
        }
    }

    void cells()
    {
        QFETCH(int, type);
        QFETCH(bool, subItems);
        QFETCH(QString, select);
        QFETCH(int, column);
        QFETCH(QString, decimals);
        QFETCH(QString, dateFormat);
        QFETCH(QString, display);
        QFETCH(QVariant, edit);

        // Starts from default settings so that nothing set for the previous row carries over.
        PosFixture::resetSettings();
        PosFixture::setSetting("decimal_places", decimals);
        PosFixture::setSetting("DATE_FORMAT", dateFormat);
        // The context loads the date format separately, so it has to be told after the setting has
        // changed.
        CAppContext::instance()->loadDateFormat();
        // Not a member of this class but a variable shared with the models, so it is set anew
        // before the cells are read.
        reportType = type;
        auto model = makeModel(subItems, select);
        QCOMPARE(model->rowCount(), 1);
        const QModelIndex index = model->index(0, column);
        QCOMPARE(index.data(Qt::DisplayRole).toString(), display);
        const QVariant editValue = index.data(Qt::EditRole);
        // Amounts have to be real doubles, since sorting relies on it. The other values are
        // compared as text, so the integer type behind a count does not matter.
        if (edit.type() == QVariant::Double) {
            QCOMPARE(editValue.type(), QVariant::Double);
            QCOMPARE(editValue.toDouble(), edit.toDouble());
        } else {
            QCOMPARE(editValue.toString(), edit.toString());
        }
        // Other roles keep the stored value.
        QCOMPARE(index.data(Qt::ToolTipRole), model->QSqlQueryModel::data(index, Qt::ToolTipRole));
    }

    // The amounts are chosen so that the two orders differ: as text "100.000" comes before
    // "12.500" and "9.750", as numbers 9.75 comes first.
    void sortsByAmountNotText()
    {
        PosFixture::resetSettings();
        PosFixture::setSetting("decimal_places", "3");
        reportType = 6;
        auto model = makeModel(true, "SELECT '2024-03-05' AS D, 'A' AS K, 12.5 AS S, 1, 0, 0, 0 UNION ALL "
                                     "SELECT '2024-03-05', 'B', 9.75, 1, 0, 0, 0 UNION ALL "
                                     "SELECT '2024-03-05', 'C', 100, 1, 0, 0, 0");
        // Declared after the model, so it is destroyed first and does not outlive its source.
        SortingProxyModel proxy;
        // The proxy compares edit values, which are numbers, while the loop below reads the
        // display text.
        proxy.setSortRole(Qt::EditRole);
        proxy.setSourceModel(model.get());
        proxy.sort(2, Qt::AscendingOrder);
        QStringList shown;
        for (int row = 0; row < proxy.rowCount(); ++row) {
            shown << proxy.index(row, 2).data().toString();
        }
        QCOMPARE(shown, QStringList({"9.750", "12.500", "100.000"}));
    }
};

CORVALO_TEST_MAIN(TestReportModels)
#include "tst_report_models.moc"
