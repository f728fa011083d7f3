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

    // Every row is read, so no statement stays open behind the list.
    bool select() override;
    // Selects again when the last select met a server that could not be
    // reached; for the screen's next use of the list.
    bool refreshIfStale();
    bool isStale() const { return stale; }
    void setSort(int column, Qt::SortOrder order) override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    void setRelation(int column, const QSqlRelation& relation) override;

protected:
    // The open check before a select: false, with the rows shown kept, while
    // the connection cannot be opened. Sets up the table, its shape and
    // relations again when a failed select had dropped them.
    bool prepareSelect();
    // After a select with result `ok`: every row read, or the list marked
    // stale when the server could not be reached. Gives `ok`.
    bool selected(bool ok);
    // A read after select() failed: the list is read again at its next use.
    void markStale() { stale = true; }

private:
    KeptTableShape shape;
    bool stale = false;
    QMap<int, QSqlRelation> relations;
};
