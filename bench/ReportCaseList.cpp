#include "ReportCases.h"

namespace ReportCases {

void reportCases(Context& bench)
{
    Q_UNUSED(bench);
}

}
