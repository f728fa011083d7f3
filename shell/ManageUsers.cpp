/*
 * Lists the users of tbl_12 with their role names and edits one at a time in a form beside the
 * table. Selecting a row fills the form; Add and Update check the form, ask UserRights for
 * permission and pass a UserStore::Fields to UserStore, after which reload() and clearForm() bring
 * table and form back in step. The role combo draws on its own model of tbl_11, so a combo row is
 * also a row of rolesModel, and the role ID is found that way. That model can go stale, and it is
 * refreshed when the user turns to the combo or the table is reloaded.
 */
#include "ManageUsers.h"

#include "LogCategories.h"
#include "ui_ManageUsers.h"

#include "BarcodeSettings.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedRelationalModel.h"
#include "CheckedTableModel.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "ManageRoles.h"
#include "SecurityQuestions.h"
#include "TextLengthLimit.h"
#include "UserRights.h"
#include "UserStore.h"
#include "ColumnLengths.h"

#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLatin1String>
#include <QLineEdit>
#include <QMessageBox>
#include <QModelIndex>
#include <QPushButton>
#include <QScroller>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlRelation>
#include <QSqlRelationalTableModel>
#include <QSqlTableModel>
#include <QTableView>
#include <QVariant>

namespace {

// The values are positions in tbl_12 and are used to index both the model and its records, so they
// must follow the column order of the table. UsersColumnRole is 5, for example, and a column
// inserted before it would shift the relation and the hidden columns.
enum ManageUsersColumn {
    UsersColumnId = 0,
    UsersColumnFirstName,
    UsersColumnLastName,
    UsersColumnLoginName,
    UsersColumnPassword,
    UsersColumnRole
};

QWidget* usersMainWindow()
{
    return CAppContext::instance()->mainWindow;
}

// The texts go through ManageUsers::tr because a free function has no translation context of its
// own; this keeps the labels in the same context as the rest of the dialog. The password is not
// among the fields checked.
bool userTextsFit(QWidget* parent, Ui::ManageUsers* ui)
{
    return TextLengthLimit::fits(parent, {{ui->editFirstName, ManageUsers::tr("First Name")},
                                          {ui->editLastName, ManageUsers::tr("Last Name")},
                                          {ui->editLoginName, ManageUsers::tr("Login Name")}});
}

}

ManageUsers::ManageUsers(QWidget* parent) : CorvaloDialog(parent), ui(new Ui::ManageUsers)
{
    ui->setupUi(this);
    ColumnLengths::bind(ui->editFirstName, "tbl_12", "FIRST_NAME");
    ColumnLengths::bind(ui->editLastName, "tbl_12", "LAST_NAME");
    ColumnLengths::bind(ui->editLoginName, "tbl_12", "LOGIN_NAME");
    // setWindowFlags() replaces the whole set of flags, so Qt::Dialog has to be named again along
    // with the buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // A QSqlDatabase copy is a handle to the same connection, so both models read through the one
    // the manager holds.
    QSqlDatabase database = *CDBManager::instance()->inventoryDatabase();

    usersModel = new CheckedRelationalModel(this, database);
    usersModel->setTable(QStringLiteral("tbl_12"));
    // The relation makes the model deliver the role's NAME where tbl_12 holds its ID.
    // OnUserSelected depends on that when it looks the role up by text. It must be set before
    // select(), which builds the query from it.
    usersModel->setRelation(UsersColumnRole,
                            QSqlRelation(QStringLiteral("tbl_11"), QStringLiteral("ID"), QStringLiteral("NAME")));
    usersModel->setHeaderData(UsersColumnFirstName, Qt::Horizontal, tr("First Name"));
    usersModel->setHeaderData(UsersColumnLastName, Qt::Horizontal, tr("Last Name"));
    usersModel->setHeaderData(UsersColumnLoginName, Qt::Horizontal, tr("Login Name"));
    usersModel->setHeaderData(UsersColumnRole, Qt::Horizontal, tr("Role"));
    if (!usersModel->select()) {
        qCDebug(corvaloShell) << "users not read:" << usersModel->lastError().text();
        // An empty list is not shown as if there were no users.
        if (CDBManager::instance()->serverLost(usersModel->lastError())) {
            // The dialog is not on screen while its constructor runs, so the message is placed
            // over the opener if there is one.
            QMessageBox::warning(parent ? parent : this, tr("Error"), CDBManager::unreachableText());
        }
    }

    rolesModel = new CheckedTableModel(this, database);
    rolesModel->setTable(QStringLiteral("tbl_11"));
    if (!rolesModel->select()) {
        qCDebug(corvaloShell) << "roles not read:" << rolesModel->lastError().text();
    }
    ui->comboRole->setModel(rolesModel);
    // Column 1 is the NAME shown to the user; the ID stays in the record for chosenRoleId().
    ui->comboRole->setModelColumn(1);
    // A combo box selects its first entry when it is given a filled model. Index -1 undoes this,
    // so that a role has to be chosen on purpose; IsEmptyText() treats -1 as a missing field.
    ui->comboRole->setCurrentIndex(-1);
    ui->comboRole->installEventFilter(this);

    ui->tableView->setModel(usersModel);
    ui->tableView->hideColumn(UsersColumnId);
    ui->tableView->hideColumn(UsersColumnPassword);
    ui->tableView->resizeColumnsToContents();
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableView->viewport(), QScroller::LeftMouseButtonGesture);

    // Connected after setModel(), which is what creates the selection model used here.
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ManageUsers::OnUserSelected);
    connect(ui->pushButtonDelete, &QPushButton::clicked, this, &ManageUsers::OnPushButtonDeleteClicked);
    connect(ui->pushButtonUpdate, &QPushButton::clicked, this, &ManageUsers::OnPushButtonUpdateClicked);
    ui->editFirstName->setFocus();
}

ManageUsers::~ManageUsers()
{
    delete usersModel;
    usersModel = nullptr;
    delete ui;
}

void ManageUsers::on_pushButtonClose_clicked()
{
    close();
}

// Emptying selectedUserId matters as much as emptying the boxes: password recovery refuses to open
// without it. The table's current row and the enabled state of the buttons are left alone.
void ManageUsers::clearForm()
{
    selectedUserId.clear();
    TextLengthLimit::setText(ui->editFirstName, QString());
    TextLengthLimit::setText(ui->editLastName, QString());
    TextLengthLimit::setText(ui->editLoginName, QString());
    ui->editPassword->clear();
    ui->editRepeastPassword->clear();
    ui->comboRole->setCurrentIndex(-1);
}

// The filter runs before the combo handles the event, so a click or key press that opens the list
// already finds the fresh roles. The event is then passed on as usual, and the combo reacts to it
// normally. While the model is not stale nothing is read.
bool ManageUsers::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->comboRole && rolesModel->isStale()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::FocusIn:
            refreshRoles();
            break;
        default:
            break;
        }
    }
    return CorvaloDialog::eventFilter(watched, event);
}

void ManageUsers::refreshRoles()
{
    if (!rolesModel->isStale()) {
        return;
    }
    // The choice is remembered by ID before the refresh, since rereading the model can lose the
    // combo's row or leave it on a different role. If the chosen role with ID 7 was in row 2 and
    // the role in row 0 has been deleted elsewhere, the loop finds ID 7 in row 1 and selects that.
    const QString chosen = chosenRoleId();
    rolesModel->refreshIfStale();
    int row = -1;
    for (int r = 0; !chosen.isEmpty() && r < rolesModel->rowCount(); ++r) {
        if (rolesModel->record(r).value(QStringLiteral("ID")).toString() == chosen) {
            row = r;
        }
    }
    // The row is still -1 if nothing was chosen or the role no longer exists, which leaves the
    // combo empty and makes the user pick again.
    ui->comboRole->setCurrentIndex(row);
}

// Roles come first, and just if they are stale; the users are read each time. A failed read is
// logged without a message, so callers show their own result.
void ManageUsers::reload()
{
    refreshRoles();
    if (!usersModel->select()) {
        qCDebug(corvaloShell) << "users not read:" << usersModel->lastError().text();
    }
}

// Two empty boxes count as equal, which lets an update through without a new password.
bool ManageUsers::passwordsDiffer() const
{
    return ui->editPassword->text() != ui->editRepeastPassword->text();
}

// An empty string means no role is chosen. Using the combo index as a model row works because the
// combo shows rolesModel directly, with no sorting proxy between them.
QString ManageUsers::chosenRoleId() const
{
    const int row = ui->comboRole->currentIndex();
    if (row < 0) {
        return QString();
    }
    return rolesModel->record(row).value(QStringLiteral("ID")).toString();
}

bool ManageUsers::administratorChosen() const
{
    return ui->comboRole->currentIndex() >= 0 && ui->comboRole->currentText() == QLatin1String("ADMINISTRATOR");
}

void ManageUsers::showPasswordNote()
{
    QMessageBox::information(this, tr("Password"),
                             tr("Please make a note of your password. In the next \n LOGIN session you would need to "
                                "enter this password. Please also set password recovery questions and \nanswers for "
                                "this user."));
}

void ManageUsers::on_pushButtonAdd_clicked()
{
    // False makes the password compulsory, as a new user has none yet. The helper has already put
    // the focus on the missing field when the message appears.
    if (IsEmptyText(false)) {
        QMessageBox::warning(this, tr("Error"),
                             CDBManager::instance()->failureText(tr("No data provided. Please enter valid data."),
                                                                 QSqlError()));
        return;
    }
    if (!userTextsFit(this, ui)) {
        return;
    }
    if (UserStore::loginNameExists(ui->editLoginName->text())) {
        QMessageBox::warning(this, tr("User Name"),
                             tr("This user already exists in the system. Please choose some other user name."));
        return;
    }
    if (passwordsDiffer()) {
        QMessageBox::warning(this, tr("Error"),
                             tr("Password does not match with the 'Repeat Password'. Please double check the value."));
        return;
    }
    // The empty first argument stands for a user without an ID, as the row does not exist yet; an
    // update passes the real one. The check comes after the form checks, so chosenRoleId() is
    // known to have had a selected row.
    if (!UserRights::mayWriteUser(QString(), chosenRoleId(), ui->comboRole->currentText(), this)) {
        return;
    }
    if (administratorChosen()) {
        showPasswordNote();
    }
    UserStore::Fields fields{ui->editFirstName->text(), ui->editLastName->text(), ui->editLoginName->text(),
                             ui->editPassword->text(), chosenRoleId()};
    if (!UserStore::addUser(fields)) {
        QMessageBox::warning(this, tr("Error"),
                             CDBManager::instance()->failureText(tr("This user can not be added to system"), QSqlError()));
        // The table is reread but the form is kept, so the user can correct the entry and try
        // again without retyping it.
        reload();
        return;
    }
    {
        // The surrounding block ends the tip's life before the table is reloaded.
        ErrorDialog tip(QStringLiteral("err_msg_29"), tr("User Role"),
                        tr("<p>You can change the assigned permissions of this role by clicking on <b>'Roles & "
                           "Permissions Management'</b> button.</p> <p>This user will have access to only permitted "
                           "modules assigned to this user role. Users with the <b>'ADMINISTRATOR'</b> role, or any "
                           "other user with Role Management permission can change permissions. </p><p>Please also set "
                           "the password recovery questions and answers for the ADMINISTRATOR user. In case you forget "
                           "the password of ADMINISTRATOR user, you would be able to reset. For all other users "
                           "ADMINISTRATOR user can reset their passwords.</p>"),
                        usersMainWindow(), false, true);
        tip.exec();
    }
    reload();
    clearForm();
    ui->tableView->resizeColumnsToContents();
}

// Selecting a row fills everything but the password boxes; the stored password is never copied
// into the form. Leaving them empty is how an update signals that the password stays as it is.
void ManageUsers::OnUserSelected()
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!index.isValid()) {
        return;
    }
    const QSqlRecord record = usersModel->record(index.row());
    selectedUserId = record.value(UsersColumnId).toString();
    TextLengthLimit::setText(ui->editFirstName, record.value(UsersColumnFirstName).toString());
    TextLengthLimit::setText(ui->editLastName, record.value(UsersColumnLastName).toString());
    TextLengthLimit::setText(ui->editLoginName, record.value(UsersColumnLoginName).toString());
    // The record holds the role's name here, not its ID, because of the relation set in the
    // constructor. A name that is not in the combo gives -1, and an update is then refused until a
    // role is picked.
    ui->comboRole->setCurrentIndex(ui->comboRole->findText(record.value(UsersColumnRole).toString(), Qt::MatchExactly));
    ui->pushButtonUpdate->setEnabled(true);
    ui->pushButtonDelete->setEnabled(true);
}

void ManageUsers::OnPushButtonDeleteClicked()
{
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, tr("Delete User"), tr("Are you sure you want to remove this user from system?"),
                              QMessageBox::Yes | QMessageBox::No);
    // The current row is read after the question is answered, because events are handled while the
    // box is open and an index taken earlier might no longer be valid.
    const QModelIndex index = ui->tableView->currentIndex();
    if (answer == QMessageBox::Yes && index.isValid()) {
        const QString userId = usersModel->record(index.row()).value(UsersColumnId).toString();
        if (UserRights::mayTouchUser(userId, this)) {
            switch (UserStore::deleteUser(userId)) {
            case UserStore::Result::Done:
                reload();
                clearForm();
                QMessageBox::information(this, tr("Delete User"), tr("User deleted from the system."));
                break;
            // Nothing was deleted, so the table and form are kept as they are; the same goes for
            // Failed below.
            case UserStore::Result::LastAdministrator:
                UserRights::showLastAdministrator(this, tr("Delete User"));
                break;
            case UserStore::Result::Missing:
                // The row is gone from the database though still listed, so table and form are
                // brought up to date before the user is told.
                reload();
                clearForm();
                QMessageBox::warning(this, tr("Delete User"), tr("This user was removed on another terminal."));
                break;
            case UserStore::Result::Failed:
                QMessageBox::warning(this, tr("Delete User"), tr("This user could not be removed from the system."));
                break;
            }
        }
    }
    ui->tableView->resizeColumnsToContents();
}

void ManageUsers::OnPushButtonUpdateClicked()
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!index.isValid()) {
        ErrorDialog tip(QStringLiteral("err_msg_33"), tr("Update User"),
                        tr("<p>Please select a user from the table first and then update the data.</p><p>If you do "
                           "not want to change the password of selected user, then leave it empty. In case you want to "
                           "change the password of existing user, then please enter new password as well.</p>."),
                        this, false, true);
        tip.exec();
        return;
    }
    // True lets the password stay empty, while the names, the login name and the role are still
    // required.
    if (IsEmptyText(true)) {
        QMessageBox::warning(this, tr("Error"),
                             tr("No data provided. Please enter valid data. If you do not want to change the password, "
                                "please leave it empty."));
        return;
    }
    if (!userTextsFit(this, ui)) {
        return;
    }
    if (passwordsDiffer()) {
        QMessageBox::warning(this, tr("Error"),
                             tr("Password does not match with the 'Repeat Password'. Please double check the value."));
        return;
    }
    // The record is a copy of the row as last read. It supplies the ID to write to and the old
    // login name to compare with.
    const QSqlRecord record = usersModel->record(index.row());
    const QString userId = record.value(UsersColumnId).toString();
    const QString loginName = ui->editLoginName->text();
    // The lookup is skipped when the login name is unchanged, as the user's own row would
    // otherwise count as a duplicate. Keeping "clerk1" goes straight on; changing it to "clerk2"
    // asks the database first.
    if (loginName != record.value(UsersColumnLoginName).toString() && UserStore::loginNameExists(loginName)) {
        QMessageBox::warning(this, tr("User Name"), tr("This user already exists in the system. Please choose some other."));
        return;
    }
    if (!UserRights::mayWriteUser(userId, chosenRoleId(), ui->comboRole->currentText(), this)) {
        return;
    }
    if (administratorChosen()) {
        showPasswordNote();
    }
    // The password is passed on even when it is empty, so updateUser() has to take an empty one as
    // "keep the present password", as the tip above tells the user.
    UserStore::Fields fields{ui->editFirstName->text(), ui->editLastName->text(), loginName, ui->editPassword->text(),
                             chosenRoleId()};
    switch (UserStore::updateUser(userId, fields)) {
    case UserStore::Result::Done:
        reload();
        clearForm();
        break;
    // The form keeps the refused changes here and on Failed, so they can be adjusted and sent
    // again.
    case UserStore::Result::LastAdministrator:
        UserRights::showLastAdministrator(this, tr("Update User"));
        break;
    case UserStore::Result::Missing:
        reload();
        clearForm();
        QMessageBox::warning(this, tr("Update User"),
                             tr("This user was removed on another terminal. The changes were not saved."));
        break;
    case UserStore::Result::Failed:
        QMessageBox::warning(this, tr("Error"), tr("The changes to this user could not be saved."));
        break;
    }
    ui->tableView->resizeColumnsToContents();
}

// Returns true at the first missing field, in the order of the checks, and moves the focus there.
// It shows no message itself; each caller adds its own wording.
bool ManageUsers::IsEmptyText(bool update)
{
    QWidget* missing = nullptr;
    if (ui->editFirstName->text().isEmpty()) {
        missing = ui->editFirstName;
    } else if (ui->editLastName->text().isEmpty()) {
        missing = ui->editLastName;
    } else if (ui->editLoginName->text().isEmpty()) {
        missing = ui->editLoginName;
    } else if (!update && ui->editPassword->text().isEmpty()) {
        missing = ui->editPassword;
    } else if (ui->comboRole->currentIndex() < 0) {
        missing = ui->comboRole;
    }
    if (missing) {
        missing->setFocus();
        return true;
    }
    return false;
}

void ManageUsers::on_pushRolesManagement_clicked()
{
    // A negative result means the role dialog was refused, so nothing can have changed. With any
    // other code the lists are reread, since roles are saved while that dialog is open, however it
    // is closed.
    if (ManageRoles::runGated(usersMainWindow()) < 0) {
        return;
    }
    // reload() rereads the roles only if the model reports itself stale, so they are read here
    // regardless.
    rolesModel->select();
    reload();
    // The role shown in the form may have been renamed or deleted in the meantime, so the user
    // starts from a new selection.
    clearForm();
    ui->tableView->resizeColumnsToContents();
}

void ManageUsers::on_pushPasswordRecovery_clicked()
{
    // The combo must show ADMINISTRATOR and a user must have been picked in the table:
    // selectedUserId is filled by OnUserSelected and emptied by clearForm(), so it is blank after
    // an add, update or delete that succeeded.
    if (!administratorChosen() || selectedUserId.isEmpty()) {
        QMessageBox::information(this, tr("Recovery Questions"),
                                 tr("Please select the user first from the above table. The  user must be of "
                                    "ADMINISTRATOR type. You can set recovery questions only for ADMINISTRATOR type "
                                    "user, While ADMINISTRATOR type user can set password for all other users."));
        return;
    }
    if (!UserRights::mayTouchUser(selectedUserId, this)) {
        return;
    }
    SecurityQuestions dialog(usersMainWindow());
    // The user has to be set before exec(), which does not return until the dialog is closed.
    dialog.setUser(selectedUserId, ui->editLoginName->text());
    dialog.setModal(true);
    dialog.exec();
}

// No user is passed on, so the card dialog opens whatever is selected in the table.
// setupLoginCard() comes before exec() so that the dialog is prepared when it appears.
void ManageUsers::on_pushGenerateCard_clicked()
{
    BarcodeSettings dialog(usersMainWindow(), nullptr, nullptr, false);
    dialog.setupLoginCard();
    dialog.setModal(true);
    dialog.exec();
}
