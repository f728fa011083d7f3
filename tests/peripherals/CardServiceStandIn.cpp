/*
 * Plays the card service for tests by feeding scripted replies to a loopback HTTP server and
 * logging what arrives. script() keeps a queue per path, and onRequest() hands the server the next
 * reply from it while the request is still being handled. The static helpers build the replies
 * that go into those queues. Log times come from one clock started in the constructor, so they can
 * be compared with elapsedMs().
 */
#include "CardServiceStandIn.h"
#include <QByteArray>
#include <QString>
#include <QVariant>

CardServiceStandIn::CardServiceStandIn(QObject* parent) : QObject(parent)
{
    clock.start();
    // Runs before the server picks the reply of the request.
    connect(&server, &LoopbackHttpServer::requestReceived, this, &CardServiceStandIn::onRequest);
}

QString CardServiceStandIn::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server.port());
}

// Scripting a path again replaces what was left of its queue. An empty list leaves the server's
// current reply for that path as it was.
void CardServiceStandIn::script(const QString& path, const QList<LoopbackHttpServer::Reply>& replies)
{
    QQueue<LoopbackHttpServer::Reply> queue;
    for (const auto& reply : replies) {
        queue.enqueue(reply);
    }
    queues.insert(path, queue);
    if (!replies.isEmpty()) {
        server.setReply(path, replies.first());
    }
}

void CardServiceStandIn::scriptLaunch(const QList<LoopbackHttpServer::Reply>& replies)
{
    script(QStringLiteral("/launch"), replies);
}

void CardServiceStandIn::scriptResults(const QString& id, const QList<LoopbackHttpServer::Reply>& replies)
{
    script(QStringLiteral("/transactionresult/") + id, replies);
}

void CardServiceStandIn::onRequest()
{
    const LoopbackHttpServer::Request& request = server.requests().last();
    Logged logged;
    logged.method = request.method;
    logged.path = request.path;
    logged.body = request.body;
    logged.contentType = request.headers.value("content-type");
    logged.atMs = clock.elapsed();
    requests.append(logged);

    auto it = queues.find(request.path);
    if (it != queues.end() && !it->isEmpty()) {
        // The last reply is read but not removed. With A, B, C queued, requests get A, B, C, C and
        // so on.
        const LoopbackHttpServer::Reply reply = it->size() > 1 ? it->dequeue() : it->head();
        server.setReply(request.path, reply);
    }
    emit requested(logged.path);
}

// Matches by prefix: "/transactionresult/" counts the queries of all transactions, and
// "/transactionresult/1" also counts those for id 12.
int CardServiceStandIn::count(const QString& pathPrefix) const
{
    int n = 0;
    for (const Logged& r : requests) {
        if (r.path.startsWith(pathPrefix)) {
            ++n;
        }
    }
    return n;
}

qint64 CardServiceStandIn::lastRequestAt() const
{
    return requests.isEmpty() ? -1 : requests.last().atMs;
}

LoopbackHttpServer::Reply CardServiceStandIn::json(const QByteArray& body, int httpStatus, int delayMs)
{
    LoopbackHttpServer::Reply reply;
    reply.status = httpStatus;
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    reply.body = body;
    reply.delayMs = delayMs;
    return reply;
}

// The 202 is in the JSON body, while the HTTP status stays 200. The id is inserted without JSON
// escaping, so it must not contain quotes or backslashes.
LoopbackHttpServer::Reply CardServiceStandIn::launched(const QString& id, int delayMs)
{
    return json(QByteArray("{\"StatusCode\":202,\"Result\":{\"UniqueTransId\":\"") + id.toUtf8() + "\"}}", 200,
                delayMs);
}

LoopbackHttpServer::Reply CardServiceStandIn::result(int statusCode, int delayMs)
{
    return json("{\"StatusCode\":" + QByteArray::number(statusCode) + "}", 200, delayMs);
}

LoopbackHttpServer::Reply CardServiceStandIn::approved(const QString& maskedAccount, int delayMs)
{
    // ResultStatus is the string "true", not a JSON boolean.
    return json(QByteArray("{\"StatusCode\":200,\"Result\":{\"ResultStatus\":\"true\",\"MaskedAccount\":\"")
                    + maskedAccount.toUtf8() + "\"}}",
                200, delayMs);
}

LoopbackHttpServer::Reply CardServiceStandIn::silent()
{
    LoopbackHttpServer::Reply reply;
    reply.noReply = true;
    return reply;
}

LoopbackHttpServer::Reply CardServiceStandIn::dropped(int delayMs)
{
    LoopbackHttpServer::Reply reply;
    reply.dropConnection = true;
    reply.delayMs = delayMs;
    return reply;
}
