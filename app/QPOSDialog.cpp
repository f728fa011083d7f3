#include "QPOSDialog.h"

QPOSDialog::QPOSDialog(QWidget* parent) : QDialog(parent) {}

QPOSDialog::~QPOSDialog() = default;

void QPOSDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (fullScreen) {
        showFullScreen();
    }
}

void QPOSDialog::keyPressEvent(QKeyEvent*) {}
