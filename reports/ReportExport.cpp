/*
 * Sends the viewer's results table, then its stock table, to the context's CSV export; the viewer
 * is not owned and must outlive this object.
 */
#include "ReportExport.h"

#include "ReportViewer.h"
#include "ui_ReportViewer.h"

#include "CAppContext.h"
#include "ReportType.h"

#include <QString>
#include <QTableView>

ReportExport::ReportExport(ReportViewer* viewer) : m_viewer(viewer) {}

void ReportExport::run()
{
    CAppContext* context = CAppContext::instance();
    context->exportTableToCsv(m_viewer->reportTitle, m_viewer->ui->tableViewItems, m_viewer);
    // Without a model the stock table was not filled.
    if (reportType == 1 && m_viewer->ui->tableViewInventory->model()) {
        context->exportTableToCsv(QStringLiteral("STOCK DETAILS OF SELECTED PRODUCT"), m_viewer->ui->tableViewInventory,
                                  m_viewer);
    }
}
