#pragma once

#include "CorvaloDialog.h"

#include <QMap>
#include <QSqlRecord>
#include <QString>
#include <QWidget>

class QComboBox;
class StatusLine;
struct ProductValues;

namespace Ui {
class AddEditProductDialog;
}

// "Edit Product": adds, edits and duplicates a product (`tbl_3`). A new
// product gets its first stock row in the same step; prices and quantities
// live in the stock rows. Reading and writing the rows is ProductStore's work.
class AddEditProductDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit AddEditProductDialog(QWidget* parent);
    ~AddEditProductDialog() override;

    // Loads one product: ID, category name, code, name, items per unit,
    // description, picture, tax rate, unit, sub-unit, print flag, service
    // flag, the names of attributes 1 to 3 and of the sub-category.
    void setProductRecord(const QSqlRecord& product);

    // The stock code of the first stock row made by the last add.
    QString firstStockCode;
    // The code of the product in the form.
    QString productCode;

public slots:
    void on_buttonAdd_clicked();
    void on_pushUpdate_clicked();
    void on_pushDuplicate_clicked();
    void on_pushNewProduct_clicked();
    void on_pushRemoveImage_clicked();
    void on_buttonClose_clicked();
    void on_checkAutoGenerate_toggled(bool checked);
    void on_checkBoxCustomRate_toggled(bool checked);
    void on_checkServiceItem_toggled(bool checked);
    void on_checkBoxPrint_toggled(bool checked);
    void on_pushWhatIsThis_clicked();
    void on_buttonSelectImage_clicked();
    void on_pushCategories_clicked();
    void on_push_manage_attrib_1_clicked();
    void on_push_manage_attrib_2_clicked();
    void on_push_manage_attrib_3_clicked();
    void on_push_manage_sub_cat_clicked();
    void on_pushButton_5_clicked();
    void on_pushAddInventory_clicked();

    bool ValidateProductCode();
    void SetStateAfterAddProduct();
    void SetStateOnNewProduct();
    void UpdateLayout();
    void UpdateLayout(bool);

private:
    // The scanner's Ctrl+B: focus and select the code when it may be typed.
    // Connected to its shortcut (not by name).
    void on_Prefix();
    void setScannerPrefix(const QString& prefix);
    void applyBusinessTypeLabels();
    void loadLookupCombos();
    void setupLookupCombo(QComboBox* combo, const QString& table);
    // Runs the lookup-list dialog of `kind` and chooses the combo's text again.
    void editLookupList(int kind, QComboBox* combo);
    // The ID of the combo's text in its list (ignoring case); 1 when not there.
    qlonglong lookupRecordId(QComboBox* combo) const;
    // -1 when the text is in no entry of the list.
    qlonglong findRecordId(QComboBox* combo) const;
    void selectEntry(QComboBox* combo, const QString& name);
    void buildTaxRates();
    // The rate of the form; false (with the status shown) when a custom rate is refused.
    bool readTaxRate(double* rate);
    // The whole form as a row; false (with the status shown) when a field is refused.
    bool readForm(bool adding, ProductValues* values);
    void showPicture(const QString& path);
    void showPlaceholder();
    void clearForm();
    void showStatus(const QString& text, int kind);
    void showPrintUnitHelp();
    bool loadProduct(qlonglong id);
    void setAddStockEnabled(bool enabled);

    Ui::AddEditProductDialog* ui;
    StatusLine* status = nullptr;
    QString imagesFolder;
    QString imagePath;
    QMap<QString, double> taxRates;
    QString taxDecimalPlaces;
    QSqlRecord productRecord;
    bool productLoaded = false;
    bool duplicating = false;
};
