#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Catches QDesktopServices::openUrl for file, http, https and mailto while it
// lives, records each address and starts nothing.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    explicit UrlRecorder(QObject* parent = nullptr);
    ~UrlRecorder() override;

    const QList<QUrl>& urls() const { return m_urls; }
    void clear() { m_urls.clear(); }

public slots:
    void handleUrl(const QUrl& url);

private:
    QList<QUrl> m_urls;
};
