#pragma once

#include <QModelIndex>
#include <QObject>
#include <QScrollArea>
#include <QWidget>

class MySqlTableModel;
class SortingProxyModel;

namespace Ui {
class ExpenseManagement;
}

// The expenses page: lists the expenses with their category names, filters
// them by category, description and day, adds, edits and deletes them, and
// exports, prints or saves the list as PDF.
class ExpenseManagement : public QScrollArea
{
    Q_OBJECT

public:
    explicit ExpenseManagement(QWidget* parent);
    ~ExpenseManagement() override;

    Ui::ExpenseManagement* ui;

public slots:
    void OnExpenseSeleted();
    void on_buttonSearch_clicked();
    void on_buttonAddNew_clicked();
    void on_buttonEdit_clicked();
    void on_buttonDelete_clicked();
    void on_buttonShowAll_clicked();
    void OnRowDoubleClicked(QModelIndex index);
    void on_checkBoxExpenseDate_toggled(bool checked);
    void on_pushExport_clicked();
    void on_pushSaveAsPDF_clicked();
    void on_pushPrint_clicked();
    void on_checkEnableSorting_toggled(bool checked);
    void on_group_search_toggled(bool arg1);
    void on_lineEditCategory_returnPressed();
    void on_editDescription_returnPressed();

private:
    // Selects the model again (the conditions stay), shows the table and fits its columns.
    void reload();
    void print(bool toPdf);

    MySqlTableModel* model;
    SortingProxyModel* proxy;
};
