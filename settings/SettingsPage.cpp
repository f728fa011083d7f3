/*
 * Hands the parent to QScrollArea and turns left-button drags into scrolling.
 */
#include "SettingsPage.h"

#include <QScroller>
#include <QWidget>

SettingsPage::SettingsPage(QWidget* parent)
    : QScrollArea(parent)
{
}

void SettingsPage::grabTouchScrolling()
{
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
}
