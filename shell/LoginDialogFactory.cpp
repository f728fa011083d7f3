/*
 * Chooses the login dialog by mode number: 1 creates the Express dialog and 2 the Network one,
 * while other values give a null pointer that the caller must check for.
 */
#include "LoginDialogFactory.h"

#include "LoginDialogExpress.h"
#include "LoginDialogNetwork.h"
#include <QWidget>

LoginDialogFactory::LoginDialogFactory(QWidget* parentWidget) : parentWidget(parentWidget) {}

LoginDialogFactory::~LoginDialogFactory() = default;

QSharedPointer<LoginDialog> LoginDialogFactory::create(int mode)
{
    if (mode == 1) {
        return QSharedPointer<LoginDialog>(new LoginDialogExpress(parentWidget));
    }
    if (mode == 2) {
        return QSharedPointer<LoginDialog>(new LoginDialogNetwork(parentWidget));
    }
    return QSharedPointer<LoginDialog>();
}
