#pragma once

#include <QSqlQueryModel>
#include <QModelIndex>
#include <QObject>
#include <QVariant>

class QLocale;

// The stock picker's rows: prices and quantities in the application locale.
class ProductSelectorModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    explicit ProductSelectorModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QLocale* locale;
    int decimals;
};
