#pragma once

#include <QThread>
#include <QObject>
#include <QString>

// Makes the automatic backup of both single-user database files without any
// window. Deletes itself when it has finished.
class BackupThread : public QThread
{
    Q_OBJECT

public:
    explicit BackupThread(QObject* parent);

signals:
    // Emitted once at the end of every run: empty after success, else what failed.
    void resultReady(QString s);

protected:
    void run() override;
};
