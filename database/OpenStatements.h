#pragma once

class QSqlQuery;

// Statements kept by their owner and handed out to callers (the shared
// queries, kept prepared statements) are finished once control is back in
// the event loop, so none can stay part-way and hold a read lock on a
// database file. Callers read their rows at once, as they always must.
namespace OpenStatements {

// Finishes `query` at the next turn of the event loop (never without an
// application object). Its owner calls forget() before deleting it, or when
// a model takes its rows over. A reader that lets events run while it reads
// uses a statement of its own.
void finishLater(QSqlQuery* query);
void forget(QSqlQuery* query);

// While one lives, nothing is finished: an open or upgrade that lets events
// run must not end a statement another caller is still reading.
class Hold
{
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

}
