#pragma once

#include <QProcessEnvironment>
#include <QString>

// Gives the test process a private temporary home before Qt starts:
// HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR and TMPDIR point into
// it and the offscreen platform is used.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    // The temporary folder of this test run.
    static QString root();
    // The settings file the program writes in this environment.
    static QString settingsFile();
    // The environment of a second process (another till) with its own home
    // in the folder `name` of this test run, so it keeps its own settings.
    static QProcessEnvironment homeFor(const QString& name);

private:
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;
};
