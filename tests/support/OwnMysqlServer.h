#pragma once

#include <QString>
#include <QStringList>

// A MariaDB server of one test's own (never the shared test server),
// started, halted and resumed by the test command's script. Once started,
// the CORVALO_TEST_MYSQL_* variables name it, so fixtures and the program
// use it as they would the shared one.
class OwnMysqlServer
{
public:
    OwnMysqlServer();
    ~OwnMysqlServer();
    OwnMysqlServer(const OwnMysqlServer&) = delete;
    OwnMysqlServer& operator=(const OwnMysqlServer&) = delete;

    bool start();
    // Stops it keeping its data; resume() starts it again on the same port.
    bool halt();
    bool resume();
    bool isHalted() const { return halted; }
    // Stops it for good (also at destruction, when started).
    void stop();

private:
    bool run(const QStringList& arguments, QString* output = nullptr);

    QString script;
    QString dataDir;
    QString port;
    bool halted = false;
};
