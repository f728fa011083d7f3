#pragma once

#include "ColumnChoice.h"
#include "CorvaloDialog.h"

#include <QString>

#include <vector>
#include <QEvent>
#include <QObject>
#include <QWidget>

class QListWidgetItem;

namespace Ui {
class Selector;
}

// Checklist dialog that edits a list of (name, checked) entries in place:
// table columns to show or print, or the modules of a role.
class Selector : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit Selector(QWidget* parent = nullptr);
    ~Selector() override;

    // Fills the checklist from `items` (kept, not owned). A non-empty message
    // or title replaces the form's.
    void setItems(std::vector<ColumnChoice>* items, QString message, QString title);
    // Fills the checklist, keeping the form's message and title.
    void setColumns(std::vector<ColumnChoice>* items);

    // True until OK is pressed; the list is only written on OK.
    bool cancelled = true;

public slots:
    void onItemClicked(QListWidgetItem* item);
    void on_pushOk_clicked();
    void on_pushCancel_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();

    Ui::Selector* ui;
    std::vector<ColumnChoice>* items = nullptr;
    // The item last pressed and its check state then: a click on the check
    // box itself has toggled it already. Taken from the viewport's mouse
    // events, as the view does not report a press on a check box.
    QListWidgetItem* pressedItem = nullptr;
    Qt::CheckState pressedState = Qt::Unchecked;
};
