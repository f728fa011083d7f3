#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <QList>

class QSqlDatabase;

// Keeps each open SQLite file caught up with its write-ahead log, so that a
// copy of the file alone holds every committed change: a passive checkpoint
// shortly after a commit, tried again until it has copied the whole log.
// GUI thread only.
class SqliteCheckpoints : public QObject
{
    Q_OBJECT

public:
    // `connections` gives the connections to checkpoint (null or closed ones are skipped).
    explicit SqliteCheckpoints(std::function<QList<QSqlDatabase*>()> connections);

    // Watches the commits of the open connection `db`. SQLite's own automatic
    // checkpoint (at 1,000 pages of log) stays as it was.
    void watch(QSqlDatabase& db);

    // A passive checkpoint of every connection now; true when each copied its
    // whole log. One that could not is tried again soon.
    bool run();

    // True while a checkpoint is due.
    bool pending() const;

    // Delay after a commit and between tries, in milliseconds.
    static const int DELAY_MS = 1000;

private slots:
    // Called by SQLite after every commit on a watched connection.
    void committed();

private:
    std::function<QList<QSqlDatabase*>()> connections;
    QTimer timer;
    // The last run was incomplete; its reason is not repeated.
    bool retrying = false;
};
