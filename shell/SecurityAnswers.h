#pragma once

#include <QString>
#include <QStringList>

// A user's three recovery answers in tbl_13 (QUESTION_ID 0, 1, 2), stored as
// the password hash of the answer in upper case, not trimmed.
namespace SecurityAnswers {

// Whether any answer row of the user exists (false when the read failed).
bool exist(const QString& userId);
// Replaces the user's answers by these three in one transaction.
bool save(const QString& userId, const QStringList& answers);
// Whether every answer matches the stored one of its question; answers still
// stored in the older digest form are rewritten after a match.
bool verify(const QString& userId, const QStringList& answers);

}
