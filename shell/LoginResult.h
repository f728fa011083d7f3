#pragma once

#include <QString>

// What a login dialog hands back to the main window. status 0: logged in or,
// with roleName "DB_CHANGED", the active inventory database was changed;
// status 1: nobody logged in.
struct LoginResult
{
    quint8 status = 1;
    QString firstName;
    QString lastName;
    QString loginName;
    QString userId;
    QString roleName;
    QString roleId;
    QString loginLogId;
};
