#pragma once

#include <QObject>
#include <QSharedPointer>

class LoginDialog;
class QWidget;

// Makes the login dialog of an operating mode, parented to the given widget.
class LoginDialogFactory : public QObject
{
    Q_OBJECT

public:
    explicit LoginDialogFactory(QWidget* parentWidget);
    ~LoginDialogFactory() override;

    // Mode 1 single-user, 2 network; any other mode gives a null pointer.
    virtual QSharedPointer<LoginDialog> create(int mode);

private:
    QWidget* parentWidget;
};
