#pragma once

#include "CheckedQueryModel.h"

#include <QLocale>
#include <QModelIndex>
#include <QObject>
#include <QSqlQueryModel>
#include <QVariant>

// Results model of the report viewer when sub-units are off.
class ReportVeiwerModel : public CheckedQueryModel
{
    Q_OBJECT

public:
    explicit ReportVeiwerModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int decimalPlaces;
    QLocale locale;
};
