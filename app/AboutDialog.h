#pragma once

#include "CorvaloDialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class Progress;
class VersionWebServiceClient;

namespace Ui {
class AboutDialog;
}

// The About box: product, version, links, disclaimer and third-party notice,
// and "Check Version" against the version service.
class AboutDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

    // The busy window of "Check Version", once made (tests).
    Progress* busyWindow() const { return progress; }

public slots:
    void on_buttonOK_clicked();
    void on_pushCheckVersion_clicked();

public:
    // Connected to the link labels' linkActivated by the constructor (not by
    // name): opens the link with the desktop's default handler.
    void on_HyperLink_clicked(const QString& link);

private:
    Ui::AboutDialog* ui;
    QPointer<VersionWebServiceClient> client;
    QPointer<Progress> progress;
};
