// Writes the report templates kept among the resources:
//     report_templates <output folder>
// The sales templates from one table, the purchase-order templates from
// another; layouts whose fields would leave the paper are refused.

#include "TemplateFields.h"

#include <QDir>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: report_templates <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    return writeSalesTemplates(folder) && writePurchaseOrderTemplates(folder) ? 0 : 1;
}
