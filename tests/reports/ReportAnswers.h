#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

class ModalAnswerer;
class ReportViewer;

// What a report viewer showed when it ran.
struct ShownReport
{
    bool seen = false;
    QString title;
    // "yyyy-MM-dd hh:mm:ss to yyyy-MM-dd hh:mm:ss" of the viewer's period.
    QString period;
    QMap<QString, QString> labels;
    QList<QStringList> rows;
    bool summaryVisible = false;
    bool periodLabelsVisible = false;
    int reportType = -1;
};

// Answers for the report generator's and the chooser's modal windows.
namespace ReportAnswers {

// Fills the date-range dialog with the period and closes it with OK, or
// with the window's close (cancel) when `accept` is false.
void answerPeriod(ModalAnswerer& answerer, const QDate& from, const QTime& fromTime, const QDate& to,
                  const QTime& toTime, bool accept = true);
// Types the value into the value dialog and presses OK, or cancels it.
void answerValue(ModalAnswerer& answerer, const QString& value, bool accept = true);
// Records the next viewer, runs `inspect` on it, saves a grab as
// `<screenshot>.png` when a name is given, and closes it.
void captureViewer(ModalAnswerer& answerer, ShownReport* shown, const QString& screenshot = QString(),
                   std::function<void(ReportViewer*)> inspect = {});
// The summary's and period's labels that a capture records.
QStringList summaryLabels();

}
