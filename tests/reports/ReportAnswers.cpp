/*
 * Registers callbacks with a ModalAnswerer that drive modal windows: two fill in the parameter
 * dialog and accept or reject it, the third copies what a report viewer shows into a ShownReport.
 * Each callback checks the widget's type first and closes a window of another kind, so a wrong
 * window can't keep the test waiting for input. The arguments are captured by value, but `shown`
 * is a bare pointer and must outlive the callback.
 */
#include "ReportAnswers.h"

#include "Artifacts.h"
#include "ModalAnswerer.h"
#include "ReportFixture.h"
#include "ReportParameterDialog.h"
#include "ReportType.h"
#include "ReportViewer.h"
#include "ui_ReportViewer.h"

#include <QDateEdit>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QWidget>

namespace ReportAnswers {

void answerPeriod(ModalAnswerer& answerer, const QDate& from, const QTime& fromTime, const QDate& to,
                  const QTime& toTime, bool accept)
{
    answerer.answerWith([=](QWidget* widget) {
        auto* dialog = qobject_cast<ReportParameterDialog*>(widget);
        if (!dialog) {
            widget->close();
            return;
        }
        dialog->ui->dateEditStart->setDate(from);
        dialog->ui->timeEditStart->setTime(fromTime);
        dialog->ui->dateEditEnd->setDate(to);
        dialog->ui->timeEditEnd->setTime(toTime);
        if (accept) {
            // The click runs the button's own handler, as a user's would. The period is confirmed
            // with pushButton_2, the single value with pushButton.
            dialog->ui->pushButton_2->click();
        } else {
            dialog->reject();
        }
    });
}

void answerValue(ModalAnswerer& answerer, const QString& value, bool accept)
{
    answerer.answerWith([=](QWidget* widget) {
        auto* dialog = qobject_cast<ReportParameterDialog*>(widget);
        if (!dialog) {
            widget->close();
            return;
        }
        dialog->ui->lineEditValue->setText(value);
        if (accept) {
            dialog->ui->pushButton->click();
        } else {
            dialog->reject();
        }
    });
}

// These are widget object names and must match the form letter for letter, odd spellings included;
// a name that doesn't match is recorded as "<no name>".
QStringList summaryLabels()
{
    return {"labelTotalSales",    "labelDiscount",      "labelPurchaseCost",          "labelEditSalesTax",
            "labelItemsSold",     "labelTotalReturns",  "labelPurchaseCost_return",   "labelDiscount_return",
            "labelItemsReturned", "labelNetSales",      "label_total_recieved_amount", "labelEditAdjustments",
            "labelStarDate",      "labelEndDate"};
}

void captureViewer(ModalAnswerer& answerer, ShownReport* shown, const QString& screenshot,
                   std::function<void(ReportViewer*)> inspect)
{
    answerer.answerWith([=](QWidget* widget) {
        auto* viewer = qobject_cast<ReportViewer*>(widget);
        if (!viewer) {
            widget->close();
            return;
        }
        shown->seen = true;
        shown->title = viewer->ui->labelHeading->text();
        const QString stamp = QStringLiteral("yyyy-MM-dd");
        shown->period = viewer->startDate.toString(stamp) + QLatin1Char(' ') + viewer->startTime.toString("hh:mm:ss")
                        + QStringLiteral(" to ") + viewer->endDate.toString(stamp) + QLatin1Char(' ')
                        + viewer->endTime.toString("hh:mm:ss");
        for (const QString& name : summaryLabels()) {
            shown->labels.insert(name, ReportFixture::labelText(viewer, name));
        }
        // These two are line edits, which labelText() can't find because it looks for a QLabel.
        shown->labels.insert("lineTotalExpensesSummary",
                             viewer->findChild<QLineEdit*>("lineTotalExpensesSummary")->text());
        shown->labels.insert("lineStockCount", viewer->findChild<QLineEdit*>("lineStockCount")->text());
        shown->rows = ReportFixture::rows(viewer->ui->tableViewItems);
        // isVisible() also depends on the parents being shown, so it has to be read before the
        // viewer closes.
        shown->summaryVisible = viewer->ui->group_summary->isVisible();
        shown->periodLabelsVisible = viewer->ui->labelStarDate->isVisible() && viewer->ui->labelEndDate->isVisible();
        shown->reportType = reportType;
        // Runs after the recording and before the grab, so a change made by `inspect` appears in
        // the screenshot but not in `shown`.
        if (inspect) {
            inspect(viewer);
        }
        if (!screenshot.isEmpty()) {
            if (!QTest::qWaitForWindowExposed(viewer)) {
                qWarning() << "viewer not exposed for" << screenshot;
            }
            Artifacts::saveScreenshot(viewer, screenshot);
        }
        viewer->close();
    });
}

}
