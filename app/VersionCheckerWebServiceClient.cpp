/*
 * Asks the version service whether a newer version exists and stays silent unless the answer is
 * yes. checkVersion sends the request, and its finished signal leads to onResult, which has
 * VersionService read the reply before it puts the question to the user.
 */
#include "VersionCheckerWebServiceClient.h"

#include "CAppContext.h"
#include "Constants.h"
#include "LogCategories.h"
#include "VersionService.h"

#include <QDebug>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QLatin1String>

VersionCheckerWebServiceClient::VersionCheckerWebServiceClient(QObject* parent)
    : QObject(parent), manager(new QNetworkAccessManager(this))
{
}

void VersionCheckerWebServiceClient::checkVersion()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("version"), APP_VERSION);
    query.addQueryItem(QStringLiteral("product"), PRODUCT_CODE);
    query.addQueryItem(QStringLiteral("mode"), CAppContext::instance()->databaseType == 2 ? QStringLiteral("NETWORK")
                                                                                          : QStringLiteral("EXPRESS"));
    query.addQueryItem(QStringLiteral("platform"), QStringLiteral("WINDOWS"));
    query.addQueryItem(QStringLiteral("platform"), PRODUCT_CODE);

    QNetworkReply* reply = manager->get(QNetworkRequest(VersionService::requestUrl(query)));
    // The client is the connection's context object, so the lambda is not called once the client
    // is gone.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onResult(reply); });
}

void VersionCheckerWebServiceClient::onResult(QObject* replyObject)
{
    // With false a failed request gives an invalid answer, so a start without a network shows no
    // message.
    const VersionService::Answer answer = VersionService::readReply(replyObject, false);
    if (!answer.valid) {
        return;
    }
    qCDebug(corvaloApp) << "Returned HasNewerVersion: " << answer.hasNewerVersion;
    // newerVersion is dereferenced below, so an answer without it must end here.
    if (answer.hasNewerVersion != QLatin1String("YES") || !answer.newerVersion) {
        return;
    }

    qCDebug(corvaloApp) << "newerVersion : " << *answer.newerVersion;
    const auto button = QMessageBox::question(
        nullptr, tr("New Version"),
        tr("Latest version ( %1 ) is available for download. Please make sure to backup your databases before "
           "installing the newer version.\nDo you want to download it now?")
            .arg(*answer.newerVersion),
        QMessageBox::Yes | QMessageBox::No);
    // The address is optional in the reply; without one, Yes opens nothing.
    if (button == QMessageBox::Yes && answer.downloadUrl) {
        qCDebug(corvaloApp) << "Download URL : " << *answer.downloadUrl;
        VersionService::openDownloadUrl(*answer.downloadUrl);
    }
}
