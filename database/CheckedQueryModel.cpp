#include "CheckedQueryModel.h"

#include "DatabaseSupport.h"

CheckedQueryModel::CheckedQueryModel(QObject* parent) : QSqlQueryModel(parent) {}

void CheckedQueryModel::queryChange()
{
    DatabaseSupport::readWhole(this);
}
