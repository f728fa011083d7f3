/*
 * Makes the customer picker available by name, so that callers need only DialogRegistry and a
 * property, not the ManageCustomers class. The factory builds a new dialog for each request and
 * ignores its second argument.
 */
#include "CustomerPicker.h"

#include "DialogRegistry.h"
#include "ManageCustomers.h"

#include <QDialog>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

void registerCustomerPicker()
{
    DialogRegistry::instance().registerFactory(
        QStringLiteral("customer_picker"), [](QWidget* parent, const QVariant&) -> QDialog* {
            auto* picker = new ManageCustomers(parent, true);
            // The selection is stored when finished is emitted, which happens before exec()
            // returns, so a caller can read it right afterwards. The picker is also the context
            // object, so the connection ends with it.
            QObject::connect(picker, &QDialog::finished, picker, [picker]() {
                QString id;
                QString name;
                QString address;
                QString email;
                QString contact;
                float discount = 0.0f;
                picker->selectedCustomer(&id, &name, &address, &email, &contact, &discount);
                if (id.isEmpty()) {
                    // The empty value clears a choice left by an earlier run of the same dialog.
                    picker->setProperty("selection", QVariant());
                    return;
                }
                QVariantMap selection;
                selection.insert(QStringLiteral("id"), id);
                selection.insert(QStringLiteral("name"), name);
                selection.insert(QStringLiteral("address"), address);
                selection.insert(QStringLiteral("email"), email);
                selection.insert(QStringLiteral("contact"), contact);
                selection.insert(QStringLiteral("discount"), static_cast<double>(discount));
                picker->setProperty("selection", selection);
            });
            return picker;
        });
}
