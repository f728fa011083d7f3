/*
 * Ties five text boxes of the purchase order form to their columns in tbl_14 and checks the same
 * five before a save, so a box added to one function belongs in the other too.
 */
#include "PurchaseOrderTexts.h"

#include "AddEditPurchaseOrder.h"
#include "ColumnLengths.h"
#include "TextLengthLimit.h"

#include "ui_AddEditPurchaseOrder.h"

namespace PurchaseOrderTexts {

void bind(Ui::AddEditPurchaseOrder& form)
{
    ColumnLengths::bind(form.textEditNotes, "tbl_14", "NOTES");
    ColumnLengths::bind(form.lineEditShippingName, "tbl_14", "SHIPPING_NAME");
    ColumnLengths::bind(form.textEditShippingAddress, "tbl_14", "SHIPPING_ADDRESS");
    ColumnLengths::bind(form.lineEditShippingContact, "tbl_14", "SHIPPING_CONTACT");
    ColumnLengths::bind(form.lineEditShipVia, "tbl_14", "SHIP_VIA");
}

bool fit(QWidget* parent, Ui::AddEditPurchaseOrder& form)
{
    // The list's order decides which text is reported when several are too long, and the labels
    // use the dialog's translation context.
    return TextLengthLimit::fits(parent, {{form.textEditNotes, AddEditPurchaseOrder::tr("Notes")},
                                          {form.lineEditShippingName, AddEditPurchaseOrder::tr("Shipping Name")},
                                          {form.textEditShippingAddress, AddEditPurchaseOrder::tr("Shipping Address")},
                                          {form.lineEditShippingContact, AddEditPurchaseOrder::tr("Shipping Contact")},
                                          {form.lineEditShipVia, AddEditPurchaseOrder::tr("Ship Via")}});
}

}
