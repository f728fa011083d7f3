/*
 * Runs the recovery answers dialog in its set mode and its verify mode against one inventory file,
 * checking messages, stored rows and whether the dialog stays open. The order of the tests
 * matters: saving() stores the answers for Admin that verifying() checks, while olderAnswers()
 * inserts its own rows for Old. Verification goes through the verify() helper, which queues its
 * handler first because the dialog is then run by a blocking call.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ModalAnswerer.h"
#include "SecurityQuestions.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "UserDialogsFixture.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>

// Recovery answers: saved as one set in the house hash of the upper-cased
// text, checked without regard to case but with the blanks, older digests
// rewritten after a match.
class TestSecurityQuestions : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    QString inventory;
    // Mixed case and an inner blank, so that changes of case and of blanks can be told apart.
    // saving() stores these for Admin, and olderAnswers() uses them for Old.
    const QStringList answers = {"Rome", "Paris", "Mr Smith"};

    // An unknown login gives an empty string, since value(0) of an empty list is empty.
    QString idOf(const QString& login)
    {
        return ShellFixture::rows(inventory, "select ID from tbl_12 where LOGIN_NAME='" + login + "'").value(0);
    }

    // Describes the shape of each stored answer and not its text: "0|$p2$|45" is question 0, an
    // answer starting with $p2$, 45 characters long.
    QStringList storedForms(const QString& login)
    {
        return ShellFixture::rows(inventory, "select QUESTION_ID, substr(ANSWER,1,4), length(ANSWER) from tbl_13 "
                                             "where USER_ID=" + idOf(login) + " order by QUESTION_ID");
    }

    // Runs the verify step for the user with the answers; stayedOpen tells
    // whether the dialog was still open after the attempt.
    bool verify(const QString& login, const QStringList& typed, bool* stayedOpen, const QString& screenshot = QString())
    {
        // The handler runs while runVerification() below is still waiting for the dialog. It
        // copies the answers but writes through the caller's stayedOpen pointer, which must stay
        // valid until then.
        answerer.answerWith([this, typed, stayedOpen, screenshot](QWidget* dialog) {
            QCOMPARE(child<QPushButton>(dialog, "pushSave")->text(), QStringLiteral("Verify"));
            if (!screenshot.isEmpty()) {
                // Only the first answer is filled in for the picture; the full set follows in
                // fillAnswers().
                child<QLineEdit>(dialog, "line_a0")->setText(typed.value(0));
                Artifacts::saveScreenshot(dialog, screenshot);
            }
            // Queued before fillAnswers(), which also presses the button and so opens the message
            // box.
            answerer.answerMessageBox(QMessageBox::Ok);
            UserDialogsFixture::fillAnswers(dialog, typed);
            *stayedOpen = dialog->isVisible();
            // After a miss the dialog is still open and has to be closed here, or
            // runVerification() would not return.
            if (*stayedOpen) {
                child<QPushButton>(dialog, "pushClose")->click();
            }
        });
        const bool verified = SecurityQuestions::runVerification(nullptr, idOf(login), login);
        // A missing or unexpected box also gives false. Rows that expect false therefore rely on
        // stayedOpen and the message text to tell a refusal from a run that went wrong.
        if (!answerer.waitUntilDone() || !answerer.failures().isEmpty()) {
            qWarning() << answerer.failures();
            return false;
        }
        return verified;
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        QVERIFY(!inventory.isEmpty());
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("a"), "ADMINISTRATOR"));
        // Never given any answers, for the row of verifying() that has nothing to compare with.
        QVERIFY(ShellFixture::addUser(inventory, "NoAnswers", ShellFixture::legacyDigest("n"), "ADMINISTRATOR"));
        QVERIFY(ShellFixture::addUser(inventory, "Old", ShellFixture::legacyDigest("o"), "ADMINISTRATOR"));
        UserDialogsFixture::setSession("ADMINISTRATOR", "1", {});
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        CDBManager::instance()->removeInventory();
    }

    // Set mode: a blank answer is missing; the first Save adds three rows, a
    // second Save in the same run replaces them.
    void saving()
    {
        SecurityQuestions dialog(nullptr);
        dialog.setUser(idOf("Admin"), "Admin");
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));

        answerer.answerMessageBox(QMessageBox::Ok);
        // Three blanks count as no answer. Although the other two are filled in, nothing may be
        // stored, and the focus goes to line_a1, the field left blank.
        UserDialogsFixture::fillAnswers(&dialog, {"Rome", "   ", "Mr Smith"});
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title + " | " + answerer.last().text, QStringLiteral("Error | Please answer all questions."));
        QCOMPARE(dialog.focusWidget(), child<QWidget>(&dialog, "line_a1"));
        QCOMPARE(ShellFixture::rows(inventory, "select count(*) from tbl_13"), QStringList{"0"});

        answerer.answerMessageBox(QMessageBox::Ok);
        UserDialogsFixture::fillAnswers(&dialog, answers);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.last().text.startsWith("Security answers have been added successfully."));
        QCOMPARE(storedForms("Admin"), (QStringList{"0|$p2$|45", "1|$p2$|45", "2|$p2$|45"}));
        Artifacts::saveScreenshot(&dialog, "security_set");

        // The fields still hold the saved answers. The second Save must report an update and leave
        // three rows, not six.
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&dialog, "pushSave")->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.last().text.startsWith("Security answers have been updated successfully."));
        QCOMPARE(storedForms("Admin"), (QStringList{"0|$p2$|45", "1|$p2$|45", "2|$p2$|45"}));
        // Compared in upper case, so the plain answer would be found however it was written.
        QCOMPARE(ShellFixture::rows(inventory, "select count(*) from tbl_13 where upper(ANSWER) like '%PARIS%'"),
                 QStringList{"0"});
        // Unlike a successful verification, saving leaves the dialog open.
        QVERIFY(dialog.isVisible());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void verifying_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("expected");
        QTest::newRow("lower case") << "Admin" << QStringList{"rome", "paris", "mr smith"} << true;
        QTest::newRow("upper case") << "Admin" << QStringList{"ROME", "PARIS", "MR SMITH"} << true;
        // Right except for one blank before Paris, which is enough to fail.
        QTest::newRow("leading blank") << "Admin" << QStringList{"Rome", " Paris", "Mr Smith"} << false;
        // Two right answers out of three are not a match.
        QTest::newRow("one wrong") << "Admin" << QStringList{"Rome", "Paris", "Mr Jones"} << false;
        // The answers are those of Admin, but this user has no rows: an empty set must not pass as
        // a match.
        QTest::newRow("no answers stored") << "NoAnswers" << QStringList{"Rome", "Paris", "Mr Smith"} << false;
    }

    // Verify mode: a match closes the dialog with the success text, a miss
    // keeps it open with the warning.
    void verifying()
    {
        QFETCH(QString, login);
        QFETCH(QStringList, typed);
        QFETCH(bool, expected);
        bool stayedOpen = false;
        const bool verified = verify(login, typed, &stayedOpen,
                                     QString(QTest::currentDataTag()) == "lower case" ? "security_verify" : QString());
        QCOMPARE(verified, expected);
        QCOMPARE(stayedOpen, !expected);
        QCOMPARE(answerer.last().text,
                 expected ? QStringLiteral("Verified successfully. Now you will be logged into the system, and from "
                                           "Users dialog you can reset you password.")
                          : QStringLiteral("Not verified successfully. Please try again."));
    }

    // Answers stored in the older digest verify and are then rewritten.
    void olderAnswers()
    {
        const QString id = idOf("Old");
        // The text is upper-cased before hashing, the form in which answers are compared, so
        // "rome" typed below can match the digest of "ROME".
        for (int question = 0; question < 3; ++question) {
            QVERIFY(ShellFixture::exec(inventory, QString("insert into tbl_13 (USER_ID, QUESTION_ID, ANSWER) values (%1, %2, '%3')")
                                                      .arg(id)
                                                      .arg(question)
                                                      .arg(ShellFixture::legacyDigest(answers.at(question).toUpper()))));
        }
        // Starts as true, so the check after the call proves that the handler ran and found the
        // dialog closed.
        bool stayedOpen = true;
        QVERIFY(verify("Old", {"rome", "Paris", "MR SMITH"}, &stayedOpen));
        QVERIFY(!stayedOpen);
        // The same shape as the answers saved for Admin, so the match has replaced all three older
        // digests.
        QCOMPARE(storedForms("Old"), (QStringList{"0|$p2$|45", "1|$p2$|45", "2|$p2$|45"}));
        // Verifies once more, now against the rewritten rows, to show that they still hold the
        // same answers.
        QVERIFY(verify("Old", answers, &stayedOpen));
    }
};

CORVALO_TEST_MAIN(TestSecurityQuestions)
#include "tst_security_questions.moc"
