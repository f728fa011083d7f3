#pragma once

#include "KeptTableShape.h"

#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlRelation>
#include <QSqlRelationalTableModel>

// A relational table model kept by a screen: each select first passes the
// connection manager's open check, so a link lost to the server is opened
// again.
class CheckedRelationalModel : public QSqlRelationalTableModel
{
    Q_OBJECT

public:
    CheckedRelationalModel(QObject* parent, QSqlDatabase db);

    bool select() override;
    void setSort(int column, Qt::SortOrder order) override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    void setRelation(int column, const QSqlRelation& relation) override;

private:
    KeptTableShape shape;
    QMap<int, QSqlRelation> relations;
};
