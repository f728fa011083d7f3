/*
 * Keeps the Ok button and the mismatch line in step with two password fields by recomputing both
 * on each text change, so ask() can hand back the first field once the dialog is accepted.
 */
#include "PasswordResetDialog.h"

#include "ui_PasswordResetDialog.h"

#include <QLayout>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QString>
#include <QWidget>

PasswordResetDialog::PasswordResetDialog(QWidget* parent) : QDialog(parent), ui(new Ui::PasswordResetDialog)
{
    ui->setupUi(this);
    // The window follows its wrapped text and the mismatch line.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    updateState();
}

PasswordResetDialog::~PasswordResetDialog()
{
    delete ui;
}

QString PasswordResetDialog::password() const
{
    return ui->lineEditPassword->text();
}

bool PasswordResetDialog::ask(QWidget* parent, QString& password)
{
    PasswordResetDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // A cancelled dialog leaves the caller's password as it was.
    password = dialog.password();
    return !password.isEmpty();
}

void PasswordResetDialog::on_lineEditPassword_textChanged(const QString&)
{
    updateState();
}

void PasswordResetDialog::on_lineEditConfirm_textChanged(const QString&)
{
    updateState();
}

void PasswordResetDialog::updateState()
{
    const QString first = ui->lineEditPassword->text();
    const QString second = ui->lineEditConfirm->text();
    const bool same = first == second;
    // An empty second field shows no mismatch: "ab" and "" only disable Ok, while "ab" and "a"
    // show the line too.
    ui->labelMismatch->setVisible(!same && !second.isEmpty());
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(same && !first.isEmpty());
}
