#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QNetworkAccessManager;

// The About box's client of the version service: asks whether a newer
// version exists and tells the user the answer.
class VersionWebServiceClient : public QObject
{
    Q_OBJECT

public:
    explicit VersionWebServiceClient(QObject* parent = nullptr);

    // The busy window to close when the answer comes.
    void setBusyWindow(QWidget* window);
    void checkVersion();

public slots:
    void onResult(QObject* reply);

private:
    QNetworkAccessManager* manager;
    QPointer<QWidget> busyWindow;
};
