#pragma once

#include <QString>

class QComboBox;
class QObject;
class QSqlQueryModel;

// The sales screen's product-name search: the query over the stock rows (a
// name with attributes, code and quantity per row) and the search box's
// list, always read to its end (on SQLite a partly read list would keep a
// read open and every later stock change in the write-ahead log).
class ProductSearch
{
public:
    static QString query(bool network, bool subItemsMode, bool showOutOfStockItems);
    // Gives `combo` its list and completer; the models belong to `owner`.
    static void attach(QComboBox* combo, const QString& query, QObject* owner, bool matchContains);
    // Reads the list again, keeping the typed text.
    static void refresh(QComboBox* combo, const QString& query, QObject* owner);

private:
    static QSqlQueryModel* read(const QString& query, QObject* owner);
};
