#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

class QObject;
class QUrlQuery;

// What the two version-service clients share: the request address and the
// reading of the reply.
namespace VersionService {

// Settings key of the service's base address (scheme and host), read at
// each request.
inline const QString BASE_URL_KEY = QStringLiteral("version_service_url");
inline const QString DEFAULT_BASE_URL = QStringLiteral("https://versions.corvalodesk.example");
inline const QString PATH = QStringLiteral("/service/corvaloversionv2/");

// The base address + PATH, with the query.
QUrl requestUrl(const QUrlQuery& query);

// A reply body. Members of another JSON type than string read as empty text;
// an absent member stays unset.
struct Answer
{
    bool valid = false; // a JSON object holding "HasNewerVersion"
    QString hasNewerVersion;
    std::optional<QString> newerVersion;
    std::optional<QString> downloadUrl;
};

Answer parseAnswer(const QByteArray& body);

// Reads a finished reply (and schedules its deletion). A failed reply is
// logged; its body is still read when `readFailedReply` is set.
Answer readReply(QObject* replyObject, bool readFailedReply);

// Hands the address to the desktop's default handler, but only an https
// address; returns whether it was handed over.
bool openDownloadUrl(const QString& address);

}
