#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <QPair>

class QProcess;
class QTemporaryFile;

// Runs `mysqldump` for one or more schemas at the same time. The saved
// password reaches the program only through a client option file readable by
// its owner alone, which is deleted once every dump has ended. The program is
// started with an argument list, never through a shell.
// Lives on one thread: the thread that creates it runs and waits for the dumps.
class MysqlDump
{
public:
    struct Job
    {
        QString schema;
        QString resultFile;
        // Empty after a successful dump, else what went wrong.
        QString error;
        QProcess* process = nullptr;
    };

    MysqlDump(const QString& program, const QString& user, const QString& password);
    // Waits for dumps that still run, then the option file goes.
    ~MysqlDump();

    // Why a schema name cannot be dumped (empty, or read as an option), or empty.
    static QString refusal(const QString& schema);
    // The arguments of one dump, in the order mysqldump reads them.
    static QStringList arguments(const QString& optionFile, const QString& schema,
                                 const QString& user, const QString& resultFile);

    // Writes the option file and starts one dump per job. Jobs that are
    // refused or cannot start carry their error at once.
    void start(const QVector<QPair<QString, QString>>& schemaAndResultFile);
    // True when no dump runs any more; otherwise waits up to `msecs` for one step.
    bool waitStep(int msecs);
    bool finished() const;

    const QVector<Job>& jobs() const { return m_jobs; }
    bool succeeded() const;
    // One line per failed dump, naming its schema.
    QStringList errors() const;

private:
    MysqlDump(const MysqlDump&) = delete;
    MysqlDump& operator=(const MysqlDump&) = delete;

    bool writeOptionFile(QString& error);
    void collect(Job& job);
    void removeOptionFile();

    QString m_program;
    QString m_user;
    QString m_password;
    std::unique_ptr<QTemporaryFile> m_optionFile;
    QVector<Job> m_jobs;
};
