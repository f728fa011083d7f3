#pragma once

#include <QString>

class AddEditPurchaseOrder;
class QImage;
class QVariant;
class ReportEngine;

// The printed purchase order: the choice of template, the order dialog's
// answers to the report engine, and the outputs (report printer, preview,
// PDF, and a PDF handed to the mail client). The document shows the dialog
// as it is at that moment; nothing is saved.
class PurchaseOrderDocument
{
public:
    // ":/xml/reports/purchase_order.xml" while tax is enabled and the order's
    // lines carry it (tax choice at index 1), else the template without tax.
    static QString templatePath(bool taxEnabled, int taxChoice);

    // The report printer (or its PDF file), or a modal preview.
    static bool print(AddEditPurchaseOrder& dialog, bool preview);
    // `fileName` in the data folder ("pdf_print.pdf" when empty).
    static bool printToPdf(AddEditPurchaseOrder& dialog, const QString& fileName, bool openAfterPrinting);
    // "POrder_<number>_<seconds>.pdf" attached to an unsent message to the
    // vendor; a failure is said on the dialog's status line.
    static void email(AddEditPurchaseOrder& dialog);

    // The text for `name` (of line `recNo` for the line fields); other names
    // leave `value` untouched.
    static void answer(const AddEditPurchaseOrder& dialog, int recNo, const QString& name, QVariant& value);
    // The logo for "image": a null image (nothing drawn) when it is not printed.
    static void answerImage(const AddEditPurchaseOrder& dialog, const QString& name, QImage& value);

private:
    // Row count, template and the dialog's answers for one run.
    static void prepare(ReportEngine& engine, AddEditPurchaseOrder& dialog);
};
