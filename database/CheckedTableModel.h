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

    // Every row is read, so no statement stays open behind the list.
    bool select() override;
    // Selects again when the last select met a server that could not be
    // reached; for the screen's next use of the list.
    bool refreshIfStale();
    bool isStale() const { return stale; }
    void setSort(int column, Qt::SortOrder order) override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    bool selectRows();

    KeptTableShape shape;
    bool stale = false;
};
