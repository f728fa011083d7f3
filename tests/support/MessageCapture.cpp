/*
 * Keeps the living captures as a chain from the innermost (g_current) outwards through `outer`,
 * with one static handler that walks it for every message. Captures must be destroyed in the
 * reverse order of their construction, because each destructor restores the handler and chain head
 * it found.
 */
#include "MessageCapture.h"

#include <QMutexLocker>
#include <QMessageLogContext>
#include <QString>

namespace {
MessageCapture* g_current = nullptr;
}

MessageCapture::MessageCapture(Mode mode)
    : mode(mode)
{
    outer = g_current;
    g_current = this;
    previous = qInstallMessageHandler(handle);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(previous);
    g_current = outer;
}

QStringList MessageCapture::messages() const
{
    QMutexLocker lock(&mutex);
    return captured;
}

int MessageCapture::count(const QString& fragment) const
{
    QMutexLocker lock(&mutex);
    // Counts messages, not occurrences, and is case-sensitive.
    return int(captured.filter(fragment).size());
}

void MessageCapture::clear()
{
    QMutexLocker lock(&mutex);
    captured.clear();
}

void MessageCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Nested captures each record the message; the outermost passes it on.
    for (MessageCapture* capture = g_current; capture; capture = capture->outer) {
        {
            QMutexLocker lock(&capture->mutex);
            capture->captured << message;
        }
        // Swallowing also hides the message from the captures further out.
        if (capture->mode == Swallow) {
            return;
        }
        // A previous handler equal to handle() means another capture lies outside this one; the
        // loop visits it instead of calling handle() again, which would restart at g_current.
        if (capture->previous != handle) {
            if (capture->previous) {
                capture->previous(type, context, message);
            }
            return;
        }
    }
}
