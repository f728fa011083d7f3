/*
 * Accepts loopback TCP connections, collects each socket's bytes until a whole HTTP request is
 * there, records it and sends the reply programmed for its path. Everything runs through signals
 * in the thread of its event loop, so nothing is accepted or answered while that thread blocks
 * without processing events. The path from bytes to reply goes from onNewConnection() through
 * onReadyRead() to respond(), with the partial input kept per socket in between.
 */
#include "LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QString>
#include <QVariant>

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    m_default.status = 404;
    m_default.body = "not found";
    // Port 0 lets the system pick a free port, which port() reports afterwards. A failed listen
    // only logs a warning.
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        qWarning("loopback server: %s", qPrintable(m_server->errorString()));
    }
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

quint16 LoopbackHttpServer::port() const
{
    return m_server->serverPort();
}

QUrl LoopbackHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void LoopbackHttpServer::setReply(const QString& path, const Reply& reply)
{
    // The key is compared with the request path without its query, so "/a" also answers "/a?x=1".
    // A second reply for the same path replaces the first.
    m_replies.insert(path, reply);
}

void LoopbackHttpServer::setJsonReply(const QString& path, const QByteArray& json, int status)
{
    Reply r;
    r.status = status;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    r.body = json;
    setReply(path, r);
}

void LoopbackHttpServer::setDefaultReply(const Reply& reply)
{
    m_default = reply;
}

bool LoopbackHttpServer::waitForRequests(int n, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // Counts all requests recorded so far, not just those arriving during this call. Events must
    // be processed here because the server itself lives on them.
    while (m_requests.size() < n && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return m_requests.size() >= n;
}

void LoopbackHttpServer::onNewConnection()
{
    // One signal can stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The buffer is keyed by the socket's address, which a later socket could get again;
            // left behind, its old bytes would precede the new request.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return;
    }
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    Request request;
    // "GET /a?x=1 HTTP/1.1" gives method "GET", path "/a" and query "x=1". Missing parts become
    // empty strings through value().
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    const QByteArray target = first.value(1);
    const int q = target.indexOf('?');
    request.path = QString::fromUtf8(q < 0 ? target : target.left(q));
    request.query = q < 0 ? QString() : QString::fromUtf8(target.mid(q + 1));
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0) {
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
    }
    const int length = request.headers.value("content-length", "0").toInt();
    // The 4 is the blank line's "\r\n\r\n": with headerEnd 60 and length 10, 74 bytes are needed.
    // Until then the buffer stays and the headers are parsed again on the next read.
    if (buffer.size() < headerEnd + 4 + length) {
        return;
    }
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    m_requests.append(request);
    // Emitted after recording and before the lookup, so a directly connected slot sees the request
    // and can still set its reply.
    emit requestReceived();

    const Reply reply = m_replies.value(request.path, m_default);
    if (reply.noReply) {
        return;
    }
    if (reply.delayMs > 0) {
        // The client may disconnect during the delay and the socket be deleted; the guard is then
        // null and nothing is sent.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
            if (guard) {
                respond(guard, reply);
            }
        });
    } else {
        respond(socket, reply);
    }
}

void LoopbackHttpServer::respond(QTcpSocket* socket, const Reply& reply)
{
    if (reply.dropConnection) {
        // Part of a reply first: a connection closed before any byte is sent again by the client.
        socket->write("HTTP/1.1 200 Status\r\nContent-Length: 100\r\n\r\n{");
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    for (const auto& h : reply.headers) {
        out += h.first + ": " + h.second + "\r\n";
    }
    // Length and connection headers are added here, so a Reply need not carry them. Each
    // connection serves one answered request.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    socket->disconnectFromHost();
}
