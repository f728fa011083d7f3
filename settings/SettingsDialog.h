#pragma once

#include "CorvaloDialog.h"

#include <QWidget>

class QListWidgetItem;
class SettingsPage;
class SettingsWrite;

namespace Ui {
class SettingsDialog;
}

// The settings dialog: the page list on the left, the selected page on the
// right, and Close, Save and Close and Apply. Saving calls every page in row
// order and stops at the first page that refuses.
class SettingsDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget* parent);
    ~SettingsDialog() override;

    // Shows the page of a row; a row that does not exist shows row 0.
    void selectPage(int row);
    // The page of a row, null when there is none.
    SettingsPage* page(int row) const;
    int pageCount() const;

    // True once Save and Close has saved every page.
    bool saved = false;
    // Set by a page whose change needs the program started again; honoured
    // once, after a save loop, when the store is written.
    bool restartWanted = false;
    // Set by a page whose change needs a new login; the runner logs out.
    bool sessionResetWanted = false;
    // A page stored the sale of a full-screen sales screen before a database
    // switch: the screen is closed once this dialog has returned.
    bool salesScreenTakenOut = false;

public slots:
    void ChangePage(QListWidgetItem* current, QListWidgetItem* previous);
    void on_pushClose_clicked();
    void on_pushSave_clicked();
    void on_pushApply_clicked();

private:
    void createIcons();
    // Saves the pages in row order; the row of the first page that refused, or -1.
    int savePages();
    // savePages; when a page refused, the store's values from before `write`
    // come back, the restart request is dropped and false.
    bool savePagesOrCancel(SettingsWrite& write);
    // Commits a save's write; a refused one also drops the restart request.
    bool commit(SettingsWrite& write);
    // Starts the program again when a page asked for it; true when a new
    // program started and this one is ending.
    bool finishSaving();

    Ui::SettingsDialog* ui;
};
