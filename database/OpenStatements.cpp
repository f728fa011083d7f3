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

void finishAll()
{
    scheduled = false;
    const QSet<QSqlQuery*> queries = waiting();
    waiting().clear();
    for (QSqlQuery* query : queries) {
        if (query->isActive()) {
            query->finish();
        }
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
    if (!scheduled) {
        scheduled = true;
        QTimer::singleShot(0, app, &finishAll);
    }
}

void forget(QSqlQuery* query)
{
    waiting().remove(query);
}

}
