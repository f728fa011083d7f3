/*
 * Builds the SQL for the product search and keeps an editable combo box and its completer on one
 * shared result model. The text from query goes to attach first, and SQL of the same shape goes to
 * refresh later. Column 0 holds the bar code, column 1 the text that is shown and searched.
 */
#include "ProductSearch.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedQueryModel.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QObject>
#include <QVariant>

QString ProductSearch::query(bool network, bool subItemsMode, bool showOutOfStockItems)
{
    QString name;
    if (network) {
        // SQLite joins strings with ||, which MySQL by default reads as a logical OR, hence two
        // branches. Both must give the same text, such as "Shirt Red L Cotton [123] [QTY: 4 + SUB:
        // 2]".
        name = QStringLiteral("CONCAT(p.NAME, ' ', a1.NAME, ' ', a2.NAME, ' ', a3.NAME, ' [', i.BAR_CODE, ']', "
                              "' [QTY: ', i.QUANTITY, ")
               + (subItemsMode ? QStringLiteral("' + SUB: ', i.SUB_ITEMS, ") : QString()) + QStringLiteral("']')");
    } else {
        name = QStringLiteral("p.NAME || ' ' || a1.NAME || ' ' || a2.NAME || ' ' || a3.NAME || ' [' || i.BAR_CODE || "
                              "']' || ' [QTY: ' || i.QUANTITY")
               + (subItemsMode ? QStringLiteral(" || ' + SUB: ' || i.SUB_ITEMS") : QString())
               + QStringLiteral(" || ']'");
    }
    QString sql = QStringLiteral("SELECT i.BAR_CODE, ") + name
                  + QStringLiteral(" FROM tbl_10 i INNER JOIN tbl_3 p ON i.PRODUCT_ID = p.ID "
                                   "INNER JOIN tbl_2_1 a1 ON p.ATTRIB_1_ID = a1.ID "
                                   "INNER JOIN tbl_2_2 a2 ON p.ATTRIB_2_ID = a2.ID "
                                   "INNER JOIN tbl_2_3 a3 ON p.ATTRIB_3_ID = a3.ID");
    // Service items stay listed without stock, and 0 units with 2 sub-items still counts as in
    // stock.
    if (!showOutOfStockItems) {
        sql += QStringLiteral(" WHERE (i.QUANTITY + i.SUB_ITEMS) > 0 OR p.SERVICE_ITEM = 1");
    }
    return sql;
}

QSqlQueryModel* ProductSearch::read(const QString& query, QObject* owner)
{
    auto* model = new CheckedQueryModel(owner);
    model->setQuery(query, *CDBManager::instance()->inventoryDatabase());
    while (model->canFetchMore()) {
        model->fetchMore();
    }
    return model;
}

void ProductSearch::attach(QComboBox* combo, const QString& query, QObject* owner, bool matchContains)
{
    QSqlQueryModel* model = read(query, owner);
    auto* completer = new QCompleter(owner);
    completer->setModel(model);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionColumn(1);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    if (matchContains) {
        completer->setFilterMode(Qt::MatchContains);
    }
    // Comes before setCompleter and lineEdit(), since a combo that is not editable has no line
    // edit.
    combo->setEditable(true);
    combo->setCompleter(completer);
    combo->setModel(model);
    combo->setModelColumn(1);
    combo->setCurrentIndex(-1);
    combo->lineEdit()->setPlaceholderText(
        QCoreApplication::translate("CPOS", "Search product and press Enter to select"));
    combo->lineEdit()->setStyleSheet(searchEditStyleSheet());
    combo->setMinimumHeight(combo->lineEdit()->height() + 15);
}

void ProductSearch::refresh(QComboBox* combo, const QString& query, QObject* owner)
{
    // A combo without an SQL model has not been through attach and is left alone.
    auto* old = qobject_cast<QSqlQueryModel*>(combo->model());
    if (!old) {
        return;
    }
    // Changing the model and index alters the edit text, so it is saved here and put back last.
    const QString text = combo->currentText();
    QSqlQueryModel* model = read(query, owner);
    combo->completer()->setModel(model);
    combo->setModel(model);
    combo->setModelColumn(1);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
    // Deleted after completer and combo have both moved to the new model; otherwise old lists
    // would pile up until the owner goes.
    old->deleteLater();
}
