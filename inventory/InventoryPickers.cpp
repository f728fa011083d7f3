/*
 * Fills the dialog registry with two factories, each returning a dialog that writes its result
 * into its own "selection" property on finishing. The caller runs the dialog and then reads that
 * property.
 */
#include "InventoryPickers.h"

#include "DialogRegistry.h"
#include "InventoryManagement.h"
#include "ProductSelector.h"

#include <QDialog>
#include <QLayout>
#include <QPointer>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>

void registerInventoryPickers()
{
    DialogRegistry& registry = DialogRegistry::instance();
    registry.registerFactory(QStringLiteral("inventory_lookup"), [](QWidget* parent, const QVariant&) -> QDialog* {
        auto* host = qobject_cast<QDialog*>(parent);
        // The screen is a scroll area, not a dialog, so without a host dialog there is nothing to
        // return.
        if (!host) {
            return nullptr;
        }
        auto* screen = new InventoryManagement(host, true);
        if (host->layout()) {
            host->layout()->addWidget(screen);
        }
        // The host owns the screen, which may be destroyed first; the selection is then an empty
        // string.
        QPointer<InventoryManagement> picker(screen);
        QObject::connect(host, &QDialog::finished, host, [host, picker]() {
            host->setProperty("selection", picker ? picker->selectedStockCode() : QString());
        });
        return host;
    });
    registry.registerFactory(QStringLiteral("product_selector"), [](QWidget* parent, const QVariant&) -> QDialog* {
        auto* selector = new ProductSelector(parent);
        QObject::connect(selector, &QDialog::finished, selector,
                         [selector]() { selector->setProperty("selection", selector->selectedStockCode()); });
        return selector;
    });
}
