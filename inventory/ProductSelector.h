#pragma once

#include "CorvaloDialog.h"

#include <QModelIndex>
#include <QString>
#include <QWidget>

class ProductSelectorModel;
class StatusLine;

namespace Ui {
class ProductSelector;
}

// The sales screen's light stock picker: sellable stock rows narrowed by
// one filter over the product text; returns the chosen stock code.
class ProductSelector : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit ProductSelector(QWidget* parent);
    ~ProductSelector() override;

    QString selectedStockCode() const;

    Ui::ProductSelector* ui;

public slots:
    void on_line_filter_textChanged(QString arg1);
    void on_push_select_clicked();
    void on_push_close_clicked();
    void OnRowDoubleClicked(QModelIndex index);
    void on_check_out_of_stock_items_toggled(bool checked);
    void on_line_filter_textEdited(QString arg1);
    void on_line_filter_cursorPositionChanged(int arg1, int arg2);

private:
    void buildQuery();
    QString productText() const;
    void chooseRow(const QModelIndex& index);

    QString selectedCode;
    QString currentQuery;
    ProductSelectorModel* model = nullptr;
    bool startWithSearchTerm = true;
    int databaseType = 1;
    StatusLine* status = nullptr;
};
