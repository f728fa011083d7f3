/*
 * Shows three answer fields for one user and either saves the answers or checks them, depending on
 * verifyMode. Both modes go through the Save button, which first insists on three filled fields.
 * setUser has to run before that, because saving and checking use the stored userId.
 * runVerification wraps the checking mode into one blocking call with a bool result.
 */
#include "SecurityQuestions.h"
#include "ui_SecurityQuestions.h"

#include "SecurityAnswers.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QScroller>
#include <QStringList>

SecurityQuestions::SecurityQuestions(QWidget* parent) : CorvaloDialog(parent), ui(new Ui::SecurityQuestions)
{
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    ui->line_a0->setFocus();
}

SecurityQuestions::~SecurityQuestions()
{
    delete ui;
}

// Besides the name shown, this looks up whether answers exist already; that flag only picks the
// wording of the message after a save.
void SecurityQuestions::setUser(QString id, QString loginName)
{
    userId = id;
    userLoginName = loginName;
    ui->labelUserName->setText(loginName);
    answersExist = SecurityAnswers::exist(userId);
}

// Stops at the first blank field and puts the cursor there. Trimming serves this test only: "  "
// counts as unanswered, while " Rex" is passed on with its space.
bool SecurityQuestions::allAnswered()
{
    for (QLineEdit* field : {ui->line_a0, ui->line_a1, ui->line_a2}) {
        if (field->text().trimmed().isEmpty()) {
            field->setFocus();
            return false;
        }
    }
    return true;
}

// A match closes the dialog through accept. A mismatch or a failed read leaves it open with the
// typed text, so the user can try again.
void SecurityQuestions::verifyAnswers()
{
    verified = SecurityAnswers::verify(userId, {ui->line_a0->text(), ui->line_a1->text(), ui->line_a2->text()});
    if (verified) {
        QMessageBox::information(this, tr("Security Questions"),
                                 tr("Verified successfully. Now you will be logged into the system, and from Users "
                                    "dialog you can reset you password."));
        accept();
        return;
    }
    QMessageBox::warning(this, tr("Security Questions"), tr("Not verified successfully. Please try again."));
}

void SecurityQuestions::on_pushSave_clicked()
{
    if (!allAnswered()) {
        QMessageBox::warning(this, tr("Error"), tr("Please answer all questions."));
        return;
    }
    // Branches off before the save, so verify mode never replaces the user's answers.
    if (verifyMode) {
        verifyAnswers();
        return;
    }
    if (!SecurityAnswers::save(userId, {ui->line_a0->text(), ui->line_a1->text(), ui->line_a2->text()})) {
        QMessageBox::warning(this, tr("Security Questions"),
                             tr("Error occurred while saving security answers. Please try again."));
        return;
    }
    const QString text =
        answersExist ? tr("Security answers have been updated successfully. You will be asked to answer these "
                          "questions in the case of forgotten password. Please write down these answers in a safe place.")
                     : tr("Security answers have been added successfully. You will be asked to answer these questions "
                          "in the case of forgotten password. Please write down these answers in a safe place.");
    // Set after the text was chosen: a first save says "added", and a second one in the same
    // dialog says "updated".
    answersExist = true;
    QMessageBox::information(this, tr("Security Questions"), text);
}

void SecurityQuestions::on_pushClose_clicked()
{
    close();
}

// Blocks in exec until the dialog ends. The mode has to be set before that, since the Save slot
// reads it on each click. The result comes from verified, which stays false when the user closes
// the dialog without a match.
bool SecurityQuestions::runVerification(QWidget* parent, const QString& userId, const QString& loginName)
{
    SecurityQuestions dialog(parent);
    dialog.setModal(true);
    dialog.verifyMode = true;
    dialog.ui->pushSave->setText(QCoreApplication::translate("SecurityQuestions", "Verify"));
    dialog.setUser(userId, loginName);
    dialog.exec();
    return dialog.verified;
}
