#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QScrollArea>
#include <QString>
#include <QWidget>

class QSqlTableModel;
class QTableView;
class SalesDetailsSqlTableModel;
class SalesSqlTableModel;
class SortingProxyModel;
struct SalesSearchTerms;

namespace Ui {
class SalesManagement;
}

// The sales list: every receipt and invoice of the sales database with the
// lines of the clicked sale on a second tab; search, delete, reopen on the
// sales screen, print, export. In a host dialog (dialogMode) with selectMode
// it is the sales screen's sale picker: the host reads selectedSaleId()
// once it has closed.
class SalesManagement : public QScrollArea
{
    Q_OBJECT

public:
    SalesManagement(QWidget* parent, bool dialogMode, bool selectMode, int saleTypeFilter);
    ~SalesManagement() override;

    QString selectedSaleId() const;

    Ui::SalesManagement* ui;

public slots:
    void on_buttonSearch_clicked();
    void on_editSalesID_returnPressed();
    void on_lineEditCustomerName_returnPressed();
    void on_line_reference_number_returnPressed();
    void on_line_notes_returnPressed();
    void on_buttonShowAll_clicked();
    void OnItemSelected(QModelIndex index);
    void OnRowDoubleClicked(QModelIndex index);
    void on_buttonDelete_clicked();
    void on_buttonEdit_clicked();
    void on_pushSelect_clicked();
    void on_pushClose_clicked();
    void on_pushExport_clicked();
    void on_pushPrint_clicked();
    void on_pushSaveAsPDF_clicked();
    void on_push_sales_report_clicked();
    void on_comboFilter_currentIndexChanged(int index);
    void on_comboInvoiceStatus_currentIndexChanged(int index);
    void on_comboInvoiceStatus_currentTextChanged(QString text);
    void on_checkBoxEnableDate_toggled(bool checked);
    void on_checkDueDate_toggled(bool checked);
    void on_checkEnableSorting_toggled(bool checked);
    void on_group_search_toggled(bool checked);
    void ShowContextMenuOnSalesTable(QPoint pos);
    void ShowContextMenuOnSalesDetailsTable(QPoint pos);

private:
    void setUpSalesTable();
    void setUpDetailsTable();
    void setUpSorting();
    SalesSearchTerms searchTerms() const;
    // The sales row behind a view index; -1 when there is none.
    int sourceRow(const QModelIndex& viewIndex) const;
    // Lines of the sale `saleId` in the items table.
    void showLinesOf(qlonglong saleId);
    // select() with its failure written to the debug output; false on failure.
    bool selectModel(QSqlTableModel* model);
    // The warning of a list that could not be read.
    void warnReadFailed();
    void loadColumnConfig(const QString& name);
    void saveColumnConfig(const QString& name);
    void applyColumnVisibility();
    void printTable(bool toPdf);

    QString chosenSaleId;
    bool dialogMode = false;
    int saleTypeFilter = 0;
    bool isInvoice = false;
    bool salesColumnsChanged = false;
    bool detailsColumnsChanged = false;

    SalesSqlTableModel* salesModel = nullptr;
    SortingProxyModel* salesProxy = nullptr;
    SalesDetailsSqlTableModel* detailsModel = nullptr;
    SortingProxyModel* detailsProxy = nullptr;
    // While the page is being built, read failures are gathered into one warning.
    bool building = false;
    bool readFailed = false;
};
