#pragma once

#include <QChar>
#include <QString>

#include <functional>

class QTextStream;
class QWidget;

// What every CSV export and import shares: the delimiter setting, the cell
// rule, the file name, the folder dialog on "RECENT_LOCATION" and the
// writing of an export through a save file with its messages.
namespace CsvFile {

// 0 comma, 1 semicolon, 2 tab, anything else comma.
QChar delimiterFor(int choice);
// The delimiter of the setting "delimiter".
QChar delimiter();

// A cell holding the delimiter, a double quote, LF or CR is quoted, inner
// quotes doubled; any other cell is written as it is.
QString field(const QString& text, QChar delimiter);

// The title as part of a file name: blanks, brackets, path separators and
// the characters file systems refuse become "_".
QString fileTitle(QString title);

// The folder dialog of exports, on "RECENT_LOCATION"; empty when cancelled.
QString chooseFolder(QWidget* parent);
// Stores the folder as "RECENT_LOCATION".
void rememberFolder(const QString& folder);

// The file dialog of imports on "RECENT_LOCATION" ("Data Files (*.txt *.csv)"),
// which it stores. Empty when cancelled, and after an "Import" warning when the
// chosen file cannot be read.
QString chooseImportFile(QWidget* parent);

// <folder>/<title>_data_export_<yyMMdd_hh_mm_ss>.csv
QString exportPath(const QString& folder, const QString& title);

// Writes the file in UTF-8 through a save file: `write` fills the stream and
// says whether all of it was produced. On success the "Export" information
// box follows the commit; on any failure the file stays as it was, `beforeMessage`
// runs (closes the busy window) and the "Export" warning names the file.
bool saveExport(const QString& path, const std::function<bool(QTextStream&)>& write,
                const std::function<void()>& beforeMessage);

}
