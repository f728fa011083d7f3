/*
 * Registers itself as the desktop URL handler for four schemes and stores what arrives.
 */
#include "UrlRecorder.h"

#include <QDesktopServices>
#include <QString>

namespace {
const char* const kSchemes[] = {"file", "http", "https", "mailto"};
}

UrlRecorder::UrlRecorder(QObject* parent) : QObject(parent)
{
    for (const char* scheme : kSchemes) {
        // Qt calls the handler by this name through the meta-object, so renaming handleUrl or
        // making it a plain method would break the recording.
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "handleUrl");
    }
}

UrlRecorder::~UrlRecorder()
{
    for (const char* scheme : kSchemes) {
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
}

void UrlRecorder::handleUrl(const QUrl& url)
{
    m_urls.append(url);
}
