#pragma once

#include <QScrollArea>

class QResizeEvent;
class QShowEvent;
class ReportViewer;
class Progress;
struct ReportStatement;

namespace Ui {
class ReportsManagement;
}

// The report chooser: groups of radio buttons, each with its view button.
// The inventory lists are built here and shown in a ReportViewer; every
// other report runs on a ReportGenerator. The main windows show it as their
// central screen behind the reports permission.
class ReportsManagement : public QScrollArea
{
    Q_OBJECT

public:
    explicit ReportsManagement(QWidget* parent);
    ~ReportsManagement() override;

    Ui::ReportsManagement* ui;

public slots:
    void on_buttonInventoryView_clicked();
    void on_buttonSaleView_clicked();
    void on_push_view_sales_reports_clicked();
    void on_pushViewExpenseReport_clicked();
    void on_radioProductSaleAndReturn_toggled(bool checked);
    void on_radioTimeLogReport_toggled(bool checked);
    void on_radioWorkHoursReport_toggled(bool checked);
    void AdjustPosition();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The value prompt over the main window; the accepted text (empty when cancelled).
    QString askValue(const QString& prompt);
    // The busy window of this page, painted before the list is read.
    void showBusy(Progress& busy);
    // Title, statement and mode into the viewer, then the viewer runs.
    void runList(ReportViewer& viewer, Progress& busy, const QString& title, const ReportStatement& statement,
                 bool withStockDetails);
};
