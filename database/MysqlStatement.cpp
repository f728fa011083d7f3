/*
 * Runs a prepared statement through the client library directly, with named markers in the SQL and
 * Qt types on both sides. The constructor rewrites the names to "?" and prepares once; exec() can
 * then run repeatedly with the values bound so far. A result set is copied whole into `rows`, and
 * next(), value() and record() only move over that copy without going back to the server.
 * takeResult() hands the copy on as an ordinary QSqlQuery. Failures are kept in `error`, and a
 * null `stmt` means that nothing was prepared.
 */
#include "MysqlStatement.h"

#include "MysqlConnection.h"
#include "StoredResult.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>

#include <mariadb/mysql.h>

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// `sql` with each ":name" outside quotes made a "?" marker; the names in order.
QByteArray positional(const QString& sql, std::vector<QString>* names)
{
    // "A = :id OR B = ':x' OR C = :id" becomes "A = ? OR B = ':x' OR C = ?" with the names ":id",
    // ":id". A repeated name is listed once per marker, so that names and markers match by
    // position. The colon stays part of the name, and a colon not followed by a name character, as
    // in ":=", passes unchanged.
    QString out;
    out.reserve(sql.size());
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote) {
                // A doubled quote inside a literal closes it here and reopens it at the next
                // character, so the text after it still counts as quoted.
                quote = QChar();
            }
            out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && isNameChar(sql.at(i + 1))) {
            int end = i + 1;
            while (end < sql.size() && isNameChar(sql.at(end))) {
                ++end;
            }
            names->push_back(sql.mid(i, end - i));
            out += QLatin1Char('?');
            i = end - 1;
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

bool isInteger(enum_field_types type)
{
    switch (type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return true;
    default:
        return false;
    }
}

bool isReal(enum_field_types type)
{
    // DECIMAL columns belong here too, so their values are fetched as doubles.
    return type == MYSQL_TYPE_FLOAT || type == MYSQL_TYPE_DOUBLE || type == MYSQL_TYPE_DECIMAL
           || type == MYSQL_TYPE_NEWDECIMAL;
}

// Binary columns (character set "binary") come back as bytes, others as text.
const unsigned BINARY_CHARSET = 63;

QVariant::Type variantType(const MYSQL_FIELD& field)
{
    // The types Qt's driver gives the same columns.
    if (isInteger(field.type)) {
        const bool isUnsigned = field.flags & UNSIGNED_FLAG;
        if (field.type == MYSQL_TYPE_LONGLONG) {
            return isUnsigned ? QVariant::ULongLong : QVariant::LongLong;
        }
        // Only a 32-bit unsigned column can exceed Int: 4294967295 needs UInt, while an unsigned
        // SMALLINT ends at 65535.
        return isUnsigned && field.type == MYSQL_TYPE_LONG ? QVariant::UInt : QVariant::Int;
    }
    if (isReal(field.type)) {
        return QVariant::Double;
    }
    // The server reports TEXT columns under the blob types as well; only the character set tells
    // the two apart.
    const bool blob = field.type == MYSQL_TYPE_BLOB || field.type == MYSQL_TYPE_TINY_BLOB
                      || field.type == MYSQL_TYPE_MEDIUM_BLOB || field.type == MYSQL_TYPE_LONG_BLOB;
    return blob && field.charsetnr == BINARY_CHARSET ? QVariant::ByteArray : QVariant::String;
}

bool isIntegral(QVariant::Type type)
{
    return type == QVariant::Int || type == QVariant::UInt || type == QVariant::LongLong
           || type == QVariant::ULongLong;
}

// One output column as fetched.
struct Column
{
    QVariant::Type type = QVariant::String;
    qint64 integer = 0;
    double real = 0;
    // A first buffer, reused for every row; readResult() fetches a longer value again at its full
    // length.
    QByteArray text = QByteArray(256, '\0');
    unsigned long length = 0;
    my_bool null = 0;
    my_bool truncated = 0;
};

}

MysqlStatement::MysqlStatement(const QSqlDatabase& db, const QString& sql)
    : driver(db.driver()), mysql(MysqlConnection::clientHandle(db)), sql(sql)
{
    if (!mysql) {
        error = QSqlError(QCoreApplication::translate("QMYSQLResult", "Unable to prepare statement"),
                          QStringLiteral("not connected"), QSqlError::ConnectionError);
        return;
    }
    const QByteArray text = positional(sql, &markers);
    stmt = mysql_stmt_init(mysql);
    if (!stmt) {
        error = QSqlError(QCoreApplication::translate("QMYSQLResult", "Unable to prepare statement"),
                          QString::fromUtf8(mysql_error(mysql)), QSqlError::StatementError,
                          QString::number(mysql_errno(mysql)));
        return;
    }
    if (mysql_stmt_prepare(stmt, text.constData(), text.size()) != 0) {
        // fail() reads the message from `stmt`, so it must run before the close.
        fail("Unable to prepare statement");
        mysql_stmt_close(stmt);
        stmt = nullptr;
        return;
    }
    // Null for a statement that yields no rows, such as an UPDATE; `fields` then stays empty.
    if (MYSQL_RES* meta = mysql_stmt_result_metadata(stmt)) {
        const unsigned count = mysql_num_fields(meta);
        const MYSQL_FIELD* list = mysql_fetch_fields(meta);
        for (unsigned i = 0; i < count; ++i) {
            fields.append(QSqlField(QString::fromUtf8(list[i].name), variantType(list[i])));
        }
        mysql_free_result(meta);
    }
}

MysqlStatement::~MysqlStatement()
{
    // A statement whose connection was closed has been let go by the client
    // library already; closing it then only frees its memory.
    if (stmt) {
        mysql_stmt_close(stmt);
    }
}

bool MysqlStatement::usable(const QSqlDatabase& db)
{
    return MysqlConnection::clientHandle(db) != nullptr;
}

bool MysqlStatement::isPrepared() const
{
    return stmt != nullptr;
}

void MysqlStatement::bindValue(const QString& name, const QVariant& value)
{
    // Values outlive exec(), so a repeated run needs only the changed ones bound again. The name
    // must carry its colon to match a marker.
    values[name] = value;
}

void MysqlStatement::fail(const char* what)
{
    error = QSqlError(QStringLiteral("QMYSQL3: ") + QCoreApplication::translate("QMYSQLResult", what), QString::fromUtf8(mysql_stmt_error(stmt)),
                      QSqlError::StatementError, QString::number(mysql_stmt_errno(stmt)));
}

bool MysqlStatement::exec()
{
    finish();
    affected = -1;
    insertId = QVariant();
    // Returns before `error` is reset, so the reason the constructor stored stays readable.
    if (!stmt) {
        return false;
    }
    error = QSqlError();

    const size_t count = markers.size();
    // The binds point into these vectors, so they get their full size at once and must not grow
    // before the execute: a reallocation would leave the pointers dangling.
    std::vector<MYSQL_BIND> binds(count);
    std::vector<qint64> integers(count);
    std::vector<double> reals(count);
    std::vector<QByteArray> texts(count);
    std::vector<unsigned long> lengths(count);
    for (size_t i = 0; i < count; ++i) {
        MYSQL_BIND& bind = binds[i];
        std::memset(&bind, 0, sizeof bind);
        const auto found = values.find(markers[i]);
        const QVariant value = found == values.end() ? QVariant() : found->second;
        // A marker with no bound value goes as NULL, and so does a null QString; an empty but
        // non-null string goes as ''.
        if (value.isNull()) {
            bind.buffer_type = MYSQL_TYPE_NULL;
            continue;
        }
        switch (value.type()) {
        case QVariant::Bool:
        case QVariant::Int:
        case QVariant::UInt:
        case QVariant::LongLong:
        case QVariant::ULongLong:
            integers[i] = value.toLongLong();
            bind.buffer_type = MYSQL_TYPE_LONGLONG;
            bind.buffer = &integers[i];
            break;
        case QVariant::Double:
            reals[i] = value.toDouble();
            bind.buffer_type = MYSQL_TYPE_DOUBLE;
            bind.buffer = &reals[i];
            break;
        case QVariant::ByteArray:
            texts[i] = value.toByteArray();
            bind.buffer_type = MYSQL_TYPE_BLOB;
            break;
        default:
            texts[i] = value.toString().toUtf8();
            bind.buffer_type = MYSQL_TYPE_STRING;
            break;
        }
        if (bind.buffer_type == MYSQL_TYPE_BLOB || bind.buffer_type == MYSQL_TYPE_STRING) {
            bind.buffer = texts[i].data();
            lengths[i] = texts[i].size();
            bind.buffer_length = lengths[i];
            bind.length = &lengths[i];
        }
    }
    if (count > 0 && mysql_stmt_bind_param(stmt, binds.data()) != 0) {
        fail("Unable to bind value");
        return false;
    }
    if (mysql_stmt_execute(stmt) != 0) {
        fail("Unable to execute statement");
        return false;
    }
    // No result columns means nothing to fetch: an UPDATE that changes 3 rows leaves `affected` at
    // 3.
    if (mysql_stmt_field_count(stmt) == 0) {
        affected = int(mysql_stmt_affected_rows(stmt));
        insertId = QVariant(qulonglong(mysql_stmt_insert_id(stmt)));
        return true;
    }
    readResult();
    return !error.isValid();
}

void MysqlStatement::readResult()
{
    // Brings the whole result to the client, which leaves the connection free for other
    // statements.
    if (mysql_stmt_store_result(stmt) != 0) {
        fail("Unable to store statement results");
        mysql_stmt_free_result(stmt);
        return;
    }
    const int count = fields.count();
    std::vector<Column> columns(count);
    std::vector<MYSQL_BIND> binds(count);
    for (int i = 0; i < count; ++i) {
        Column& column = columns[i];
        MYSQL_BIND& bind = binds[i];
        std::memset(&bind, 0, sizeof bind);
        column.type = fields.field(i).type();
        bind.is_null = &column.null;
        bind.error = &column.truncated;
        bind.length = &column.length;
        if (isIntegral(column.type)) {
            bind.buffer_type = MYSQL_TYPE_LONGLONG;
            // Every integer width is fetched into 64 bits. An unsigned BIGINT of
            // 18446744073709551615 fills `integer` with the bits of -1, and the conversion to
            // ULongLong further down turns them back into the original number.
            bind.is_unsigned = column.type == QVariant::ULongLong;
            bind.buffer = &column.integer;
        } else if (column.type == QVariant::Double) {
            bind.buffer_type = MYSQL_TYPE_DOUBLE;
            bind.buffer = &column.real;
        } else {
            bind.buffer_type = column.type == QVariant::ByteArray ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
            bind.buffer = column.text.data();
            bind.buffer_length = column.text.size();
        }
    }
    // From here each fetch writes through these pointers, so `columns` and `binds` must stay in
    // place until the loop ends.
    if (mysql_stmt_bind_result(stmt, binds.data()) != 0) {
        fail("Unable to bind outvalues");
        mysql_stmt_free_result(stmt);
        return;
    }
    for (;;) {
        const int fetched = mysql_stmt_fetch(stmt);
        if (fetched == MYSQL_NO_DATA) {
            break;
        }
        // Truncation is no failure: the row is there, and its long values are completed below. A
        // real failure drops the rows read so far, so no partial result is left.
        if (fetched != 0 && fetched != MYSQL_DATA_TRUNCATED) {
            fail("Unable to fetch data");
            rows.clear();
            break;
        }
        std::vector<QVariant> row(count);
        for (int i = 0; i < count; ++i) {
            Column& column = columns[i];
            if (column.null) {
                // A NULL keeps its column's type: it is a null Int or String, not an invalid
                // QVariant.
                row[i] = QVariant(column.type);
            } else if (isIntegral(column.type)) {
                QVariant value(column.integer);
                value.convert(int(column.type));
                row[i] = value;
            } else if (column.type == QVariant::Double) {
                row[i] = column.real;
            } else {
                // `length` is the value's full length even when the buffer held less. At 12 the
                // first 12 bytes are the value; at 300 the 256 buffered bytes are copied, the
                // array grows to 300 and the fetch from offset 0 overwrites it all.
                QByteArray bytes(column.text.constData(), int(std::min<unsigned long>(column.length, column.text.size())));
                if (column.length > static_cast<unsigned long>(column.text.size())) {
                    // Longer than the buffer: the whole value is fetched once more.
                    bytes.resize(int(column.length));
                    MYSQL_BIND whole;
                    std::memset(&whole, 0, sizeof whole);
                    whole.buffer_type = binds[i].buffer_type;
                    whole.buffer = bytes.data();
                    whole.buffer_length = column.length;
                    if (mysql_stmt_fetch_column(stmt, &whole, unsigned(i), 0) != 0) {
                        fail("Unable to fetch data");
                    }
                }
                row[i] = column.type == QVariant::ByteArray ? QVariant(bytes) : QVariant(QString::fromUtf8(bytes));
            }
        }
        rows.push_back(std::move(row));
    }
    affected = int(rows.size());
    mysql_stmt_free_result(stmt);
}

bool MysqlStatement::next()
{
    // With two rows, `current` goes from -1 to 0 and 1; the third call sets it to 2 and returns
    // false, as does every call after it. value() then gives an invalid QVariant.
    if (current + 1 >= int(rows.size())) {
        current = int(rows.size());
        return false;
    }
    ++current;
    return true;
}

QVariant MysqlStatement::value(int column) const
{
    if (current < 0 || current >= int(rows.size()) || column < 0 || column >= int(rows[current].size())) {
        return QVariant();
    }
    return rows[current][column];
}

QSqlRecord MysqlStatement::record() const
{
    // Off a row the record still carries the column names and types, just without values.
    QSqlRecord result = fields;
    if (current >= 0 && current < int(rows.size())) {
        for (int i = 0; i < result.count(); ++i) {
            result.setValue(i, rows[current][i]);
        }
    }
    return result;
}

void MysqlStatement::finish()
{
    // Drops only the rows and the position; the prepared statement and its bound values stay for
    // the next exec().
    rows.clear();
    current = -1;
}

QSqlQuery MysqlStatement::takeResult()
{
    // The query takes ownership of the StoredResult, and the rows are moved into its constructor.
    // The statement ends up as after finish(), so it can run again while the query is still being
    // read.
    QSqlQuery query(new StoredResult(driver, fields, std::move(rows)));
    rows.clear();
    current = -1;
    return query;
}
