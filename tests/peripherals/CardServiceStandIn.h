#pragma once

#include "LoopbackHttpServer.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QByteArray>
#include <QString>

// The card-payment service on loopback: replies are scripted per path and
// used one per request (the last one repeats); every request is logged with
// the time it came in.
class CardServiceStandIn : public QObject
{
    Q_OBJECT

public:
    struct Logged
    {
        QByteArray method;
        QString path;
        QByteArray body;
        QByteArray contentType;
        qint64 atMs = 0; // since the stand-in was made
    };

    explicit CardServiceStandIn(QObject* parent = nullptr);

    QString baseAddress() const;
    qint64 elapsedMs() const { return clock.elapsed(); }

    // Replies to the launch request, in order.
    void scriptLaunch(const QList<LoopbackHttpServer::Reply>& replies);
    // Replies to the result queries of transaction `id`, in order.
    void scriptResults(const QString& id, const QList<LoopbackHttpServer::Reply>& replies);
    void script(const QString& path, const QList<LoopbackHttpServer::Reply>& replies);

    // A reply whose body is `json` (HTTP 200 unless given).
    static LoopbackHttpServer::Reply json(const QByteArray& json, int httpStatus = 200, int delayMs = 0);
    static LoopbackHttpServer::Reply launched(const QString& id, int delayMs = 0);
    static LoopbackHttpServer::Reply result(int statusCode, int delayMs = 0);
    static LoopbackHttpServer::Reply approved(const QString& maskedAccount, int delayMs = 0);
    static LoopbackHttpServer::Reply silent();
    // The connection is closed in the middle of the reply (a transport error).
    static LoopbackHttpServer::Reply dropped(int delayMs = 0);

    const QList<Logged>& log() const { return requests; }
    int count(const QString& pathPrefix) const;
    // Time of the last request, -1 when none came.
    qint64 lastRequestAt() const;

signals:
    // A request came in; its reply goes out once the receivers return.
    void requested(const QString& path);

private:
    void onRequest();

    LoopbackHttpServer server;
    QHash<QString, QQueue<LoopbackHttpServer::Reply>> queues;
    QList<Logged> requests;
    QElapsedTimer clock;
};
