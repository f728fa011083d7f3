#pragma once

#include <QObject>
#include <QSqlDatabase>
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
};
