#pragma once

#include "DatabaseTestSupport.h"
#include "UpgradeLadder.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class ModalAnswerer;
class QSqlDatabase;

// Helpers of the schema upgrade tests: old-version fixtures, climbing a
// fixture to a chosen version with the steps themselves, reading results.
namespace UpgradeTestSupport {

// The statements of a fixture file in tests/database/upgrade_fixtures; a
// statement ends with the line that ends with ";".
QStringList fixtureStatements(const QString& fixture);

// Runs statements one by one; false (with a warning) at the first failure.
bool run(QSqlDatabase& db, const QStringList& statements);

// The stored version of a database of `kind` (current table, else tblCorvalo).
QString versionOf(QSqlDatabase& db, int kind);

// Runs the rungs of `ladder` from the stored version until the database
// carries `target`; false when a step fails or no rung fits.
bool climbTo(QSqlDatabase& db, int kind, const QString& target, const UpgradeLadder& ladder);

// Queues an answer to the password reset prompt: types `password` into both
// fields and accepts, or cancels when `accept` is false.
void answerPasswordPrompt(ModalAnswerer& answerer, const QString& password, bool accept = true);

// Values of the first column of a select, in order.
using DatabaseTestSupport::column;
using DatabaseTestSupport::scalar;

}
