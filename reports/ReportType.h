#pragma once

// The report loaded in the report viewer: 0 stock list, 1 product list with
// stock details, 2 stock count and value, 3 expenses, 4-7 sales or returns by
// date and product, customer, category or user, 8 by date only, 9 time log,
// 10 work hours; 11 (the start) names no report. GUI thread only.
extern int reportType;
