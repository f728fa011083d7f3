#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <QPair>

class QProcess;
class QSettings;
class QTemporaryFile;

// Runs `mysqldump` for one or more schemas at the same time, against the
// server the program itself connects to. The saved host, port and password
// reach the program only through a client option file readable by its owner
// alone, which is deleted once every dump has ended. The program is started
// with an argument list, never through a shell. A dump that fails leaves no
// result file.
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
    // The server of the settings "DB_SERVER", "DB_PORT", "DB_USER" and "DB_PASSWORD".
    MysqlDump(const QString& program, const QSettings& settings);
    // The server's address, as the program's connection reaches it: an empty
    // host or port 0 leaves the client's default.
    void setServer(const QString& host, int port);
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
    QString m_host;
    int m_port = 0;
    std::unique_ptr<QTemporaryFile> m_optionFile;
    QVector<Job> m_jobs;
};
