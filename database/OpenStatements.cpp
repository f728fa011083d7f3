/*
 * Collects queries in a set and finishes the active ones together from a zero-delay timer, with
 * one flag against a second timer and a hold count that turns a due round into a no-op.
 */
#include "OpenStatements.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>

namespace {

// Never destroyed: owners that are static objects forget their queries
// while the program ends.
QSet<QSqlQuery*>& waiting()
{
    static auto* queries = new QSet<QSqlQuery*>;
    return *queries;
}

bool scheduled = false;
int holds = 0;

void finishAll()
{
    scheduled = false;
    if (holds > 0) {
        // The last Hold to go schedules the round again.
        return;
    }
    // The set is emptied before the loop, so a query queued during it waits for the next round.
    const QSet<QSqlQuery*> queries = waiting();
    waiting().clear();
    for (QSqlQuery* query : queries) {
        if (query->isActive()) {
            query->finish();
        }
    }
}

void schedule()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && !scheduled && !waiting().isEmpty()) {
        scheduled = true;
        QTimer::singleShot(0, app, &finishAll);
    }
}

}

namespace OpenStatements {

void finishLater(QSqlQuery* query)
{
    if (!query) {
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    waiting().insert(query);
    schedule();
}

void forget(QSqlQuery* query)
{
    waiting().remove(query);
}

Hold::Hold()
{
    ++holds;
}

Hold::~Hold()
{
    // Nested holds count: only the last one restarts the round.
    if (--holds == 0) {
        schedule();
    }
}

}
