#pragma once

// Registers the reports library's entries in the dialog registry; main calls
// it at start-up. "sale_picker": the sales list in select mode inside the
// host dialog passed as parent, for the filter given as argument (1 receipts,
// 2 invoices); when the host finishes, its property "selection" holds the
// chosen sale's ID (empty: nothing chosen). "stock_level_report": the
// report viewer with a purchase order's low-stock list (title, sql,
// financialReport, orderId, hideAddToPurchaseOrder in a QVariantMap).
// "financial_report": the report generator's operation named by the
// argument ("financialReportToday", ...), over the main window.
void registerReportsEntries();
