// The models the screens keep and the statements the program hands out:
// every model outside the database layer is one of its kept models, every
// accessor that hands out a statement finishes it by construction, and a
// long list is read in windows that each finish, sorted in the statement.
#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedQueryModel.h"
#include "CheckedTableModel.h"
#include "DatabaseTestSupport.h"
#include "OpenStatements.h"
#include "SortingProxyModel.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WindowedTableModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <functional>
#include <memory>

namespace {

const int ROWS = 1000;

// Source files of the program (not its tests or benchmarks), relative paths.
QStringList programSources()
{
    const QDir root(QStringLiteral(CORVALO_SOURCE_DIR));
    const QSet<QString> skipped{QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("build"),
                                QStringLiteral("cmake"), QStringLiteral("scripts")};
    QStringList files;
    QDirIterator it(root.absolutePath(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = root.relativeFilePath(it.next());
        const QString top = path.section(QLatin1Char('/'), 0, 0);
        if (!skipped.contains(top) && !top.startsWith(QLatin1String("build")) && !top.startsWith(QLatin1Char('.'))) {
            files << path;
        }
    }
    files.sort();
    return files;
}

QString readSource(const QString& path)
{
    QFile file(QStringLiteral(CORVALO_SOURCE_DIR "/") + path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int lineOf(const QString& text, int offset)
{
    return text.leftRef(offset).count(QLatin1Char('\n')) + 1;
}

// The body of the function whose definition starts at `offset`.
QString bodyAt(const QString& text, int offset)
{
    const int open = text.indexOf(QLatin1Char('{'), offset);
    int depth = 0;
    for (int i = open; open >= 0 && i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('{')) {
            ++depth;
        } else if (text.at(i) == QLatin1Char('}') && --depth == 0) {
            return text.mid(open, i - open + 1);
        }
    }
    return QString();
}

// A second connection's passive checkpoint copied the whole log: no reader
// holds the file back.
bool checkpointCompletes(const QString& path)
{
    DatabaseTestSupport::SqliteFile other(path);
    QSqlQuery query(other.db);
    if (!query.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")) || !query.next()) {
        return false;
    }
    const bool complete = query.value(0).toInt() == 0 && query.value(2).toInt() == query.value(1).toInt();
    query.finish();
    return complete;
}

// A write by another connection, so the log holds frames to copy.
bool writeElsewhere(const QString& path)
{
    DatabaseTestSupport::SqliteFile other(path);
    QSqlQuery query(other.db);
    return query.exec(QStringLiteral("UPDATE tbl_2 SET NAME = NAME || '.' WHERE ID = 1"));
}

}

class TestKeptModels : public QObject
{
    Q_OBJECT

    QString inventory;

    static QSqlDatabase db() { return *CDBManager::instance()->inventoryDatabase(); }
    static int categories()
    {
        return DatabaseTestSupport::scalar(*CDBManager::instance()->inventoryDatabase(),
                                           QStringLiteral("SELECT COUNT(*) FROM tbl_2"))
            .toInt();
    }

private slots:
    void initTestCase()
    {
        CAppContext::instance()->databaseType = 1;
        const QString folder = TestEnvironment::root() + QStringLiteral("/data");
        DatabaseTestSupport::createReferenceDatabases(folder);
        inventory = folder + QStringLiteral("/inventory.corvalodb");
        QVERIFY(CDBManager::instance()->isInventoryOpen() || db().isOpen());
        QSqlQuery fill(db());
        QVERIFY2(fill.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                          "INSERT INTO tbl_2 (NAME) SELECT 'Category ' || (i * 7919 % %1) FROM n")
                               .arg(ROWS)),
                 qPrintable(fill.lastError().text()));
    }

    void cleanupTestCase()
    {
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
    }

    // A model made by a screen is one of the kept models: it passes the
    // lost-link check and reads its statement to the end.
    void noPlainModelInTheSources()
    {
        // Made with new, derived from, or held as an object.
        const QRegularExpression plain(
            QStringLiteral(R"((\bnew\s+|\bmake_(?:unique|shared)<\s*|\bpublic\s+|^\s*)QSql(?:Query|Table|RelationalTable)Model\b)"
                           R"((\s+\w+\s*[;({])?)"),
            QRegularExpression::MultilineOption);
        QStringList found;
        int files = 0;
        for (const QString& path : programSources()) {
            if (path.startsWith(QLatin1String("database/"))) {
                continue;
            }
            ++files;
            const QString text = readSource(path);
            auto it = plain.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                // At the start of a line only an object declaration counts.
                if (match.captured(1).trimmed().isEmpty() && match.captured(2).isEmpty()) {
                    continue;
                }
                found << QStringLiteral("%1:%2: %3").arg(path).arg(lineOf(text, match.capturedStart())).arg(match.captured(0).trimmed());
            }
        }
        QVERIFY(files > 100);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // Every function that hands out a statement it keeps (a QSqlQuery or
    // SqlStatement pointer or reference) has it finished once its reader left
    // it, itself or through another such accessor.
    void accessorsFinishTheirStatements()
    {
        const QRegularExpression definition(
            QStringLiteral(R"(^(?:QSqlQuery|SqlStatement)\s*[*&]\s*(?:\w+::)*(\w+)\s*\([^;{]*\)\s*(?:const\s*)?\{)"),
            QRegularExpression::MultilineOption);
        QMap<QString, QString> accessors;
        for (const QString& path : programSources()) {
            const QString text = readSource(path);
            auto it = definition.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                accessors.insert(QStringLiteral("%1:%2 %3").arg(path).arg(lineOf(text, match.capturedStart())).arg(match.captured(1)),
                                 bodyAt(text, match.capturedStart()));
            }
        }
        QVERIFY(accessors.size() >= 4);
        QSet<QString> finishing;
        bool grew = true;
        while (grew) {
            grew = false;
            for (auto it = accessors.cbegin(); it != accessors.cend(); ++it) {
                const QString name = it.key().section(QLatin1Char(' '), 1);
                if (finishing.contains(name)) {
                    continue;
                }
                bool finishes = it.value().contains(QLatin1String("finishLater("));
                for (const QString& other : finishing) {
                    finishes = finishes || it.value().contains(QRegularExpression(QStringLiteral("\\b%1\\(").arg(other)));
                }
                if (finishes) {
                    finishing.insert(name);
                    grew = true;
                }
            }
        }
        QStringList open;
        for (const QString& key : accessors.keys()) {
            if (!finishing.contains(key.section(QLatin1Char(' '), 1))) {
                open << key;
            }
        }
        QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
    }

    // While an open lets events run, a statement another caller is still
    // reading is not finished under it; it is once the open is over.
    void heldStatementsStayReadable()
    {
        QSqlQuery query(db());
        QVERIFY(query.exec(QStringLiteral("SELECT 1 UNION ALL SELECT 2")));
        QVERIFY(query.next());
        {
            OpenStatements::Hold opening;
            OpenStatements::finishLater(&query);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QVERIFY(query.isActive());
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 2);
        }
        QTRY_VERIFY(!query.isActive());
    }

    // Each kind of reader, left after reading part of a long result, holds
    // no read of the file once the program goes on: another connection's
    // checkpoint copies the whole log.
    void readersLeaveNothingOpen_data()
    {
        QTest::addColumn<int>("reader");
        QTest::newRow("shared query") << 0;
        QTest::newRow("query model") << 1;
        QTest::newRow("table model") << 2;
        QTest::newRow("windowed list") << 3;
    }

    void readersLeaveNothingOpen()
    {
        QFETCH(int, reader);
        const QString sql = QStringLiteral("SELECT ID, NAME FROM tbl_2");
        std::unique_ptr<QObject> model;
        switch (reader) {
        case 0: {
            QSqlQuery* query = CDBManager::instance()->inventoryQuery();
            QVERIFY(query->exec(sql) && query->next());
            break;
        }
        case 1: {
            auto* rows = new CheckedQueryModel;
            model.reset(rows);
            rows->setQuery(sql, db());
            QCOMPARE(rows->rowCount(), categories());
            break;
        }
        case 2: {
            auto* rows = new CheckedTableModel(nullptr, db());
            model.reset(rows);
            rows->setTable(QStringLiteral("tbl_2"));
            QVERIFY(rows->select());
            QCOMPARE(rows->rowCount(), categories());
            break;
        }
        default: {
            auto* rows = new WindowedTableModel(nullptr, db());
            model.reset(rows);
            rows->setTable(QStringLiteral("tbl_2"));
            QVERIFY(rows->select());
            QVERIFY(rows->index(ROWS / 2, 1).data().toString().startsWith(QLatin1String("Category")));
            break;
        }
        }
        QVERIFY(writeElsewhere(inventory));
        QTRY_VERIFY_WITH_TIMEOUT(checkpointCompletes(inventory), 5000);
    }

    // A windowed list shows every row, sorted in the statement through its
    // sorting proxy, and searched with bound values.
    void windowedListShowsEveryRow()
    {
        WindowedTableModel rows(nullptr, db());
        rows.setTable(QStringLiteral("tbl_2"));
        SortingProxyModel proxy;
        proxy.setSourceModel(&rows);
        proxy.setDynamicSortFilter(true);
        QVERIFY(rows.select());
        const int all = categories();
        QCOMPARE(proxy.rowCount(), all);
        QVERIFY(all > 2 * WindowedTableModel::PAGE_ROWS);

        const struct
        {
            Qt::SortOrder order;
            const char* expected;
        } cases[] = {{Qt::AscendingOrder, "SELECT NAME FROM tbl_2 ORDER BY NAME"},
                     {Qt::DescendingOrder, "SELECT NAME FROM tbl_2 ORDER BY NAME DESC"}};
        for (const auto& sorted : cases) {
            proxy.sort(1, sorted.order);
            QVariantList shown;
            for (int r = 0; r < proxy.rowCount(); ++r) {
                shown << proxy.index(r, 1).data();
            }
            QCOMPARE(shown, DatabaseTestSupport::column(*CDBManager::instance()->inventoryDatabase(),
                                                        QLatin1String(sorted.expected)));
        }
        // The record of a row reads the same cells.
        QCOMPARE(rows.record(all - 1).value(QStringLiteral("NAME")), proxy.index(all - 1, 1).data());

        rows.setBoundFilter(QStringLiteral("NAME LIKE ?"), {QStringLiteral("%'7%")});
        QVERIFY(rows.select());
        QCOMPARE(rows.rowCount(), 0);
        rows.setBoundFilter(QStringLiteral("NAME LIKE ?"), {QStringLiteral("%7%")});
        QVERIFY(rows.select());
        QCOMPARE(rows.rowCount(), DatabaseTestSupport::scalar(*CDBManager::instance()->inventoryDatabase(),
                                                              QStringLiteral("SELECT COUNT(*) FROM tbl_2 WHERE NAME LIKE '%7%'"))
                                      .toInt());
    }
};

CORVALO_TEST_MAIN(TestKeptModels)
#include "tst_kept_models.moc"
