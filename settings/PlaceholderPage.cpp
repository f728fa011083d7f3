/*
 * Fills the page with one empty widget; loading only sets the flag and saving writes nothing.
 */
#include "PlaceholderPage.h"

#include <QWidget>

PlaceholderPage::PlaceholderPage(QWidget* parent)
    : SettingsPage(parent)
{
    setWidgetResizable(true);
    setWidget(new QWidget(this));
    grabTouchScrolling();
}

bool PlaceholderPage::saveSettings()
{
    return true;
}

void PlaceholderPage::loadSettings()
{
    loaded = true;
}
