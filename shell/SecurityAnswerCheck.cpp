/*
 * Keeps one verifier for the whole process in a function-local static; setVerifier replaces it,
 * and verify gives false while it is empty.
 */
#include "SecurityAnswerCheck.h"
#include <QWidget>

namespace SecurityAnswerCheck {

namespace {
Verifier& current()
{
    static Verifier verifier;
    return verifier;
}
}

void setVerifier(Verifier verifier)
{
    current() = std::move(verifier);
}

bool isAvailable()
{
    return static_cast<bool>(current());
}

bool verify(QWidget* parent, const QString& userId, const QString& loginName)
{
    // The check comes first because calling an empty std::function throws.
    return isAvailable() && current()(parent, userId, loginName);
}

}
