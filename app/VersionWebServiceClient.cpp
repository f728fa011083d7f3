/*
 * Asks the version service for a newer version and reports either outcome in a message box.
 * checkVersion sends the request and returns at once; when the reply has finished, onResult closes
 * the busy window, reads the answer and shows the result.
 */
#include "VersionWebServiceClient.h"

#include "Constants.h"
#include "LogCategories.h"
#include "VersionService.h"

#include <QDebug>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QWidget>
#include <QLatin1String>

VersionWebServiceClient::VersionWebServiceClient(QObject* parent)
    : QObject(parent), manager(new QNetworkAccessManager(this))
{
}

void VersionWebServiceClient::setBusyWindow(QWidget* window)
{
    busyWindow = window;
}

void VersionWebServiceClient::checkVersion()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("version"), APP_VERSION);
    query.addQueryItem(QStringLiteral("product"), PRODUCT_CODE);

    QNetworkReply* reply = manager->get(QNetworkRequest(VersionService::requestUrl(query)));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onResult(reply); });
}

void VersionWebServiceClient::onResult(QObject* replyObject)
{
    // Closing comes before the reply is judged, so the window goes away after a failure too. The
    // QPointer is null if the window was destroyed meanwhile.
    if (busyWindow) {
        busyWindow->close();
    }
    // With true the body of a failed reply is parsed as well, so an answer sent with an HTTP error
    // status still counts.
    const VersionService::Answer answer = VersionService::readReply(replyObject, true);
    if (!answer.valid) {
        return;
    }
    qCDebug(corvaloApp) << "Returned HasNewerVersion: " << answer.hasNewerVersion;

    if (answer.hasNewerVersion == QLatin1String("YES")) {
        if (!answer.newerVersion) {
            return;
        }
        qCDebug(corvaloApp) << "newerVersion : " << *answer.newerVersion;
        const auto button = QMessageBox::question(
            nullptr, tr("New Version"),
            tr("Latest version ( %1 ) is available for download. Do you want to download it now?")
                .arg(*answer.newerVersion),
            QMessageBox::Yes | QMessageBox::No);
        if (button == QMessageBox::Yes && answer.downloadUrl) {
            qCDebug(corvaloApp) << "Download URL : " << *answer.downloadUrl;
            VersionService::openDownloadUrl(*answer.downloadUrl);
        }
        return;
    }

    // Any valid answer other than "YES" arrives here.
    QMessageBox::information(nullptr, tr("Version Check"), tr("You have a latest version of %1").arg(PRODUCT_NAME));
}
