#pragma once

class ReportViewer;

// CSV export of what a report viewer shows: the results table under the
// report's title and, for the product list with stock details, the stock
// table as a second file.
class ReportExport
{
public:
    explicit ReportExport(ReportViewer* viewer);

    void run();

private:
    ReportViewer* m_viewer;
};
