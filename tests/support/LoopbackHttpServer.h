#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QUrl>
#include <QPair>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 that runs in the test's event loop.
// It records every request and answers each path with a programmed reply.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QString path;
        QString query;                      // raw query, without '?'
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    struct Reply
    {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        int delayMs = 0;      // wait before answering
        bool noReply = false; // keep the connection open and never answer
        bool dropConnection = false; // close the connection in the middle of the reply
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    quint16 port() const;
    // http://127.0.0.1:<port><path>
    QUrl url(const QString& path = QStringLiteral("/")) const;

    void setReply(const QString& path, const Reply& reply);
    void setJsonReply(const QString& path, const QByteArray& json, int status = 200);
    // Reply for paths without a reply of their own (default: 404).
    void setDefaultReply(const Reply& reply);

    const QList<Request>& requests() const { return m_requests; }
    // Waits (processing events) until at least n requests arrived.
    bool waitForRequests(int n, int timeoutMs = 5000);

signals:
    void requestReceived();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Reply& reply);

    QTcpServer* m_server;
    QHash<QString, Reply> m_replies;
    Reply m_default;
    QList<Request> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
