#pragma once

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

private:
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;
};
