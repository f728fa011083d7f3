#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

namespace Ui {
class PasswordResetDialog;
}

// Asks, during an inventory upgrade, for the password that every user
// account receives: masked, typed twice, the two equal and not empty.
class PasswordResetDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PasswordResetDialog(QWidget* parent = nullptr);
    ~PasswordResetDialog() override;

    QString password() const;

    // Runs the dialog; true with `password` filled when it was accepted.
    static bool ask(QWidget* parent, QString& password);

private slots:
    void on_lineEditPassword_textChanged(const QString& text);
    void on_lineEditConfirm_textChanged(const QString& text);

private:
    void updateState();

    Ui::PasswordResetDialog* ui;
};
