#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <QVariantList>

#include <functional>

class QWidget;

// A query model kept by a screen. Its statements are run on connections the
// connection manager handed out after its open check; each one is read whole
// as soon as it is set, so none stays part-way behind the model.
class CheckedQueryModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    explicit CheckedQueryModel(QObject* parent = nullptr);

    // Runs `sql` with the positional `values` on `db` after its open check
    // and shows its rows; kept, so that a read that met a server that could
    // not be reached is run again by refreshIfStale(). False on failure
    // (lastError() tells why; the list is empty).
    bool readBound(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
    // Reads again when the last readBound() met a server that could not be
    // reached; for the screen's next use of the list.
    bool refreshIfStale();
    bool isStale() const { return stale; }

protected:
    void queryChange() override;

private:
    QString connectionName;
    QString statement;
    QVariantList statementValues;
    bool stale = false;
};

// How a list read during an outage is read again at its next use: when the
// user next presses on, types in or enters `view`, `refresh` runs while
// `model` lives.
namespace StaleLists {
void onUse(QWidget* view, QObject* model, std::function<void()> refresh);
// The model's refreshIfStale() at the view's next use.
template <typename Model> void refreshOnUse(QWidget* view, Model* model)
{
    onUse(view, model, [model] { model->refreshIfStale(); });
}
}
