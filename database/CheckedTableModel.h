#pragma once

#include "KeptTableShape.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlTableModel>

// A table model kept by a screen: each select first passes the connection
// manager's open check, so a link lost to the server is opened again.
class CheckedTableModel : public QSqlTableModel
{
    Q_OBJECT

public:
    CheckedTableModel(QObject* parent, QSqlDatabase db);

    bool select() override;
    void setSort(int column, Qt::SortOrder order) override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    KeptTableShape shape;
};
