/*
 * Divides a long period into two runs of whole days and reads them in parallel, half 1 on the
 * caller's thread and half 2 on a worker with its own connection, so `read` must bear two calls at
 * once and a repeat of half 2 after a failure.
 */
#include "DayHalves.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QTime>

#include <thread>

namespace {

// A period of at least so many days is read in two halves.
const int MIN_SPLIT_DAYS = 28;

}

QString DayHalves::split(const QVariantMap& bindings)
{
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QDate first = QDateTime::fromString(bindings.value(QStringLiteral(":start")).toString(), format).date();
    const QDate last = QDateTime::fromString(bindings.value(QStringLiteral(":end")).toString(), format).date();
    if (!first.isValid() || !last.isValid() || first.daysTo(last) < MIN_SPLIT_DAYS) {
        return QString();
    }
    // From January 1 to 31 daysTo gives 30, so the second half starts on January 17 at 00:00,
    // leaving 16 and 15 days.
    return QDateTime(first.addDays(first.daysTo(last) / 2 + 1), QTime(0, 0)).toString(format);
}

bool DayHalves::run(const QSqlDatabase& db, const std::function<bool(const QSqlDatabase&, int, QString*)>& read,
                    QString* error)
{
    bool laterRead = false;
    QString laterError;
    const QString source = db.connectionName();
    std::thread worker([&]() {
        const QString name = QStringLiteral("DAY_HALVES_%1").arg(quintptr(&laterRead), 0, 16);
        {
            // Qt ties a connection to the thread that made it, hence the clone; the inner scope
            // ends its use before removeDatabase.
            QSqlDatabase second = QSqlDatabase::cloneDatabase(source, name);
            laterRead = second.open() && read(second, 2, &laterError);
            second.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    const bool earlierRead = read(db, 1, error);
    // Must come before any return: the worker writes to locals of this function, and destroying a
    // joinable std::thread ends the program.
    worker.join();
    if (!earlierRead) {
        return false;
    }
    // Without a second connection the later half comes after, on this one.
    return laterRead || read(db, 2, error);
}
