#pragma once

#include "ColumnChoice.h"

#include <QObject>
#include <QString>

#include <vector>

class QTableView;
class QTextStream;
class QWidget;

// Prints the table a list screen shows: its visible rows and chosen columns
// under the company's header, to the report printer or to "report.pdf".
// Built on the caller's stack for one print; the parent may be null.
class ReportPrinter : public QObject
{
    Q_OBJECT

public:
    explicit ReportPrinter(QWidget* parent = nullptr);
    ~ReportPrinter() override;

    void printTable(const QString& title, QTableView* view, bool askColumns, bool toPdf, QString line1 = QString(),
                    QString line2 = QString());
    // Writes the whole HTML document of the table to `out`. With `choices`
    // empty every visible column is written.
    void buildHtml(QString title, QTextStream* out, QTableView* view, const std::vector<ColumnChoice>& choices,
                   QString line1, QString line2);

    // The screen that prints: parent of the column chooser and the busy window.
    QWidget* parentWidget = nullptr;
};
