/*
 * Defines the shared report number that the viewer writes and the models read.
 */
#include "ReportType.h"

int reportType = 11;
