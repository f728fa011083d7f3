#pragma once

#include "CorvaloDialog.h"

#include <QString>
#include <QWidget>

namespace Ui {
class SecurityQuestions;
}

// A user's three recovery answers: saved in set mode, checked in verify mode.
class SecurityQuestions : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit SecurityQuestions(QWidget* parent);
    ~SecurityQuestions() override;

    void setUser(QString userId, QString loginName);
    bool allAnswered();
    void verifyAnswers();

    // The verify step of the login dialogs' password recovery: this dialog in
    // verify mode for the user; true when the answers matched.
    static bool runVerification(QWidget* parent, const QString& userId, const QString& loginName);

    bool verifyMode = false;
    bool verified = false;
    Ui::SecurityQuestions* ui;

public slots:
    void on_pushSave_clicked();
    void on_pushClose_clicked();

private:
    QString userId;
    QString userLoginName;
    bool answersExist = false;
};
