#pragma once

#include "CorvaloDialog.h"

#include <QString>

// Callers use the form through the public `ui`, so its full type comes with
// this header.
#include "ui_ReportParameterDialog.h"
#include <QWidget>

// Prompt for one value, or for a start and end date and time. The caller
// sets the title and the prompt ("label") through `ui`, runs the dialog and
// reads `text()` or the four date and time editors.
class ReportParameterDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    ReportParameterDialog(QWidget* parent, bool dateRange);
    ~ReportParameterDialog() override;

    // The value accepted with OK; empty when nothing was accepted.
    QString text() const;

    Ui::ReportParameterDialog* ui;

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();

private:
    QString value;
};
