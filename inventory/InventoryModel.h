#pragma once

#include "CheckedQueryModel.h"

#include <QSqlQueryModel>
#include <QModelIndex>
#include <QObject>
#include <QVariant>

class QLocale;

// The inventory screen's rows: quantities and prices in the application
// locale, the last-modified time in the date and time formats.
class InventoryModel : public CheckedQueryModel
{
    Q_OBJECT

public:
    explicit InventoryModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QLocale* locale;
    int decimals;
};
