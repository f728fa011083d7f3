/*
 * Loads old schemas from SQL fixture files and moves them up through later versions.
 * fixtureStatements splits a file into statements that run can execute in order, and climbTo then
 * applies one ladder step at a time, reading the stored version again before each choice.
 * versionOf reads that same version for checks. answerPasswordPrompt prepares the reply to a
 * prompt ahead of time, so it must be called before the code that opens the prompt.
 */
#include "UpgradeTestSupport.h"

#include "Artifacts.h"
#include "ModalAnswerer.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QWidget>
#include <QVariant>

namespace UpgradeTestSupport {

QStringList fixtureStatements(const QString& fixture)
{
    const QString path = QTest::qFindTestData(QStringLiteral("upgrade_fixtures/") + fixture, __FILE__, __LINE__);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "fixture not found:" << fixture;
        return {};
    }
    QStringList statements;
    QString statement;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().startsWith(QLatin1String("--")) || line.trimmed().isEmpty()) {
            continue;
        }
        // The line break keeps words of neighbouring lines apart. Only a semicolon at the end of a
        // line closes a statement, so "a; b;" on one line stays one entry.
        statement += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            statements << statement.trimmed();
            statement.clear();
        }
    }
    return statements;
}

bool run(QSqlDatabase& db, const QStringList& statements)
{
    QSqlQuery q(db);
    for (const QString& statement : statements) {
        if (!q.exec(statement)) {
            qWarning().noquote() << statement << "\n" << q.lastError().text();
            return false;
        }
    }
    return true;
}

QString versionOf(QSqlDatabase& db, int kind)
{
    QSqlQuery q(db);
    // A failing exec selects the fallback: tblCorvalo is tried only when the table for the kind
    // cannot be queried. If that table exists but is empty, the result is an empty string.
    if ((q.exec(kind == 1 ? QStringLiteral("SELECT DB_VERSION FROM tbl_1") : QStringLiteral("SELECT DB_VERSION FROM tbl_20"))
         || q.exec(QStringLiteral("SELECT DB_VERSION FROM tblCorvalo")))
        && q.next()) {
        return q.value(0).toString();
    }
    return QString();
}

bool climbTo(QSqlDatabase& db, int kind, const QString& target, const UpgradeLadder& ladder)
{
    // Each step has to change the stored version, since the next pass looks up its rung by that
    // value alone.
    for (;;) {
        QSqlQuery q(db);
        if (!(q.exec(kind == 1 ? QStringLiteral("SELECT DB_VERSION, ID FROM tbl_1")
                               : QStringLiteral("SELECT DB_VERSION, ID FROM tbl_20"))
              || q.exec(QStringLiteral("SELECT DB_VERSION, ID FROM tblCorvalo")))
            || !q.next()) {
            return false;
        }
        const QString version = q.value(0).toString();
        const QString id = q.value(1).toString();
        // Ends the select before the step runs, because an open read statement can block schema
        // changes in SQLite.
        q.finish();
        if (version == target) {
            return true;
        }
        auto rung = std::find_if(ladder.begin(), ladder.end(), [&](const UpgradeRung& r) {
            // Kind 0 fits either database. The first match wins, so order matters if several rungs
            // share a version.
            return r.version == version && (r.kind == 0 || r.kind == kind);
        });
        if (rung == ladder.end()) {
            qWarning() << "no rung for" << version;
            return false;
        }
        QSqlQuery probeQuery(db);
        UpgradeStepContext ctx{db, &probeQuery, id, rung->target};
        if (!rung->step(ctx)) {
            qWarning() << "step from" << version << "failed";
            return false;
        }
    }
}

void answerPasswordPrompt(ModalAnswerer& answerer, const QString& password, bool accept)
{
    answerer.answerWith(
        [password, accept](QWidget* w) {
            auto* first = w->findChild<QLineEdit*>(QStringLiteral("lineEditPassword"));
            auto* second = w->findChild<QLineEdit*>(QStringLiteral("lineEditConfirm"));
            auto* buttons = w->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (!first || !second || !buttons) {
                // A window without the expected widgets is closed, so that it does not stay open
                // waiting for input.
                w->close();
                return;
            }
            QTest::keyClicks(first, password);
            QTest::keyClicks(second, password);
            Artifacts::saveScreenshot(w, QStringLiteral("password-prompt"));
            buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        },
        60000);
}

}
