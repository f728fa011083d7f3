// Statements kept prepared on a server connection and executed through the
// client library: values of every kind go in as bound values and come back
// unchanged, and a statement whose connection was lost fails once, is not run
// again by itself, and works again after the connection is opened anew.
#include "MysqlTestServer.h"
#include "TestMain.h"

#include "MysqlConnection.h"
#include "MysqlTextConversion.h"
#include "PreparedQueries.h"
#include "SqlStatement.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

#include <QObject>
#include <QString>
#include <QVariant>

namespace {

// PROGRAM names the connection whose statements are under test. OTHER names a second session that
// creates the schema, cuts the first one and counts rows, so its answers do not depend on the
// state of PROGRAM.
const QString PROGRAM = QStringLiteral("kept_program");
const QString OTHER = QStringLiteral("kept_other");

// ID is left out so that AUTO_INCREMENT assigns it; the test reads it back through lastInsertId().
const QString INSERT = QStringLiteral("INSERT INTO kept (TEXT_VALUE, INT_VALUE, REAL_VALUE) VALUES (:text, :int, :real)");
// The quoted ':text' has the same spelling as a marker of INSERT. It is the fifth column, read
// back as value(4), and :id is the one real marker here.
const QString SELECT = QStringLiteral(
    "SELECT ID, TEXT_VALUE, INT_VALUE, REAL_VALUE, ':text' AS LITERAL FROM kept WHERE ID = :id");

// Runs a counting query over the OTHER connection, so it still works while PROGRAM is cut. A
// failed query or an empty result gives -1, which COUNT(*) cannot return.
qlonglong count(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(OTHER));
    return query.exec(sql) && query.next() ? query.value(0).toLongLong() : -1;
}

}

class TestKeptStatements : public QObject
{
    Q_OBJECT

    QString schema;

    // The false argument keeps Qt from opening a closed connection on lookup, so a test sees the
    // connection in the state it was left in.
    static QSqlDatabase program() { return QSqlDatabase::database(PROGRAM, false); }

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        schema = MysqlTestServer::uniqueSchemaName(QStringLiteral("kept"));
        QSqlDatabase admin = MysqlTestServer::connect(OTHER);
        QVERIFY(admin.isOpen());
        QSqlQuery query(admin);
        QVERIFY(query.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(schema)));
        // Connects under the same name again, now with the new schema as default, because the
        // schema did not exist at the first connect. The helper count() relies on this for its
        // unqualified table name.
        admin = MysqlTestServer::connect(OTHER, schema);
        QVERIFY(admin.isOpen());
        QSqlQuery create(admin);
        // The three value columns accept NULL because the "nulls" row stores one in each of them.
        QVERIFY2(create.exec(QStringLiteral("CREATE TABLE kept (ID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                                            "TEXT_VALUE TEXT NULL, INT_VALUE BIGINT NULL, REAL_VALUE DOUBLE NULL) "
                                            "CHARACTER SET utf8mb4")),
                 qPrintable(create.lastError().text()));
        QSqlDatabase db = MysqlTestServer::connect(PROGRAM, schema);
        QVERIFY(db.isOpen());
        // These two calls follow each opening of the program connection. survivesALostConnection()
        // repeats them after its own open(), since session settings end with the server session.
        MysqlConnection::countOpen(db);
        QVERIFY(MysqlTextConversion::useFourByteConnection(db));
    }

    void cleanupTestCase()
    {
        // The name is empty when initTestCase() ended before choosing one; then there is nothing
        // to close or drop.
        if (!schema.isEmpty()) {
            QSqlDatabase::database(PROGRAM, false).close();
            MysqlTestServer::dropSchemas({schema});
        }
    }

    void valuesGoInBound_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QVariant>("integer");
        QTest::addColumn<QVariant>("real");
        QTest::newRow("plain") << QVariant(QStringLiteral("Soap")) << QVariant(42) << QVariant(2.5);
        // The text holds both quote characters, a backslash, a backtick and a comment mark, so
        // pasting it into the SQL would break the statement. -9000000000 lies below the 32-bit
        // minimum of -2147483648, and -0.125 is exact in binary.
        QTest::newRow("sql in the text") << QVariant(QStringLiteral("x'); DROP TABLE kept; -- \\' \" `"))
                                         << QVariant(qlonglong(-9000000000LL)) << QVariant(-0.125);
        QTest::newRow("placeholder in the text")
            << QVariant(QStringLiteral(":id :real ? ?")) << QVariant(0) << QVariant(0.0);
        // The first character takes four bytes in UTF-8, which needs utf8mb4 on both the table and
        // the connection. The 700 letters make the value long, true must come back as 1, and 1e15
        // is below 2^53, so a double holds it exactly.
        QTest::newRow("four-byte and long") << QVariant(QString::fromUtf8("\xF0\x9F\x8D\x8E ") + QString(700, 'a'))
                                           << QVariant(true) << QVariant(1e15);
        // A QVariant built from a type alone is null but still carries that type, so each column
        // receives a typed null.
        QTest::newRow("nulls") << QVariant(QVariant::String) << QVariant(QVariant::LongLong)
                               << QVariant(QVariant::Double);
    }

    void valuesGoInBound()
    {
        QFETCH(QVariant, text);
        QFETCH(QVariant, integer);
        QFETCH(QVariant, real);
        QSqlDatabase db = program();
        PreparedQueries statements;
        // The returned statement is used through a plain pointer and not deleted here; the local
        // PreparedQueries must outlive its use.
        SqlStatement* insert = statements.statement(&db, INSERT);
        insert->bindValue(QStringLiteral(":text"), text);
        insert->bindValue(QStringLiteral(":int"), integer);
        insert->bindValue(QStringLiteral(":real"), real);
        QVERIFY2(insert->exec(), qPrintable(insert->lastError().text()));
        QCOMPARE(insert->numRowsAffected(), 1);
        const qlonglong id = insert->lastInsertId().toLongLong();
        QVERIFY(id > 0);

        SqlStatement* select = statements.statement(&db, SELECT);
        select->bindValue(QStringLiteral(":id"), id);
        QVERIFY2(select->exec(), qPrintable(select->lastError().text()));
        QVERIFY(select->next());
        const QSqlRecord row = select->record();
        QCOMPARE(row.value(QStringLiteral("ID")).toLongLong(), id);
        // Nullness is compared apart from the value, because a null converts to "" or 0 and would
        // otherwise pass for an empty text or a zero.
        QCOMPARE(row.value(QStringLiteral("TEXT_VALUE")).isNull(), text.isNull());
        QCOMPARE(row.value(QStringLiteral("TEXT_VALUE")).toString(), text.toString());
        QCOMPARE(row.value(QStringLiteral("INT_VALUE")).isNull(), integer.isNull());
        QCOMPARE(row.value(QStringLiteral("INT_VALUE")).toLongLong(), integer.toLongLong());
        QCOMPARE(row.value(QStringLiteral("REAL_VALUE")).isNull(), real.isNull());
        QCOMPARE(row.value(QStringLiteral("REAL_VALUE")).toDouble(), real.toDouble());
        // A placeholder inside a quoted literal is text, not a marker.
        QCOMPARE(select->value(4).toString(), QStringLiteral(":text"));
        QVERIFY(!select->next());
        select->finish();
        // Shows that the DROP TABLE inside the bound text was stored and not executed: the
        // catalogue must still list the table. The question goes over the other connection.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1' "
                                      "AND TABLE_NAME = 'kept'")
                           .arg(schema)),
                 qlonglong(1));
    }

    // A model shows a statement's rows as it shows Qt's query, typed as the
    // driver types them.
    void aModelShowsTheRows()
    {
        QSqlDatabase db = program();
        PreparedQueries statements;
        SqlStatement* insert = statements.statement(&db, INSERT);
        // Row i holds "model i", i and i / 4.0. For i = 2 the real value is 0.5, found below at
        // model row 1, column 2.
        for (int i = 1; i <= 3; ++i) {
            insert->bindValue(QStringLiteral(":text"), QStringLiteral("model %1").arg(i));
            insert->bindValue(QStringLiteral(":int"), i);
            insert->bindValue(QStringLiteral(":real"), i / 4.0);
            QVERIFY(insert->exec());
        }
        // The two casts give computed columns beside the stored ones. U is unsigned, so the type
        // check can tell ULongLong from the LongLong of the signed INT_VALUE. ORDER BY ID fixes
        // the row order that the index checks rely on.
        SqlStatement* select = statements.statement(
            &db, QStringLiteral("SELECT TEXT_VALUE, INT_VALUE, REAL_VALUE, CAST(INT_VALUE AS SIGNED INT) + 0 AS N, "
                                "CAST(INT_VALUE AS UNSIGNED) AS U FROM kept WHERE TEXT_VALUE LIKE :like ORDER BY ID"));
        // The percent sign is a LIKE wildcard inside a bound value. It matches the three rows
        // inserted above, while the texts of the other tests do not begin with "model ".
        select->bindValue(QStringLiteral(":like"), QStringLiteral("model %"));
        QVERIFY2(select->exec(), qPrintable(select->lastError().text()));
        QSqlQueryModel model;
        model.setQuery(select->resultQuery());
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("model 3"));
        QCOMPARE(model.data(model.index(1, 2)).toDouble(), 0.5);
        QCOMPARE(model.record(0).value(QStringLiteral("INT_VALUE")).toInt(), 1);
        QCOMPARE(int(model.data(model.index(0, 1)).type()), int(QVariant::LongLong));
        QCOMPARE(int(model.data(model.index(0, 4)).type()), int(QVariant::ULongLong));
        // The statement runs again for the next model; the first keeps its rows.
        select->bindValue(QStringLiteral(":like"), QStringLiteral("none"));
        QVERIFY(select->exec());
        QSqlQueryModel empty;
        empty.setQuery(select->resultQuery());
        QCOMPARE(empty.rowCount(), 0);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("model 1"));
    }

    void aFaultySqlFailsLikeTheDriver()
    {
        QSqlDatabase db = program();
        PreparedQueries statements;
        // Asking for the statement does not report the unknown column here; the test expects the
        // failure from exec(), with the server's own number 1054 for an unknown column.
        SqlStatement* bad = statements.statement(&db, QStringLiteral("SELECT NO_SUCH_COLUMN FROM kept WHERE ID = :id"));
        bad->bindValue(QStringLiteral(":id"), 1);
        QVERIFY(!bad->exec());
        QCOMPARE(bad->lastError().type(), QSqlError::StatementError);
        QCOMPARE(bad->lastError().nativeErrorCode(), QStringLiteral("1054"));
        QVERIFY(bad->lastError().databaseText().contains(QStringLiteral("NO_SUCH_COLUMN")));
        QVERIFY(!bad->next());
    }

    // The connection is cut by the server (as a restart does): the statement
    // that meets the cut fails and is not run again; once the connection is
    // opened again the same statement is prepared anew and works.
    void survivesALostConnection()
    {
        QSqlDatabase db = program();
        PreparedQueries statements;
        SqlStatement* insert = statements.statement(&db, INSERT);
        insert->bindValue(QStringLiteral(":text"), QStringLiteral("before"));
        insert->bindValue(QStringLiteral(":int"), 1);
        insert->bindValue(QStringLiteral(":real"), 1.0);
        QVERIFY(insert->exec());

        // The server's id for the program session has to be read while that session is still
        // alive; the other session needs it for the KILL.
        QSqlQuery connectionId(db);
        QVERIFY(connectionId.exec(QStringLiteral("SELECT CONNECTION_ID()")) && connectionId.next());
        QSqlQuery kill(QSqlDatabase::database(OTHER));
        kill.prepare(QStringLiteral("KILL CONNECTION ?"));
        // The id is copied out as a number before finish() gives up the result it comes from.
        kill.addBindValue(connectionId.value(0).toLongLong());
        connectionId.finish();
        QVERIFY2(kill.exec(), qPrintable(kill.lastError().text()));

        // Taken after the cut and before the failing insert, so any row the insert added would
        // show as a difference.
        const qlonglong rows = count(QStringLiteral("SELECT COUNT(*) FROM kept"));
        // The same SQL text is asked for again, as the program would do without knowing of the
        // cut. The text "lost" marks the row that must not appear later.
        insert = statements.statement(&db, INSERT);
        insert->bindValue(QStringLiteral(":text"), QStringLiteral("lost"));
        QVERIFY(!insert->exec());
        // The loss is checked from two sides: the error of the statement must count as
        // unreachable, and the connection itself must count as ended.
        QVERIFY2(MysqlConnection::isUnreachable(insert->lastError()), qPrintable(insert->lastError().text()));
        QVERIFY(MysqlConnection::ended(db));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kept")), rows);

        // What the database manager does on the next use of a lost connection.
        db.close();
        // The same handle and the same PreparedQueries stay in use; what is new is the server
        // session, in which a statement prepared earlier no longer exists.
        QVERIFY(db.open());
        MysqlConnection::countOpen(db);
        QVERIFY(MysqlTextConversion::useFourByteConnection(db));

        insert = statements.statement(&db, INSERT);
        insert->bindValue(QStringLiteral(":text"), QStringLiteral("after"));
        insert->bindValue(QStringLiteral(":int"), 2);
        insert->bindValue(QStringLiteral(":real"), 2.0);
        QVERIFY2(insert->exec(), qPrintable(insert->lastError().text()));
        // Exactly one more row: if the lost insert had been replayed after the reopening, the
        // count would be rows + 2.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kept")), rows + 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kept WHERE TEXT_VALUE = 'lost'")), qlonglong(0));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
CORVALO_TEST_MAIN(TestKeptStatements)
#include "tst_kept_statements.moc"
