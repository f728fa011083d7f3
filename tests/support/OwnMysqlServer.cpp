/*
 * Drives one MariaDB server through a bash script, one subcommand per life stage. start() copies
 * the script's exported settings into this process's environment, then takes the data folder and
 * port from MysqlTestServer. halt(), resume() and stop() pass that folder back to the script, so
 * they depend on an earlier start().
 */
#include "OwnMysqlServer.h"

#include "MysqlTestServer.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

OwnMysqlServer::OwnMysqlServer()
    : script(QStringLiteral(CORVALO_TEST_SOURCE_ROOT "/mariadb-test-server.sh"))
{
}

OwnMysqlServer::~OwnMysqlServer()
{
    stop();
}

bool OwnMysqlServer::run(const QStringList& arguments, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("bash"), QStringList{script} + arguments);
    // Allows the script three minutes; a timeout, a crash and a nonzero exit code all count as
    // failure.
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning().noquote() << "server script" << arguments << "failed:" << process.readAllStandardError();
        return false;
    }
    if (output) {
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    return true;
}

bool OwnMysqlServer::start()
{
    QString exports;
    if (!run({QStringLiteral("start")}, &exports)) {
        return false;
    }
    const QRegularExpression line(QStringLiteral("^export (CORVALO_TEST_MYSQL_[A-Z]+)=(.*)$"),
                                  QRegularExpression::MultilineOption);
    // The value is everything after the first equals sign: "export CORVALO_TEST_MYSQL_X=a=b" sets
    // CORVALO_TEST_MYSQL_X to "a=b".
    auto it = line.globalMatch(exports);
    while (it.hasNext()) {
        const auto match = it.next();
        qputenv(match.captured(1).toLatin1().constData(), match.captured(2).toLocal8Bit());
    }
    dataDir = QFileInfo(MysqlTestServer::socket()).absolutePath();
    port = QString::number(MysqlTestServer::port());
    return QFileInfo::exists(dataDir + QStringLiteral("/.corvalo-test-server"));
}

bool OwnMysqlServer::halt()
{
    halted = !dataDir.isEmpty() && run({QStringLiteral("halt"), dataDir});
    return halted;
}

bool OwnMysqlServer::resume()
{
    halted = dataDir.isEmpty() || !run({QStringLiteral("resume"), dataDir, port});
    return !halted;
}

void OwnMysqlServer::stop()
{
    if (!dataDir.isEmpty()) {
        run({QStringLiteral("stop"), dataDir});
        // An empty dataDir marks the server as gone, so the destructor's stop() does nothing after
        // an explicit one.
        dataDir.clear();
    }
}
