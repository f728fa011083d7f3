/*
 * Turns each requested pair of schema and result file into a job and lets one mysqldump process
 * per job run at the same time. start() fills m_jobs, writes the option file the jobs share and
 * launches the processes; the caller then repeats waitStep() until it returns true. A job's
 * process pointer is its state: set while a dump is still to be collected, null when it was
 * refused or is over. collect() gives a launched dump its verdict, and collecting the last one
 * removes the option file.
 */
#include "MysqlDump.h"

#include "LogCategories.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QProcess>
#include <QTemporaryFile>
#include <QByteArray>
#include <QChar>
#include <QFileDevice>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QPair>

namespace {

QString dumpTr(const char* text)
{
    return QCoreApplication::translate("MysqlDump", text);
}

// A value in double quotes as the client option file reads it.
QString quotedOptionValue(const QString& value)
{
    // An option ends with its line, so line breaks are escaped along with the quote and the
    // backslash: a"b\c is written as "a\"b\\c". The outer quotes also keep a # in a password from
    // starting a comment.
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

}

MysqlDump::MysqlDump(const QString& program, const QString& user, const QString& password)
    : m_program(program), m_user(user), m_password(password)
{
}

MysqlDump::MysqlDump(const QString& program, const QSettings& settings)
    : MysqlDump(program, settings.value(QStringLiteral("DB_USER")).toString(),
                settings.value(QStringLiteral("DB_PASSWORD")).toString())
{
    // A port that is missing or not a number becomes 0, and writeOptionFile() then leaves the port
    // line out.
    setServer(settings.value(QStringLiteral("DB_SERVER")).toString(),
              settings.value(QStringLiteral("DB_PORT")).toString().toInt());
}

void MysqlDump::setServer(const QString& host, int port)
{
    m_host = host;
    m_port = port;
}

MysqlDump::~MysqlDump()
{
    for (Job& job : m_jobs) {
        if (job.process) {
            if (job.process->state() != QProcess::NotRunning) {
                // No time limit: the wait lasts as long as the dump. Deleting a running QProcess
                // would kill it and leave a cut-off result file.
                job.process->waitForFinished(-1);
            }
            delete job.process;
            job.process = nullptr;
        }
    }
    removeOptionFile();
    m_password.fill(QLatin1Char(' '));
}

QString MysqlDump::refusal(const QString& schema)
{
    if (schema.trimmed().isEmpty()) {
        return dumpTr("No database is set for this backup.");
    }
    if (schema.startsWith(QLatin1Char('-'))) {
        return dumpTr("The database name %1 begins with \"-\" and is not backed up.").arg(schema);
    }
    return QString();
}

QStringList MysqlDump::arguments(const QString& optionFile, const QString& schema,
                                 const QString& user, const QString& resultFile)
{
    // The client accepts --defaults-extra-file only as the first argument. The schema stands as a
    // bare argument, which is why refusal() turns away a leading "-".
    return {QStringLiteral("--defaults-extra-file=") + optionFile, schema,
            QStringLiteral("--add-drop-table"), QStringLiteral("-u") + user,
            QStringLiteral("-r") + resultFile};
}

bool MysqlDump::writeOptionFile(QString& error)
{
    m_optionFile = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                    QStringLiteral("/corvalo-dump-XXXXXX.cnf"));
    if (!m_optionFile->open()) {
        error = dumpTr("The option file for mysqldump could not be written: %1")
                    .arg(m_optionFile->errorString());
        m_optionFile.reset();
        return false;
    }
    // Narrowed before the password is written, so the content never exists under wider
    // permissions.
    m_optionFile->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray content = "[client]\n";
    if (!m_host.isEmpty()) {
        content += "host=" + quotedOptionValue(m_host).toUtf8() + "\n";
    }
    if (m_port > 0) {
        content += "port=" + QByteArray::number(m_port) + "\n";
    }
    content += "password=" + quotedOptionValue(m_password).toUtf8() + "\n";
    // mysqldump opens the file by its path while this object still holds it open, so the bytes
    // must leave the buffer before the first process starts.
    const bool written = m_optionFile->write(content) == content.size() && m_optionFile->flush();
    if (!written) {
        error = dumpTr("The option file for mysqldump could not be written: %1")
                    .arg(m_optionFile->errorString());
        removeOptionFile();
        return false;
    }
    return true;
}

void MysqlDump::removeOptionFile()
{
    if (m_optionFile) {
        m_optionFile->remove();
        m_optionFile.reset();
    }
}

void MysqlDump::start(const QVector<QPair<QString, QString>>& schemaAndResultFile)
{
    for (const auto& pair : schemaAndResultFile) {
        Job job;
        job.schema = pair.first;
        job.resultFile = pair.second;
        job.error = refusal(job.schema);
        if (job.error.isEmpty() && m_user.isEmpty()) {
            job.error = dumpTr("No MySQL user name is set.");
        }
        m_jobs.append(job);
    }

    QString optionError;
    for (Job& job : m_jobs) {
        if (!job.error.isEmpty()) {
            qCDebug(corvaloDatabase).noquote() << "mysqldump not started:" << job.error;
            continue;
        }
        // One failed attempt settles it for all: later jobs take the same error instead of trying
        // to write the file again.
        if (!m_optionFile && !optionError.isEmpty()) {
            job.error = optionError;
            continue;
        }
        // Written for the first job that can run; when every job is refused, no password reaches
        // the disk.
        if (!m_optionFile && !writeOptionFile(optionError)) {
            job.error = optionError;
            continue;
        }
        const QStringList args =
            arguments(m_optionFile->fileName(), job.schema, m_user, job.resultFile);
        // The command line holds the option file's path, never the password.
        qCDebug(corvaloDatabase).noquote() << m_program << args.join(QLatin1Char(' '));
        job.process = new QProcess();
        job.process->setProcessChannelMode(QProcess::SeparateChannels);
        job.process->setStandardOutputFile(QProcess::nullDevice());
        job.process->start(m_program, args, QIODevice::ReadOnly);
    }
    // A second pass, after every launch: a job collected here finds the other processes already
    // set, so finished() is false and the option file stays for them.
    for (Job& job : m_jobs) {
        if (job.process && !job.process->waitForStarted(30000)) {
            collect(job);
        }
    }
}

bool MysqlDump::waitStep(int msecs)
{
    for (Job& job : m_jobs) {
        if (job.process && job.process->state() != QProcess::NotRunning) {
            // Only the first running job is waited for, so one call takes `msecs` at most. With A
            // running and B already ended, B is collected by a later call, once A is done.
            job.process->waitForFinished(msecs);
            if (job.process->state() == QProcess::NotRunning) {
                collect(job);
            }
            return finished();
        }
        if (job.process) {
            collect(job);
        }
    }
    return finished();
}

bool MysqlDump::finished() const
{
    for (const Job& job : m_jobs) {
        if (job.process) {
            return false;
        }
    }
    // Also true with no jobs at all, which is why succeeded() asks for at least one.
    return true;
}

void MysqlDump::collect(Job& job)
{
    if (!job.process) {
        return;
    }
    QProcess* p = job.process;
    const QString stderrText = QString::fromLocal8Bit(p->readAllStandardError()).trimmed();
    // Asked first: a process that never ran has no meaningful exit status or code.
    if (p->error() == QProcess::FailedToStart) {
        job.error = dumpTr("mysqldump could not be started: %1").arg(p->errorString());
    } else if (p->exitStatus() != QProcess::NormalExit) {
        job.error = dumpTr("mysqldump ended abnormally.");
    } else if (p->exitCode() != 0) {
        job.error = dumpTr("mysqldump ended with code %1.").arg(p->exitCode());
    }
    // Warnings printed by a dump that ended with code 0 are dropped; they do not make it a
    // failure.
    if (!job.error.isEmpty() && !stderrText.isEmpty()) {
        job.error += QLatin1Char(' ') + stderrText;
    }
    if (!job.error.isEmpty()) {
        qCDebug(corvaloDatabase).noquote() << "mysqldump of" << job.schema << "failed:" << job.error;
        // What a failed dump wrote is no backup.
        if (QFile::exists(job.resultFile) && !QFile::remove(job.resultFile)) {
            job.error += QLatin1Char(' ')
                         + dumpTr("The incomplete file %1 could not be removed.").arg(QDir::toNativeSeparators(job.resultFile));
        }
    }
    delete p;
    job.process = nullptr;
    if (finished()) {
        removeOptionFile();
    }
}

bool MysqlDump::succeeded() const
{
    if (m_jobs.isEmpty() || !finished()) {
        return false;
    }
    for (const Job& job : m_jobs) {
        if (!job.error.isEmpty()) {
            return false;
        }
    }
    return true;
}

QStringList MysqlDump::errors() const
{
    QStringList lines;
    for (const Job& job : m_jobs) {
        if (job.error.isEmpty()) {
            continue;
        }
        if (job.schema.trimmed().isEmpty()) {
            lines << dumpTr("Backup failed: %1").arg(job.error);
        } else {
            lines << dumpTr("Backup of database %1 failed: %2").arg(job.schema, job.error);
        }
    }
    return lines;
}
