#include "CorvaloDialog.h"

#include <QShowEvent>
#include <QPoint>
#include <QResizeEvent>
#include <QWidget>

CorvaloDialog::CorvaloDialog(QWidget* parent) : QDialog(parent) {}

void CorvaloDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
}

void CorvaloDialog::showEvent(QShowEvent* event)
{
    activateWindow();
    QDialog::showEvent(event);

    if (QWidget* parent = parentWidget()) {
        const QPoint centre = parent->mapToGlobal(QPoint(parent->width() / 2, parent->height() / 2));
        move(centre - QPoint(width() / 2, height() / 2));
    }
    if (showMaximized) {
        QWidget::showMaximized();
    }
}
