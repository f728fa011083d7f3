#pragma once

#include <QString>

#include <functional>

class QWidget;

// The verify step of password recovery: asks a user's security answers and
// tells whether they were right. The security-questions dialog registers it;
// while nothing is registered, password recovery is not offered.
namespace SecurityAnswerCheck {

using Verifier = std::function<bool(QWidget* parent, const QString& userId, const QString& loginName)>;

void setVerifier(Verifier verifier);
bool isAvailable();
bool verify(QWidget* parent, const QString& userId, const QString& loginName);

}
