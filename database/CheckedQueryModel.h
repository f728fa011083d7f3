#pragma once

#include <QObject>
#include <QSqlQueryModel>

// A query model kept by a screen. Its statements are run on connections the
// connection manager handed out after its open check; each one is read whole
// as soon as it is set, so none stays part-way behind the model.
class CheckedQueryModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    explicit CheckedQueryModel(QObject* parent = nullptr);

protected:
    void queryChange() override;
};
