#include "ReportsEntries.h"

#include "DialogRegistry.h"
#include "SalesManagement.h"

#include <QDialog>
#include <QLayout>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

void registerReportsEntries()
{
    DialogRegistry::instance().registerFactory(
        QStringLiteral("sale_picker"), [](QWidget* parent, const QVariant& argument) -> QDialog* {
            auto* host = qobject_cast<QDialog*>(parent);
            if (!host) {
                return nullptr;
            }
            auto* page = new SalesManagement(host, true, true, argument.toInt());
            if (host->layout()) {
                host->layout()->addWidget(page);
            }
            QPointer<SalesManagement> picker(page);
            QObject::connect(host, &QDialog::finished, host, [host, picker]() {
                host->setProperty("selection", picker ? picker->selectedSaleId() : QString());
            });
            return host;
        });
}
