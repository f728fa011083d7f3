/*
 * Shows a caller's list of choices as checkable rows and copies the check marks back when OK is
 * pressed. A click anywhere on a row toggles it, which takes two steps: eventFilter() notes the
 * row and its state at the press, and onItemClicked() toggles only if the view has not done so
 * already. The caller's vector is kept by pointer, so it must stay alive until the dialog is done.
 */
#include "Selector.h"
#include "ui_Selector.h"

#include <QListWidgetItem>
#include <QMouseEvent>
#include <QScroller>
#include <QEvent>
#include <QListWidget>
#include <QObject>
#include <QWidget>

Selector::Selector(QWidget* parent) : CorvaloDialog(parent), ui(new Ui::Selector)
{
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->listWidget->viewport(), QScroller::LeftMouseButtonGesture);
    cancelled = true;
    ui->listWidget->viewport()->installEventFilter(this);
    connect(ui->listWidget, &QListWidget::itemClicked, this, &Selector::onItemClicked);
}

Selector::~Selector()
{
    delete ui;
}

void Selector::setItems(std::vector<ColumnChoice>* items, QString message, QString title)
{
    if (!message.isEmpty()) {
        ui->labelMessage->setText(message);
    }
    if (!title.isEmpty()) {
        setWindowTitle(title);
    }
    this->items = items;
    fill();
}

void Selector::setColumns(std::vector<ColumnChoice>* items)
{
    this->items = items;
    fill();
}

void Selector::fill()
{
    ui->listWidget->clear();
    // clear() deletes the rows, so a remembered press would be left dangling.
    pressedItem = nullptr;
    if (!items) {
        return;
    }
    for (const ColumnChoice& choice : *items) {
        auto* item = new QListWidgetItem(choice.name, ui->listWidget);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(choice.checked ? Qt::Checked : Qt::Unchecked);
    }
}

bool Selector::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->listWidget->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        pressedItem = ui->listWidget->itemAt(static_cast<QMouseEvent*>(event)->pos());
        if (pressedItem) {
            pressedState = pressedItem->checkState();
        }
    }
    return CorvaloDialog::eventFilter(watched, event);
}

void Selector::onItemClicked(QListWidgetItem* item)
{
    // After a press on the check box of an unchecked row, pressedState is Unchecked and the view
    // has made the row Checked, so nothing is left to do. A press on the name leaves both
    // Unchecked, and the last line checks the row.
    const bool changedByView = item == pressedItem && item->checkState() != pressedState;
    pressedItem = nullptr;
    if (changedByView) {
        return;
    }
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void Selector::on_pushOk_clicked()
{
    if (items) {
        const std::size_t count = static_cast<std::size_t>(ui->listWidget->count());
        std::size_t row = 0;
        // An entry takes a check mark only from a row with the same name; otherwise it keeps its
        // own and the row is held for the next entry.
        for (std::size_t i = 0; i < items->size() && i < count; ++i) {
            QListWidgetItem* item = ui->listWidget->item(static_cast<int>(row));
            if (item && (*items)[i].name == item->text()) {
                (*items)[i].checked = item->checkState() == Qt::Checked;
                ++row;
            }
        }
    }
    cancelled = false;
    close();
}

void Selector::on_pushCancel_clicked()
{
    cancelled = true;
    close();
}
