#pragma once

#include "CAppContext.h"
#include "DialogRegistry.h"
#include "MessageSettings.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QWidget>
#include <QtTest>

class MainWindow;

// The sales-screen pictures and the guide are a resource file of their own.
inline void initPosTestResources()
{
    Q_INIT_RESOURCE(pos);
}

// A clean context for each case: empty settings, an administrator, English
// numbers, no settings dialog registered.
inline void resetPosContext(MainWindow* mainWindow = nullptr)
{
    CAppContext* context = CAppContext::instance();
    context->settings->clear();
    context->settings->sync();
    context->roleName = QStringLiteral("ADMINISTRATOR");
    context->modulePermissions.clear();
    context->themeName = QStringLiteral("light");
    context->mainWindow = mainWindow;
    *context->locale = QLocale(QLocale::English, QLocale::UnitedStates);
    DialogRegistry::instance().unregisterRunner(QStringLiteral("settings"));
    // The screen's start-up tip ("err_msg_13") would wait for an answer in every case.
    MessageSettings::instance()->messageFlags[QStringLiteral("err_msg_13")].show = false;
}

inline QSettings* posSettings()
{
    return CAppContext::instance()->settings;
}

// The settings file as written so far.
inline QByteArray confFileText()
{
    posSettings()->sync();
    QFile file(TestEnvironment::settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool showActive(QWidget* widget)
{
    widget->show();
    QApplication::setActiveWindow(widget);
    return QTest::qWaitForWindowActive(widget);
}
