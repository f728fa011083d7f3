#pragma once

class QWidget;

namespace Ui {
class AddEditPurchaseOrder;
}

// The purchase order's stored texts: the limits of their boxes and the check
// before a save.
namespace PurchaseOrderTexts {

void bind(Ui::AddEditPurchaseOrder& form);

// Whether every text fits its column; otherwise a warning over `parent`
// names the first that does not.
bool fit(QWidget* parent, Ui::AddEditPurchaseOrder& form);

}
