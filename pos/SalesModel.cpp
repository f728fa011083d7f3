/*
 * Feeds the cart table: raw query values pass through, except that money columns are turned into
 * locale text when they are displayed. The decimals and the locale are read once, in the
 * constructor, so a later change of the setting does not reach an existing model. setUpView
 * addresses columns by fixed position, as does isMoneyColumn, so both depend on the column order
 * of the query and must change with it.
 */
#include "SalesModel.h"

#include "CAppContext.h"
#include "ConfigSettings.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLocale>
#include <QSettings>
#include <QTableView>
#include <QAbstractItemView>
#include <QVariant>

namespace {

bool isMoneyColumn(int column)
{
    // SALE_PRICE, DISCOUNT, SUB_TOTAL, SUB_TAX
    return column == 6 || column == 8 || column == 9 || column == 11;
}

}

SalesModel::SalesModel(QObject* parent)
    : CheckedQueryModel(parent)
{
    CAppContext* context = CAppContext::instance();
    decimalPlaces = context->settings->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();
    locale = context->locale;
}

QVariant SalesModel::data(const QModelIndex& index, int role) const
{
    // Only the display role is formatted. QSqlQueryModel::record(row) reads through the edit role,
    // so code that calculates from records gets the stored numbers, not rounded text. A null
    // amount is displayed as zero.
    if (role == Qt::DisplayRole && isMoneyColumn(index.column())) {
        const QVariant value = QSqlQueryModel::data(index, role);
        return locale->toString(value.toDouble(), 'f', decimalPlaces);
    }
    return QSqlQueryModel::data(index, role);
}

void SalesModel::setUpView(QTableView* view, const QString& salesTaxName, bool taxEnabled, bool subItemsMode)
{
    view->setModel(this);
    view->setAlternatingRowColors(true);
    view->resizeColumnsToContents();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);

    ConfigSettings* captions = ConfigSettings::instance();
    // The query must have run before captions are set: QSqlQueryModel refuses header data for a
    // column it does not have. A caption stored under the edit role also serves the display role.
    auto header = [this](int column, const QString& text) { setHeaderData(column, Qt::Horizontal, text, Qt::EditRole); };
    auto tr = [](const char* text) { return QCoreApplication::translate("CPOS", text); };
    view->hideColumn(0);
    view->hideColumn(1);
    header(2, tr("Index"));
    header(3, tr("Product"));
    header(4, tr("Qty"));
    view->hideColumn(5);
    header(6, tr("Unit Price"));
    header(7, tr("Sub Qty"));
    header(8, tr("Discount"));
    header(9, tr("Line Total"));
    view->hideColumn(10);
    header(11, tr("Line %1").arg(salesTaxName));
    if (!taxEnabled) {
        view->hideColumn(11);
    }
    for (int column = 12; column <= 19; ++column) {
        view->hideColumn(column);
    }
    header(20, captions->subCategoryCaption());
    header(21, captions->attribute1Caption());
    header(22, captions->attribute2Caption());
    header(23, captions->attribute3Caption());
    header(24, tr("Batch Number"));
    header(25, tr("Product"));
    for (int column = 20; column <= 25; ++column) {
        view->hideColumn(column);
    }
    if (subItemsMode) {
        // moveSection takes visual positions, so column 7 is first translated to where it stands
        // now. Target 6 puts Sub Qty just before Unit Price; on a second call it is already there
        // and nothing moves.
        view->horizontalHeader()->moveSection(view->horizontalHeader()->visualIndex(7), 6);
    } else {
        view->hideColumn(7);
    }
    view->resizeColumnsToContents();
}
