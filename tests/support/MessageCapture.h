#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>
#include <QMessageLogContext>
#include <QString>

// Records every message of the debug output while it lives: installs its
// handler on construction and puts the previous one back on destruction.
// Messages are passed on to the previous handler unless told otherwise.
class MessageCapture
{
public:
    enum Mode { PassOn, Swallow };

    explicit MessageCapture(Mode mode = PassOn);
    ~MessageCapture();

    QStringList messages() const;
    // How many messages so far contain `fragment`.
    int count(const QString& fragment) const;
    void clear();

private:
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    const Mode mode;
    QtMessageHandler previous = nullptr;
    MessageCapture* outer = nullptr;
    mutable QMutex mutex;
    QStringList captured;
};
