#pragma once

class QWidget;

// True when the user's role grants the module; otherwise tells the user so
// in a "Module Permission" box over `parent` and returns false.
bool settingsPermitted(QWidget* parent, int moduleId);
