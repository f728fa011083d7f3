#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ModalAnswerer;
class QWidget;

// Shared steps of the users, roles and security-questions tests.
namespace UserDialogsFixture {

// The session as the login sets it.
void setSession(const QString& roleName, const QString& roleId, const QList<int>& modules);
// Ticks exactly the named entries of a Selector, then presses OK (or Cancel).
void tickSelector(QWidget* selector, const QStringList& checked, bool ok = true);
// Queues the answer of a Selector.
void queueSelector(ModalAnswerer& answerer, const QStringList& checked, bool ok = true);
// Types the three answers into a SecurityQuestions dialog and presses its button.
void fillAnswers(QWidget* dialog, const QStringList& answers);
// The rows of the users, answers and permission tables, one per line.
QString tableDump(const QString& file);
// Writes text to a file of the test's artifacts.
void writeArtifact(const QString& fileName, const QString& text);
// The row of the table view whose column shows the text; -1 when none.
int rowOf(QWidget* dialog, int column, const QString& text);
// Makes the row current in the dialog's tableView.
void selectRow(QWidget* dialog, int row);
// Records of the answerer with this title, as "title | text".
bool sawMessage(const ModalAnswerer& answerer, const QString& title, const QString& text);

}
