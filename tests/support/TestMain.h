#pragma once

#include "CorvaloResources.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QTest>

// Test entry point: a private environment first, then the application.
#define CORVALO_TEST_MAIN(TestObject)                   \
    int main(int argc, char** argv)                     \
    {                                                   \
        TestEnvironment environment;                    \
        QApplication app(argc, argv);                   \
        app.setAttribute(Qt::AA_Use96Dpi, true);        \
        initCorvaloResources();                          \
        TestObject tc;                                  \
        QTEST_SET_MAIN_SOURCE_PATH                      \
        return QTest::qExec(&tc, argc, argv);           \
    }
