#pragma once

#include "ColumnChoice.h"

#include <QString>

#include <vector>
#include <QPoint>

class QTableView;
class QWidget;

// The column-visibility files of the large tables: INI files as QSettings
// writes them, in "<generic data location>/corvalo_config/<name>", one key
// per model column ("0", "1", ...) whose value says whether it is hidden.
// Also the "Hide and Show Columns..." choice and the process-wide lists.
namespace ColumnConfigFile {

// Full path of the file `name`.
QString path(const QString& name);
// Hides or shows the view's columns named by the file's keys; a missing file changes nothing.
void load(QTableView* view, const QString& name);
// Writes one key for every column of the view's model; creates the folder. False when not written.
bool save(QTableView* view, const QString& name);

// Hides each column whose entry is unchecked and shows the checked ones, by
// position, then resizes the columns. An empty list only resizes.
void apply(QTableView* view, const std::vector<ColumnChoice>& columns);
// Refills `columns` from the view (header text, shown now) and lets the user
// choose in a Selector over `parent`. On a confirmed choice applies it and
// returns true; a cancelled one changes nothing visible.
bool choose(QTableView* view, std::vector<ColumnChoice>* columns, QWidget* parent);
// Opens the one-entry menu "Hide and Show Columns..." at `pos` of the view;
// true when a choice was confirmed through it.
bool runMenu(QTableView* view, const QPoint& pos, std::vector<ColumnChoice>* columns, QWidget* selectorParent);

}
