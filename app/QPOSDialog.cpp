/*
 * Hosts the sales screen and turns a request to close the dialog into a call of that screen's own
 * Close handler.
 */
#include "QPOSDialog.h"

#include "LogCategories.h"

#include <QDebug>
#include <QMetaObject>

QPOSDialog::QPOSDialog(QWidget* parent) : QDialog(parent) {}

QPOSDialog::~QPOSDialog() = default;

void QPOSDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (fullScreen) {
        // Switched here, so a plain exec() also ends up full screen.
        showFullScreen();
    }
}

void QPOSDialog::keyPressEvent(QKeyEvent*) {}

void QPOSDialog::reject()
{
    // The screen stores its sale and closes the host itself, or stays.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (qstrcmp(child->metaObject()->className(), "CPOS") != 0) {
            continue;
        }
        if (!QMetaObject::invokeMethod(child, "on_pushButtonClose_clicked", Qt::DirectConnection)) {
            qCDebug(corvaloApp) << "sales screen: its Close could not be called";
        }
        // One sales screen is enough; the base reject runs only when none is inside.
        return;
    }
    QDialog::reject();
}
