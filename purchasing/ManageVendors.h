#pragma once

#include "CorvaloDialog.h"

#include <QObject>
#include <QString>
#include <QWidget>

class Progress;
class QSqlQueryModel;
class QSqlRecord;
class SortingProxyModel;

namespace Ui {
class ManageVendors;
}

// The vendors dialog: lists, filters, adds, updates, deletes, exports,
// prints and imports vendors. It is also the vendor picker: the row last
// made current is handed back in selectedVendorId and selectedVendorName.
// Adding, editing, deleting and importing need module 10, in the picker too.
class ManageVendors : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit ManageVendors(QWidget* parent);
    ~ManageVendors() override;

    QString selectedVendorId;
    QString selectedVendorName;

public slots:
    void on_pushButtonAdd_clicked();
    void OnPushButtonUpdateClicked();
    void OnPushButtonDeleteClicked();
    void OnVendorSelected();
    void on_pushSelect_clicked();
    bool IsEmptyText();
    void on_lineEditFilter_textChanged(const QString& text);
    void on_pushFilter_clicked();
    void on_checkEnableSorting_toggled(bool checked);
    void on_pushExport_clicked();
    void on_pushPrint_clicked();
    void on_pushSaveAsPDF_clicked();
    void on_pushImport_clicked();
    void ImportVendorData();
    void on_pushButtonClose_clicked();

private:
    void reload();
    void clearFields();
    bool currentRecord(QSqlRecord* record) const;
    void print(bool toPdf);

    Ui::ManageVendors* ui;
    QSqlQueryModel* model;
    SortingProxyModel* proxy;
    bool mayEdit;
    QString importPath;
    Progress* progress = nullptr;
};
