/*
 * Runs a statement on a connection that has passed the manager's open check, and remembers
 * connection name, statement and values so the read can be repeated. A read that fails because the
 * server was lost sets `stale`. An event filter on the view then runs a refresh callback at the
 * next press, key or focus, and refreshIfStale() goes back through readBound().
 */
#include "CheckedQueryModel.h"

#include "CDBManager.h"
#include "DatabaseSupport.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>

#include <utility>

CheckedQueryModel::CheckedQueryModel(QObject* parent) : QSqlQueryModel(parent) {}

bool CheckedQueryModel::readBound(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    connectionName = db.connectionName();
    statement = sql;
    statementValues = values;
    const QSqlDatabase checkedDb = CDBManager::instance()->checked(db);
    QSqlQuery query(checkedDb);
    const bool ok = checkedDb.isOpen() && DatabaseSupport::execBound(query, sql, values);
    // A failed query is set as well, which empties the list; the error is stored afterwards
    // because setQuery() replaces the model's last error.
    setQuery(query);
    if (ok) {
        stale = false;
        return true;
    }
    if (!checkedDb.isOpen()) {
        setLastError(checkedDb.lastError());
        stale = true;
    } else {
        setLastError(query.lastError());
        stale = CDBManager::instance()->serverLost(query.lastError());
    }
    DatabaseSupport::logSqlError(lastError());
    return false;
}

bool CheckedQueryModel::refreshIfStale()
{
    // Before the first readBound() there is nothing to repeat, which counts as success.
    if (!stale || statement.isEmpty()) {
        return true;
    }
    return readBound(QSqlDatabase::database(connectionName, false), statement, statementValues);
}

void CheckedQueryModel::queryChange()
{
    // setQuery() calls this, so the rows are complete before readBound() looks at its result.
    DatabaseSupport::readWhole(this);
}

namespace {

class UseWatcher : public QObject
{
public:
    UseWatcher(QWidget* view, QObject* model, std::function<void()> refresh)
        : QObject(view), model(model), refresh(std::move(refresh))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::FocusIn:
            // The callback may hold a plain pointer to the model, so it must not run once the
            // model is destroyed.
            if (model) {
                refresh();
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QObject> model;
    std::function<void()> refresh;
};

}

void StaleLists::onUse(QWidget* view, QObject* model, std::function<void()> refresh)
{
    auto* watcher = new UseWatcher(view, model, std::move(refresh));
    view->installEventFilter(watcher);
    // Presses on a list land on its viewport.
    if (auto* items = qobject_cast<QAbstractItemView*>(view)) {
        items->viewport()->installEventFilter(watcher);
    }
}
