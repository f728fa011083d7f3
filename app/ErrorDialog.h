#pragma once

#include "CorvaloDialog.h"

#include <QString>
#include <QWidget>

namespace Ui {
class ErrorDialog;
}

// The dialog of tips and help texts. A tip (id "err_msg_1" ... "err_msg_57")
// is shown until the user switches it off, alone or with all tips; a help
// text (empty id, forceShow) is always shown.
class ErrorDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    ErrorDialog(QString messageId, QString title, QString text, QWidget* parent, bool forceShow, bool isHtml);
    ~ErrorDialog() override;

public slots:
    // Runs the dialog modally, or not at all when the tip is switched off.
    // Returns 1, or with forceShow the result of the modal run.
    int exec() override;
    void on_pushButton_clicked();
    void OnBlinkingTimeout();
    void on_check_disable_tips_toggled(bool checked);
    void on_checkNotShow_toggled(bool checked);

private:
    // Sets the tip's switch and saves; ids that are not tips are never written.
    void storeShown(bool show);

    Ui::ErrorDialog* ui;
    QString messageId;
    bool forceShow;
    QString themeName;
};
