#pragma once

#include <QSqlRelationalTableModel>
#include <QVariantList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

// A relational table model whose filter may hold "?" placeholders: select()
// prepares the model's own statement, binds the values and runs it, and reads
// every row.
class BoundRelationalModel : public QSqlRelationalTableModel
{
    Q_OBJECT

public:
    BoundRelationalModel(QObject* parent, QSqlDatabase db);

    // The filter with its bound values, in placeholder order.
    void setBoundFilter(const QString& filter, const QVariantList& values);

    bool select() override;

private:
    QVariantList filterValues;
};
