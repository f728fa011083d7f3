#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class QJsonObject;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Client of the ChargeIt Pro card-payment service. One attempt: the launch
// request starts the transaction on the terminal, result queries follow until
// the result is final or the result limit is reached. Every attempt ends with
// exactly one of the two outcome signals. Once the transaction id is known,
// failed, timed-out or unreadable queries are repeated for the same
// transaction: only an approval or a refusal ends it before the limit.
class ChargeItProPayementProcessor : public QObject
{
    Q_OBJECT

public:
    explicit ChargeItProPayementProcessor(QObject* parent = nullptr);
    ~ChargeItProPayementProcessor() override;

    // Starts a new attempt: resets the state of the last one and sends the
    // launch request for `amount` ("CREDIT CARD" or "DEBIT CARD").
    void launchTransaction(const QString& paymentType, double amount);

    // Limit of each request, and of the result queries counted from the
    // first reply that was not final.
    void setRequestTimeout(int milliseconds);
    void setResultTimeLimit(int milliseconds);
    // Pause before a result query is repeated after a failed one.
    void setRetryDelay(int milliseconds);

    // Why no attempt can start with the current settings; empty when one can.
    QString configurationProblem() const;
    // The last attempt failed without a definite answer after its launch
    // request went out: the terminal may still have charged the card.
    bool outcomeUnknown() const { return unknownOutcome; }

    // Set by the payment dialog before each card payment: use the test host.
    bool testMode = false;

    const QString launchOperation = QStringLiteral("LAUNCH_TERMINAL_OPERATION");
    const QString resultOperation = QStringLiteral("GET_TRANSACTION_RESULT");

signals:
    void PaymentError_CIP(QString message);
    void PaymentSuccessful_CIP(QString unique_trans_id, QString masked_account);
    void PostGetTransactionResult();

public slots:
    void GetTransactionResult();
    void onResult(QObject* reply);
    void OnGetResultTimeOut();

private:
    // The configured address of the current mode; invalid when it is not a
    // usable http or https address.
    QUrl configuredAddress() const;
    // `address` with one more path under it; `segment` is one encoded path segment.
    static QUrl withPath(const QUrl& address, const QString& path, const QString& segment = QString());
    QNetworkRequest jsonRequest(const QUrl& url) const;
    void track(QNetworkReply* reply);
    void readLaunchReply(const QJsonObject& body);
    void readResultReply(const QJsonObject& body);
    // A result query gave no usable answer: ask again after the retry delay,
    // unless the result limit has passed.
    void queryAgain(const QString& reason);
    // The one outcome of the attempt.
    void fail(const QString& message);
    void succeed(const QString& maskedAccount);

    QNetworkAccessManager* networkManager;
    QString currentOperation;
    QString locationId;
    QString deviceId;
    QString productionAddress;
    QString testAddress;
    int decimalPlaces = 2;
    // The address the current attempt was launched on.
    QUrl attemptAddress;
    QString uniqueTransId;
    bool timerStarted = false;
    bool timedOut = false;
    bool approved = false;
    QTimer resultTimer;

    // The attempt whose replies are read; replies of earlier ones are dropped.
    int attempt = 0;
    // The attempt has emitted its outcome; nothing follows it.
    bool finished = true;
    QNetworkReply* pendingReply = nullptr;
    int requestTimeout = 15000;
    int resultTimeLimit = 90000;
    int retryDelay = 1000;
    bool unknownOutcome = false;
};
