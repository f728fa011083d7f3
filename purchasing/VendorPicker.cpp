/*
 * Lets other code open the vendor list by name through DialogRegistry and read the choice from a
 * property, without including ManageVendors.
 */
#include "VendorPicker.h"

#include "DialogRegistry.h"
#include "ManageVendors.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

void registerVendorPicker()
{
    DialogRegistry::instance().registerFactory(
        QStringLiteral("vendor_picker"), [](QWidget* parent, const QVariant&) -> QDialog* {
            auto* picker = new ManageVendors(parent);
            // QDialog emits finished on accept and reject alike, so the property is set in both
            // cases.
            QObject::connect(picker, &QDialog::finished, picker, [picker]() {
                picker->setProperty("selection", QStringList{picker->selectedVendorId, picker->selectedVendorName});
            });
            return picker;
        });
}
