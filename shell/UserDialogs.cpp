/*
 * Hands out two entry points as callbacks: the roles dialog as a runner found by name, and the
 * security-questions check as a verifier function pointer.
 */
#include "UserDialogs.h"

#include "DialogRegistry.h"
#include "ManageRoles.h"
#include "SecurityAnswerCheck.h"
#include "SecurityQuestions.h"

#include <QString>
#include <QVariant>
#include <QWidget>

void registerUserDialogs()
{
    DialogRegistry::instance().registerRunner(QStringLiteral("manage_roles"),
                                              [](QWidget* parent, const QVariant&) { return ManageRoles::runGated(parent); });
    SecurityAnswerCheck::setVerifier(&SecurityQuestions::runVerification);
}
