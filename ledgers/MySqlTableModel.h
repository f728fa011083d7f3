#pragma once

#include "CheckedQueryModel.h"

#include <QDate>
#include <QModelIndex>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <QVariant>

class QLocale;

// The expenses list: ID, category name, date, amount, description of every
// expense whose category exists, narrowed by the conditions last set. Dates
// show in the display format and amounts with "decimal_places" decimals;
// the edit role gives amounts as numbers for sorting.
class MySqlTableModel : public CheckedQueryModel
{
    Q_OBJECT

public:
    MySqlTableModel(QObject* parent, QSqlDatabase db);

    // Conditions of the next selects: description and category name contain
    // their texts (empty: no condition), the date matches one day (invalid:
    // no condition).
    void setConditions(const QString& description, const QString& category, const QDate& day);
    // Runs the list's statement again with the conditions in force.
    bool select();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QSqlDatabase db;
    const QLocale& locale;
    int decimals;
    QString description;
    QString category;
    QDate day;
};
