#pragma once

#include <QString>

class QWidget;

// Outputs a person would look at are kept under <build>/test-artifacts/<test>/.
namespace Artifacts {
// The test's artifacts folder, created on first use.
QString artifactsDir();
// Path of a file in the artifacts folder.
QString path(const QString& fileName);
// Saves a grab of the widget as <name>.png and returns the file path.
QString saveScreenshot(QWidget* widget, const QString& name);
// Copies a file into the artifacts folder (replacing an older copy).
QString keep(const QString& sourceFile, const QString& fileName = QString());
}
