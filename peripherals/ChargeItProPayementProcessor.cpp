/*
 * Runs one card payment at a time as a chain of asynchronous HTTP requests: a POST launches the
 * transaction, then GETs ask for its result until it is final. track() sends each reply to
 * onResult(), which picks the launch or the result reading by currentOperation; the reading ends
 * the attempt through fail() or succeed() or asks for another query. The steps share the attempt
 * number and pendingReply, which tell whether a reply still counts, and finished, which blocks a
 * second outcome. resultTimer starts at the first result reply that is not final, not at the
 * launch.
 */
#include "ChargeItProPayementProcessor.h"

#include "CAppContext.h"
#include "LogCategories.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QJsonValue>
#include <QLatin1Char>
#include <QLatin1String>
#include <QVariant>

namespace {

const char* const ATTEMPT_PROPERTY = "cipAttempt";

// Goes through QVariant so that a status may come as a JSON number, text or boolean: 202 and "202"
// both give "202", and true gives "true". A missing or null value gives an empty text.
QString statusText(const QJsonValue& value)
{
    return value.toVariant().toString();
}

}

ChargeItProPayementProcessor::ChargeItProPayementProcessor(QObject* parent)
    : QObject(parent), networkManager(new QNetworkAccessManager(this))
{
    QSettings* settings = CAppContext::instance()->settings;
    deviceId = settings->value(QStringLiteral("pos_device_id_cip"), QString()).toString();
    locationId = settings->value(QStringLiteral("pos_location_id_cip"), QString()).toString();
    productionAddress = settings->value(QStringLiteral("pos_base_url_cip"), QString()).toString().trimmed();
    testAddress = settings->value(QStringLiteral("pos_test_base_url_cip"), QString()).toString().trimmed();
    decimalPlaces = settings->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();

    // Sender and receiver live in one thread, so emitting the signal calls GetTransactionResult()
    // before the emit returns.
    connect(this, &ChargeItProPayementProcessor::PostGetTransactionResult, this,
            &ChargeItProPayementProcessor::GetTransactionResult);
    resultTimer.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent, which is 4.5 seconds on a limit of 90000
    // ms.
    resultTimer.setTimerType(Qt::PreciseTimer);
    connect(&resultTimer, &QTimer::timeout, this, &ChargeItProPayementProcessor::OnGetResultTimeOut);
}

ChargeItProPayementProcessor::~ChargeItProPayementProcessor() = default;

void ChargeItProPayementProcessor::setRequestTimeout(int milliseconds)
{
    requestTimeout = milliseconds;
}

void ChargeItProPayementProcessor::setResultTimeLimit(int milliseconds)
{
    resultTimeLimit = milliseconds;
}

void ChargeItProPayementProcessor::setRetryDelay(int milliseconds)
{
    retryDelay = milliseconds;
}

QString ChargeItProPayementProcessor::configurationProblem() const
{
    const QString key = testMode ? QStringLiteral("pos_test_base_url_cip") : QStringLiteral("pos_base_url_cip");
    if ((testMode ? testAddress : productionAddress).isEmpty()) {
        return tr("Card payment is not set up: the card service address (setting \"%1\") is empty.").arg(key);
    }
    if (configuredAddress().isEmpty()) {
        return tr("Card payment is not set up: the card service address (setting \"%1\") is not an http or https "
                  "address.")
            .arg(key);
    }
    return QString();
}

QUrl ChargeItProPayementProcessor::configuredAddress() const
{
    const QUrl address(testMode ? testAddress : productionAddress, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || address.hasQuery()
        || address.hasFragment()) {
        return QUrl();
    }
    return address;
}

// Works on the encoded path throughout. A base path "/api/" with "/transactionresult/" and the
// segment "a/b" gives "/api/transactionresult/a%2Fb".
QUrl ChargeItProPayementProcessor::withPath(const QUrl& address, const QString& path, const QString& segment)
{
    QString encoded = address.path(QUrl::FullyEncoded);
    while (encoded.endsWith(QLatin1Char('/'))) {
        encoded.chop(1);
    }
    encoded += path;
    if (!segment.isEmpty()) {
        encoded += QString::fromLatin1(QUrl::toPercentEncoding(segment));
    }
    QUrl url = address;
    // The text is encoded already. setPath() in its default mode would encode the percent signs
    // again and turn %2F into %252F.
    url.setPath(encoded, QUrl::StrictMode);
    return url;
}

QNetworkRequest ChargeItProPayementProcessor::jsonRequest(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A value of 0 switches Qt's limit off. An unanswered launch would then leave the attempt
    // without an outcome, as resultTimer is not running yet.
    request.setTransferTimeout(requestTimeout);
    return request;
}

void ChargeItProPayementProcessor::track(QNetworkReply* reply)
{
    reply->setProperty(ATTEMPT_PROPERTY, attempt);
    pendingReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onResult(reply); });
}

void ChargeItProPayementProcessor::launchTransaction(const QString& paymentType, double amount)
{
    // A new attempt: whatever the last one left is forgotten, and replies
    // still on their way to it are dropped when they come.
    ++attempt;
    finished = false;
    timerStarted = false;
    timedOut = false;
    approved = false;
    resultTimer.stop();
    uniqueTransId.clear();
    pendingReply = nullptr;
    unknownOutcome = false;
    currentOperation = launchOperation;

    // This failure is signalled before launchTransaction() returns, so the caller must have its
    // own flags reset before the call.
    const QString problem = configurationProblem();
    if (!problem.isEmpty()) {
        fail(problem);
        return;
    }
    // Result queries use this copy, so changing testMode during an attempt cannot send them to the
    // other host.
    attemptAddress = configuredAddress();

    QJsonObject body;
    body.insert(QStringLiteral("Operation"), launchOperation);
    body.insert(QStringLiteral("LocationId"), locationId);
    body.insert(QStringLiteral("DeviceId"), deviceId);
    body.insert(QStringLiteral("PaymentType"), paymentType);
    // Sent as text with a point and fixed decimals whatever the user's locale: 12.5 with 2 decimal
    // places goes out as "12.50".
    body.insert(QStringLiteral("Amount"), QString::number(amount, 'f', decimalPlaces));
    const QNetworkRequest request = jsonRequest(withPath(attemptAddress, QStringLiteral("/launch")));
    track(networkManager->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

void ChargeItProPayementProcessor::GetTransactionResult()
{
    if (finished || uniqueTransId.isEmpty()) {
        return;
    }
    if (timedOut) {
        unknownOutcome = true;
        fail(tr("Transaction Error: Operation timed out and did not receive successful response from server."));
        return;
    }
    currentOperation = resultOperation;
    const QUrl url = withPath(attemptAddress, QStringLiteral("/transactionresult/"), uniqueTransId);
    track(networkManager->get(jsonRequest(url)));
}

void ChargeItProPayementProcessor::onResult(QObject* replyObject)
{
    qCDebug(corvaloPeripherals) << "onResult";
    auto* reply = qobject_cast<QNetworkReply*>(replyObject);
    if (!reply) {
        return;
    }
    // Done before the checks so that a dropped reply is freed too. The object lives until control
    // is back in the event loop, so the reads below still work.
    reply->deleteLater();
    if (finished || reply != pendingReply || reply->property(ATTEMPT_PROPERTY).toInt() != attempt) {
        qCDebug(corvaloPeripherals) << "Reply of an earlier payment attempt dropped, HTTP status"
                 << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return;
    }
    // Must be cleared before the reply is read: OnGetResultTimeOut() takes a non-null pointer as a
    // query still in flight and waits for it.
    pendingReply = nullptr;

    // A request that hit its limit is aborted, which Qt reports as cancelled.
    const QNetworkReply::NetworkError error = reply->error();
    const bool noAnswer = error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError;
    // The body is parsed even when Qt reports an HTTP error, so a reply with an error status is
    // still judged by the StatusCode in its JSON.
    const QJsonDocument document = noAnswer ? QJsonDocument() : QJsonDocument::fromJson(reply->readAll());

    if (currentOperation == resultOperation) {
        // The transaction runs on the terminal whatever one query met.
        if (noAnswer) {
            queryAgain(QStringLiteral("no answer"));
        } else if (!document.isObject() || !document.object().contains(QStringLiteral("StatusCode"))) {
            queryAgain(QStringLiteral("unreadable reply, network error %1").arg(int(error)));
        } else {
            readResultReply(document.object());
        }
        return;
    }

    // A launch request that went out and got no readable reply may have
    // started a charge all the same.
    const bool neverSent = error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError;
    // The launch is not repeated, because a second one could start a second charge.
    if (noAnswer) {
        unknownOutcome = true;
        fail(tr("Timeout Error. Server did not respond to request."));
        return;
    }
    if (!document.isObject()) {
        unknownOutcome = !neverSent;
        fail(tr("Error occurred. Response received from payment server is not valid.\nCODE: %1")
                 .arg(currentOperation));
        return;
    }
    readLaunchReply(document.object());
}

// With the default limits a silent query takes 15 s and the pause 1 s. Counted from the first
// failure, the sixth repeat runs from 81 s to 96 s, so the 90 s limit falls inside it and its
// abort ends the attempt here.
void ChargeItProPayementProcessor::queryAgain(const QString& reason)
{
    qCDebug(corvaloPeripherals).noquote() << "Result query repeated:" << reason;
    if (!timerStarted) {
        resultTimer.start(resultTimeLimit);
        timerStarted = true;
    }
    if (timedOut) {
        unknownOutcome = true;
        fail(tr("Transaction Error: Operation timed out and did not receive successful response from server."));
        return;
    }
    // A new launch may come during the pause. Comparing the number keeps this old timer from
    // sending an extra query for the new transaction.
    const int current = attempt;
    QTimer::singleShot(retryDelay, this, [this, current] {
        if (current == attempt) {
            GetTransactionResult();
        }
    });
}

void ChargeItProPayementProcessor::readLaunchReply(const QJsonObject& body)
{
    // The request reached the service: a reply that does not say what
    // happened may come from a terminal that started the charge.
    if (!body.contains(QStringLiteral("StatusCode"))) {
        unknownOutcome = true;
        fail(tr("Invalid response: Did not receive status code from server."));
        return;
    }
    // Any other code is a definite refusal, so unknownOutcome stays false.
    if (statusText(body.value(QStringLiteral("StatusCode"))) != QLatin1String("202")) {
        fail(tr("Error: Could not initiate payment. Please check whether payment device is configured and "
                "connected correctly."));
        return;
    }
    const QJsonObject result = body.value(QStringLiteral("Result")).toObject();
    const QString id = statusText(result.value(QStringLiteral("UniqueTransId")));
    // The id becomes one path segment of the result query.
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String("..")) {
        unknownOutcome = true;
        fail(tr("Error: Could not find unique transaction ID in response from server."));
        return;
    }
    // Set before the signal, since GetTransactionResult() returns without a query while the id is
    // empty.
    uniqueTransId = id;
    qCDebug(corvaloPeripherals).noquote() << "Terminal Launched successfully: Unique ID:" << uniqueTransId;
    emit PostGetTransactionResult();
}

void ChargeItProPayementProcessor::readResultReply(const QJsonObject& body)
{
    const QString code = statusText(body.value(QStringLiteral("StatusCode")));
    qCDebug(corvaloPeripherals).noquote() << "Status Code:" << code;

    if (code != QLatin1String("200")) {
        // Not final yet: ask again at once, until the result limit.
        if (!timerStarted) {
            resultTimer.start(resultTimeLimit);
            timerStarted = true;
        }
        if (timedOut) {
            unknownOutcome = true;
            fail(tr("Transaction Error: Operation timed out and did not receive successful response from "
                    "server."));
        } else {
            emit PostGetTransactionResult();
        }
        return;
    }

    // A final code without a readable status leaves the outcome open.
    unknownOutcome = true;
    const QJsonValue resultValue = body.value(QStringLiteral("Result"));
    if (!resultValue.isObject()) {
        fail(tr("Invalid response: Did not receive any result from server."));
        return;
    }
    const QJsonObject result = resultValue.toObject();
    if (!result.contains(QStringLiteral("ResultStatus"))) {
        fail(tr("Transaction Error: Did not receive any result status from server."));
        return;
    }
    // From here the service has given a definite answer. A JSON true and the text "true" both
    // approve; anything else is a refusal.
    unknownOutcome = false;
    if (statusText(result.value(QStringLiteral("ResultStatus"))) != QLatin1String("true")) {
        fail(tr("Transaction Error: Payment was not approved successfully."));
        return;
    }
    succeed(statusText(result.value(QStringLiteral("MaskedAccount"))));
}

void ChargeItProPayementProcessor::OnGetResultTimeOut()
{
    // Set before the early returns, because the reply in flight reads it to learn that no further
    // query may follow.
    timedOut = true;
    if (finished || approved) {
        return;
    }
    // The query in flight is read first; its reply decides.
    if (pendingReply) {
        return;
    }
    // Reached in the pause between two queries, when no reply would come to end the attempt.
    unknownOutcome = !uniqueTransId.isEmpty();
    fail(tr("Transaction Error: Operation timed out and did not receive successful response from server."));
}

void ChargeItProPayementProcessor::fail(const QString& message)
{
    finished = true;
    resultTimer.stop();
    // Emitted last: the receiver runs inside the emit and may read outcomeUnknown() or launch the
    // next attempt, whose state must not be touched afterwards.
    emit PaymentError_CIP(message);
}

void ChargeItProPayementProcessor::succeed(const QString& maskedAccount)
{
    finished = true;
    approved = true;
    resultTimer.stop();
    emit PaymentSuccessful_CIP(uniqueTransId, maskedAccount);
}
