#pragma once

#include <QObject>
#include <QSharedPointer>

class ManageDatabases;
class QWidget;

// Makes the database dialog of an operating mode, parented to the given widget.
class ManageDatabasesFactory : public QObject
{
    Q_OBJECT

public:
    explicit ManageDatabasesFactory(QWidget* parentWidget);
    ~ManageDatabasesFactory() override;

    // Mode 1 single-user, 2 network; any other mode gives a null pointer.
    virtual QSharedPointer<ManageDatabases> create(int mode, bool changeOnly);

private:
    QWidget* parentWidget;
};
