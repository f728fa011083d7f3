/*
 * Lists the rows of tbl_11 as roles and lets the user add, rename and delete them and choose the
 * modules of one. Moving to a row makes OnCategorySelected copy its name into the edit box and its
 * ID into selectedRoleId. The add, rename and delete slots check the input, leave the write to
 * RoleStore and reread the list through refresh() on success. The role named ADMINISTRATOR is
 * turned back before a rename, a delete or a permission change is written.
 */
#include "ManageRoles.h"

#include "LogCategories.h"
#include "ui_ManageRoles.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedTableModel.h"
#include "ColumnLengths.h"
#include "ColumnChoice.h"
#include "MainWindow.h"
#include "RoleStore.h"
#include "Selector.h"
#include "TextLengthLimit.h"
#include "UserRights.h"

#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QModelIndex>
#include <QPushButton>
#include <QScroller>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QVariant>

#include <vector>

ManageRoles::ManageRoles(QWidget* parent) : CorvaloDialog(parent), ui(new Ui::ManageRoles)
{
    ui->setupUi(this);
    ColumnLengths::bind(ui->lineEdit, "tbl_11", "NAME");
    model = new CheckedTableModel(this, *CDBManager::instance()->inventoryDatabase());
    model->setTable(QStringLiteral("tbl_11"));
    model->setHeaderData(1, Qt::Horizontal, tr("Roles"));
    if (!model->select()) {
        qCDebug(corvaloShell) << "roles not read:" << model->lastError().text();
    }
    // The model has to be set before the connect to selectionModel() below: setModel() gives the
    // view a new selection model, and a connection made to an earlier one would not report row
    // changes here.
    ui->tableView->setModel(model);
    // Column 0 is the ID. Hiding it affects the view alone, so currentId() can still read it from
    // the model's record.
    ui->tableView->hideColumn(0);
    ui->tableView->resizeColumnsToContents();
    QScroller::grabGesture(ui->tableView->viewport(), QScroller::LeftMouseButtonGesture);

    connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ManageRoles::OnCategorySelected);
    // These two slots need an explicit connect, while the on_..._clicked slots are connected by
    // setupUi() through their names. Renaming one of those, or its button in the form, breaks the
    // link without a compile error.
    connect(ui->pushButtonDelete, &QPushButton::clicked, this, &ManageRoles::OnPushButtonDeleteClicked);
    connect(ui->pushButtonUpdate, &QPushButton::clicked, this, &ManageRoles::OnPushButtonUpdateClicked);
    ui->lineEdit->setFocus();
}

// Deleting ui frees just the struct of pointers; the widgets are children of the dialog and go
// with it in the base destructor.
ManageRoles::~ManageRoles()
{
    delete model;
    model = nullptr;
    delete ui;
}

// QDialog's own codes are 0 for rejected and 1 for accepted, so a caller can test for a value
// below 0 to tell a refusal from a dialog that was opened and closed.
int ManageRoles::runGated(QWidget* parent)
{
    if (!UserRights::checkModule(6, parent)) {
        return -1;
    }
    ManageRoles dialog(parent);
    dialog.setModal(true);
    return dialog.exec();
}

void ManageRoles::on_pushButtonClose_clicked()
{
    close();
}

// Box and selectedRoleId are emptied together, so that Set Permissions asks for a new choice
// instead of working on a role that may be gone. A failed read is logged and the clearing still
// happens.
void ManageRoles::refresh()
{
    if (!model->select()) {
        qCDebug(corvaloShell) << "roles not read:" << model->lastError().text();
    }
    ui->lineEdit->clear();
    selectedRoleId.clear();
    ui->tableView->resizeColumnsToContents();
}

QString ManageRoles::currentId() const
{
    const QModelIndex index = ui->tableView->currentIndex();
    return index.isValid() ? model->record(index.row()).value(QStringLiteral("ID")).toString() : QString();
}

QString ManageRoles::currentName() const
{
    const QModelIndex index = ui->tableView->currentIndex();
    return index.isValid() ? model->record(index.row()).value(QStringLiteral("NAME")).toString() : QString();
}

void ManageRoles::on_pushButtonAdd_clicked()
{
    // The checks run from cheap to costly and stop at the first that fails: blank text, then
    // length, then the duplicate lookup in the database. Blank text ends the click without a
    // message.
    if (IsEmptyText() || !TextLengthLimit::fits(this, {{ui->lineEdit, tr("Name")}}) || IsSameText()) {
        return;
    }
    if (!RoleStore::addRole(ui->lineEdit->text())) {
        QMessageBox::warning(this, tr("Error"), tr("The role could not be saved."));
        return;
    }
    refresh();
    QMessageBox::information(this, tr("New Role"), tr("New role added to system."));
}

void ManageRoles::OnCategorySelected()
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!index.isValid()) {
        return;
    }
    const QSqlRecord record = model->record(index.row());
    TextLengthLimit::setText(ui->lineEdit, record.value(QStringLiteral("NAME")).toString());
    ui->pushButtonUpdate->setEnabled(true);
    ui->pushButtonDelete->setEnabled(true);
    selectedRoleId = record.value(QStringLiteral("ID")).toString();
}

void ManageRoles::OnPushButtonDeleteClicked()
{
    // The test uses the name in the current row, not the edit box, so typing another name does not
    // get around it. The comparison is exact, including case.
    if (currentName() == QLatin1String("ADMINISTRATOR")) {
        QMessageBox::information(this, tr("Delete Role"), tr("This is system role and can not be deleted."));
        return;
    }
    const QString roleId = currentId();
    // The button stays enabled after a refresh(), when there may be no current row; the empty ID
    // then ends the click quietly.
    if (roleId.isEmpty()) {
        return;
    }
    switch (RoleStore::removeRole(roleId)) {
    case RoleStore::Removal::Removed:
        refresh();
        break;
    case RoleStore::Removal::InUse:
        QMessageBox::warning(this, tr("Error"), tr("Role can not be deleted because users exist for this role in the system"));
        break;
    case RoleStore::Removal::Failed:
        QMessageBox::warning(this, tr("Error"), tr("The role could not be deleted."));
        break;
    }
}

void ManageRoles::OnPushButtonUpdateClicked()
{
    if (IsEmptyText() || !TextLengthLimit::fits(this, {{ui->lineEdit, tr("Name")}}) || IsSameText()) {
        return;
    }
    if (currentName() == QLatin1String("ADMINISTRATOR")) {
        QMessageBox::information(this, tr("Update Role"), tr("This is system role and can not be edited."));
        return;
    }
    const QString roleId = currentId();
    if (roleId.isEmpty()) {
        return;
    }
    switch (RoleStore::renameRole(roleId, ui->lineEdit->text())) {
    case RoleStore::Write::Done:
        break;
    // The list is reread before the message, so the vanished role is no longer offered behind the
    // box.
    case RoleStore::Write::Missing:
        refresh();
        QMessageBox::warning(this, tr("Error"), tr("The role could not be saved: it was removed on another terminal."));
        return;
    case RoleStore::Write::Failed:
        QMessageBox::warning(this, tr("Error"), tr("The role could not be saved."));
        return;
    }
    refresh();
    QMessageBox::information(this, tr("Update Role"), tr("Role name updated successfully."));
}

// Spaces are removed from a copy for the test only: a name of three spaces counts as empty, while
// " A " passes and is stored with its spaces.
bool ManageRoles::IsEmptyText()
{
    return QString(ui->lineEdit->text()).remove(QLatin1Char(' ')).isEmpty();
}

// True means "do not write". A negative count, meaning the lookup gave no usable answer, stops the
// caller just as a duplicate does, but without a message from here.
bool ManageRoles::IsSameText()
{
    const int count = RoleStore::countSameName(ui->lineEdit->text());
    if (count < 0) {
        return true;
    }
    if (count > 0) {
        QMessageBox::warning(this, tr("Error"), tr("Role already exists in the system"));
        return true;
    }
    return false;
}

void ManageRoles::on_pushSetPermissions_clicked()
{
    if (selectedRoleId.isEmpty()) {
        QMessageBox::information(this, tr("Set Permissions"), tr("No role selected. Please select a role first."));
        return;
    }
    if (currentName() == QLatin1String("ADMINISTRATOR")) {
        QMessageBox::information(this, tr("Set Permissions"), tr("This is system role and has access to all modules."));
        return;
    }
    // A copy is used because refresh() clears the member; the whole run, including the time the
    // selector is open, stays with one role.
    const QString roleId = selectedRoleId;
    if (!UserRights::mayEditOwnRole(roleId, this)) {
        return;
    }
    // The text promises that the old permissions are kept, so it holds only as long as a failed
    // writeModules() leaves them untouched.
    const QString failureText = tr("Permissions could not be updated. The previous permissions of this role are kept.");
    QSet<int> stored;
    if (!RoleStore::readModules(roleId, &stored)) {
        QMessageBox::warning(this, tr("Permissions"), failureText);
        return;
    }
    const QList<RoleStore::Module>& modules = RoleStore::modules();
    std::vector<ColumnChoice> choices;
    for (const RoleStore::Module& module : modules) {
        // One choice is added per module, in the same order. The loop after the selector relies on
        // this: choice 2 is read back as modules.at(2), so neither list may be sorted or filtered
        // in between.
        choices.push_back(ColumnChoice{tr(module.text), stored.contains(module.id)});
    }
    {
        Selector selector(CAppContext::instance()->mainWindow);
        selector.setItems(&choices, tr("Please check all the modules which are allowed for this role"),
                          tr("Module Permissions"));
        selector.exec();
        if (selector.cancelled) {
            return;
        }
    }
    QList<int> chosen;
    for (int i = 0; i < modules.size(); ++i) {
        if (choices.at(static_cast<size_t>(i)).checked) {
            chosen << modules.at(i).id;
        }
    }
    // Both the stored and the new set are passed, so the rule can judge what changes and not just
    // what is ticked. It has to run before writeModules(), as nothing is undone afterwards.
    if (!UserRights::mayGrant(stored, QSet<int>(chosen.begin(), chosen.end()), this)) {
        return;
    }
    switch (RoleStore::writeModules(roleId, chosen)) {
    case RoleStore::Write::Done:
        break;
    case RoleStore::Write::Missing:
        refresh();
        QMessageBox::warning(this, tr("Permissions"),
                             tr("Permissions could not be updated: the role was removed on another terminal."));
        return;
    case RoleStore::Write::Failed:
        QMessageBox::warning(this, tr("Permissions"), failureText);
        return;
    }
    QMessageBox::information(this, tr("Permissions"), tr("Permissions updated for selected role."));
}
