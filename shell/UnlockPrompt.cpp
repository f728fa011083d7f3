/*
 * Stores a function under "unlock" that makes a new login dialog on each request, picked by the
 * databaseType at that moment. The user name is handed over before the dialog is shown, and its
 * result becomes a number.
 */
#include "UnlockPrompt.h"

#include "CAppContext.h"
#include "DialogRegistry.h"
#include "LoginDialog.h"
#include "LoginDialogFactory.h"

#include <QSharedPointer>
#include <QVariant>
#include <QDialog>
#include <QWidget>

void registerUnlockPrompt()
{
    DialogRegistry::instance().registerRunner(QStringLiteral("unlock"), [](QWidget* parent, const QVariant& user) {
        LoginDialogFactory factory(parent);
        QSharedPointer<LoginDialog> prompt = factory.create(CAppContext::instance()->databaseType);
        if (!prompt) {
            return -1;
        }
        prompt->lockScreen(user.toString());
        prompt->setModal(true);
        return prompt->exec() == QDialog::Accepted ? 1 : 0;
    });
}
