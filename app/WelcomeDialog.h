#pragma once

#include "CorvaloDialog.h"
#include <QString>
#include <QWidget>

namespace Ui {
class WelcomeDialog;
}

// Frameless welcome screen shown before the login; "Do not show me this
// screen again" turns it off for later starts ("SHOW_WELCOME" = 0).
class WelcomeDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit WelcomeDialog(QWidget* parent = nullptr);
    ~WelcomeDialog() override;

    // Connected to the tutorial link's linkActivated by the constructor:
    // opens the link with the desktop's default handler.
    void on_HyperLink_clicked(const QString& link);

private slots:
    void on_pushClose_clicked();

private:
    Ui::WelcomeDialog* ui;
};
