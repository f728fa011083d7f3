#pragma once

#include <QThread>
#include <QObject>
#include <QString>

// Makes the automatic backup of both network schemas with mysqldump, without
// any window, and waits for both dumps. Deletes itself when it has finished.
class NetworkBackupThread : public QThread
{
    Q_OBJECT

public:
    explicit NetworkBackupThread(QObject* parent);

signals:
    // Emitted once at the end of every run: empty after success, else what failed.
    void resultReady(QString s);

protected:
    void run() override;
};
