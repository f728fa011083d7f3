#pragma once

#include <QDate>
#include <QObject>

#include <functional>

class VersionCheckerWebServiceClient;

// Decides at start-up whether the version service is due to be asked: when
// today's day of the month is at least 8 days away from the day of the last
// request ("last_version_check").
class VersionChecker : public QObject
{
    Q_OBJECT

public:
    explicit VersionChecker(QObject* parent = nullptr);
    ~VersionChecker() override;

    void checkForNewVersion();

    // The date taken as today; the current local date unless replaced (tests).
    void setDateSource(std::function<QDate()> source);

    // The client of the latest due check, or null.
    VersionCheckerWebServiceClient* currentClient() const { return client; }

private:
    VersionCheckerWebServiceClient* client = nullptr;
    std::function<QDate()> today;
};
