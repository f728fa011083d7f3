#pragma once

#include <QObject>

class QNetworkAccessManager;

// Sends the start-up version request and, only when a newer version exists,
// offers its download.
class VersionCheckerWebServiceClient : public QObject
{
    Q_OBJECT

public:
    explicit VersionCheckerWebServiceClient(QObject* parent = nullptr);

    void checkVersion();

public slots:
    void onResult(QObject* reply);

private:
    QNetworkAccessManager* manager;
};
