/*
 * Drives the modal dialogs of the user and role tests through the object names of their child
 * widgets, and reads the outcome back from the database file. A selector is answered in two
 * stages: queueSelector stores the choice with the answerer, and tickSelector applies it once the
 * answerer hands over the open dialog. Widgets are fetched with child(), which ends the test
 * program when no child has the expected name and type.
 */
#include "UserDialogsFixture.h"

#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "ShellFixture.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QIODevice>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QModelIndex>
#include <QPushButton>
#include <QTableView>
#include <QTextStream>
#include <QVariant>
#include <QWidget>

#include <list>

namespace UserDialogsFixture {

void setSession(const QString& roleName, const QString& roleId, const QList<int>& modules)
{
    // The context is one object for the whole process, so these values stay until something else
    // sets them.
    CAppContext* context = CAppContext::instance();
    context->roleName = roleName;
    context->roleId = roleId;
    context->setModulePermissions(std::list<int>(modules.begin(), modules.end()));
}

void tickSelector(QWidget* selector, const QStringList& checked, bool ok)
{
    auto* list = child<QListWidget>(selector, "listWidget");
    // Entries that are not named get unticked, so ticks the dialog had beforehand do not survive.
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        item->setCheckState(checked.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
    child<QPushButton>(selector, ok ? "pushOk" : "pushCancel")->click();
}

void queueSelector(ModalAnswerer& answerer, const QStringList& checked, bool ok)
{
    // Captured by value, because the callback runs after this function has returned.
    answerer.answerWith([checked, ok](QWidget* selector) { tickSelector(selector, checked, ok); });
}

void fillAnswers(QWidget* dialog, const QStringList& answers)
{
    // value() gives an empty string past the end of the list, so a single answer fills the first
    // line and clears the other two.
    child<QLineEdit>(dialog, "line_a0")->setText(answers.value(0));
    child<QLineEdit>(dialog, "line_a1")->setText(answers.value(1));
    child<QLineEdit>(dialog, "line_a2")->setText(answers.value(2));
    child<QPushButton>(dialog, "pushSave")->click();
}

QString tableDump(const QString& file)
{
    QStringList lines;
    // The order by ID keeps the dump stable, so two dumps can be compared as plain text.
    lines << "tbl_12" << ShellFixture::rows(file, "select * from tbl_12 order by ID");
    lines << "tbl_13" << ShellFixture::rows(file, "select * from tbl_13 order by ID");
    lines << "tbl_18" << ShellFixture::rows(file, "select * from tbl_18 order by ID");
    return lines.join('\n') + '\n';
}

void writeArtifact(const QString& fileName, const QString& text)
{
    QFile file(Artifacts::path(fileName));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream(&file) << text;
    }
}

int rowOf(QWidget* dialog, int column, const QString& text)
{
    QAbstractItemModel* model = child<QTableView>(dialog, "tableView")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // Exact comparison, case included; the first matching row wins.
        if (model->index(row, column).data().toString() == text) {
            return row;
        }
    }
    return -1;
}

void selectRow(QWidget* dialog, int row)
{
    auto* view = child<QTableView>(dialog, "tableView");
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 1),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool sawMessage(const ModalAnswerer& answerer, const QString& title, const QString& text)
{
    // Searches the whole record list, so a message from an earlier step counts too.
    for (const ModalRecord& record : answerer.records()) {
        if (record.title == title && record.text == text) {
            return true;
        }
    }
    return false;
}

}
