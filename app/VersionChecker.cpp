/*
 * Compares today's day of the month with the stored one and, when they lie far enough apart, sends
 * a request through a new client.
 */
#include "VersionChecker.h"

#include "CAppContext.h"
#include "VersionCheckerWebServiceClient.h"

#include <QSettings>

#include <cstdlib>
#include <QString>
#include <QVariant>

namespace {
const QString LAST_CHECK_KEY = QStringLiteral("last_version_check");
}

VersionChecker::VersionChecker(QObject* parent) : QObject(parent), today([] { return QDate::currentDate(); }) {}

VersionChecker::~VersionChecker()
{
    delete client;
}

void VersionChecker::setDateSource(std::function<QDate()> source)
{
    today = std::move(source);
}

void VersionChecker::checkForNewVersion()
{
    QSettings* settings = CAppContext::instance()->settings;
    const int day = today().day();
    int last = settings->value(LAST_CHECK_KEY, -1).toInt();
    if (last == -1) {
        last = 0;
    }
    // Stored 10 and today 17 differ by 7, so nothing is sent; 18 is due.
    if (std::abs(day - last) < 8) {
        return;
    }

    client = new VersionCheckerWebServiceClient(this);
    client->checkVersion();
    settings->setValue(LAST_CHECK_KEY, day);
}
