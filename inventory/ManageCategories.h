#pragma once

#include "CorvaloDialog.h"

#include <QString>
#include <QVariant>
#include <QWidget>

class QSqlTableModel;
class SortingProxyModel;
class StatusLine;

namespace Ui {
class ManageCategories;
}

// Edits one of the seven name-only lookup lists (categories, sub-categories,
// expense categories, the three attribute lists, storage locations), chosen
// by `kind` (1 to 7) for the dialog's life.
class ManageCategories : public CorvaloDialog
{
    Q_OBJECT

public:
    ManageCategories(QWidget* parent, int kind);
    ~ManageCategories() override;

    // The one way in: the gate of module 7 on the main window, then the
    // dialog modal over the main window. True when it ran.
    static bool runGated(int kind);

    void showStatus(const QString& text, int kind);

    Ui::ManageCategories* ui;

public slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonAdd_clicked();
    void OnCategorySelected();
    void OnPushButtonDeleteClicked();
    void OnPushButtonUpdateClicked();
    bool IsEmptyText();
    bool IsSameText();
    bool IsSystemCategory();
    void on_comboCategoriesType_currentIndexChanged(int index);
    void on_pushExport_clicked();
    void on_pushPrint_clicked();
    void on_pushSaveAsPDF_clicked();

private:
    // The ID of the current row, invalid without one.
    QVariant currentId() const;
    // Reads the list again, clears the name field and shows the table.
    void reload();
    void print(bool toPdf);

    QString tableName;
    QString referencingTable;
    QString referencingColumn;
    bool systemRowProtected = true;
    // Which failure IsSameText reports when its count cannot be read.
    QString sameTextFailure;
    QSqlTableModel* model = nullptr;
    SortingProxyModel* proxy = nullptr;
    StatusLine* status = nullptr;
};
