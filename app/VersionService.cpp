/*
 * Builds the request address, turns a reply into an Answer and opens download addresses. An Answer
 * that is not valid covers a wrong object type, a refused failed reply and a body that cannot be
 * used, so callers test that one flag first.
 */
#include "VersionService.h"

#include "CAppContext.h"
#include "LogCategories.h"

#include <QDebug>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSettings>
#include <QUrlQuery>
#include <QLatin1Char>
#include <QLatin1String>
#include <QObject>
#include <QVariant>

namespace VersionService {

QUrl requestUrl(const QUrlQuery& query)
{
    QString base = CAppContext::instance()->settings->value(BASE_URL_KEY, DEFAULT_BASE_URL).toString().trimmed();
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    QUrl url(base + PATH);
    url.setQuery(query);
    return url;
}

Answer parseAnswer(const QByteArray& body)
{
    Answer answer;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        return answer;
    }
    const QJsonObject object = document.object();
    // This member alone decides validity; the other two may be absent.
    if (!object.contains(QStringLiteral("HasNewerVersion"))) {
        return answer;
    }
    answer.valid = true;
    answer.hasNewerVersion = object.value(QStringLiteral("HasNewerVersion")).toString();
    if (object.contains(QStringLiteral("NewerVersion"))) {
        answer.newerVersion = object.value(QStringLiteral("NewerVersion")).toString();
    }
    if (object.contains(QStringLiteral("DownloadURL"))) {
        answer.downloadUrl = object.value(QStringLiteral("DownloadURL")).toString();
    }
    return answer;
}

Answer readReply(QObject* replyObject, bool readFailedReply)
{
    qCDebug(corvaloApp) << "onResult";
    auto* reply = qobject_cast<QNetworkReply*>(replyObject);
    if (!reply) {
        return {};
    }
    // The deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(corvaloApp) << reply->errorString();
        if (!readFailedReply) {
            return {};
        }
    }
    return parseAnswer(reply->readAll());
}

bool openDownloadUrl(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        qCDebug(corvaloApp) << "Download URL refused, not an https address:" << address;
        return false;
    }
    return QDesktopServices::openUrl(url);
}

}
