/*
 * Puts three named entries into the dialog registry, each a lambda that reads its input from one
 * QVariant. The factory entry fills a dialog it is handed and returns it unexecuted, so its result
 * travels back as a property on that dialog. The two runner entries ignore the parent, work over
 * the main window of CAppContext and return an int when they are done.
 */
#include "ReportsEntries.h"

#include "DialogRegistry.h"
#include "CAppContext.h"
#include "MainWindow.h"
#include "ReportGenerator.h"
#include "ReportViewer.h"
#include "SalesManagement.h"
#include "ui_ReportViewer.h"

#include <QDialog>
#include <QLayout>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

void registerReportsEntries()
{
    DialogRegistry::instance().registerFactory(
        QStringLiteral("sale_picker"), [](QWidget* parent, const QVariant& argument) -> QDialog* {
            auto* host = qobject_cast<QDialog*>(parent);
            // A null parent or one that is not a QDialog ends here, before a page is created.
            if (!host) {
                return nullptr;
            }
            auto* page = new SalesManagement(host, true, true, argument.toInt());
            if (host->layout()) {
                host->layout()->addWidget(page);
            }
            // The guarded pointer turns null if the page is destroyed before the host finishes;
            // the selection is then an empty string.
            QPointer<SalesManagement> picker(page);
            // With the host as context object the connection ends with it, so the captured raw
            // pointer is valid whenever the lambda runs.
            QObject::connect(host, &QDialog::finished, host, [host, picker]() {
                host->setProperty("selection", picker ? picker->selectedSaleId() : QString());
            });
            return host;
        });

    // The stock-level check of a purchase order: the low-stock list in the viewer.
    DialogRegistry::instance().registerRunner(
        QStringLiteral("stock_level_report"), [](QWidget*, const QVariant& argument) -> int {
            // Keys missing from the map give empty text or false, and a missing orderId becomes
            // "-1".
            const QVariantMap report = argument.toMap();
            ReportViewer viewer(CAppContext::instance()->mainWindow);
            viewer.reportTitle = report.value(QStringLiteral("title")).toString();
            viewer.ui->labelHeading->setText(viewer.reportTitle);
            viewer.reportSql = report.value(QStringLiteral("sql")).toString();
            viewer.financialReport = report.value(QStringLiteral("financialReport")).toBool();
            viewer.setPurchaseOrderId(report.value(QStringLiteral("orderId"), QStringLiteral("-1")).toString());
            viewer.setModal(true);
            viewer.loadReport(false, false);
            if (report.value(QStringLiteral("hideAddToPurchaseOrder")).toBool()) {
                viewer.ui->pushAddToPurchaseOrder->hide();
            }
            return viewer.exec();
        });

    // The home dashboard's sales links: the named operation of a generator over the main window.
    DialogRegistry::instance().registerRunner(
        QStringLiteral("financial_report"), [](QWidget*, const QVariant& argument) -> int {
            ReportGenerator generator(CAppContext::instance()->mainWindow);
            return generator.runOperation(argument.toString()) ? 1 : 0;
        });
}
