/*
 * Wires a report engine's value and image signals to slots that log each question and write the
 * reply through the reference arguments, so the engine reads it back once the emit returns. A
 * separate function loads a template and prints it.
 */
#include "ReportOwner.h"

#include "PrintOutput.h"
#include "ReportEngine.h"
#include <QLatin1Char>
#include <QVariant>

ReportOwner::ReportOwner(ReportEngine* engine)
{
    connect(engine, &ReportEngine::setValue, this, &ReportOwner::setValue);
    connect(engine, &ReportEngine::setValueImage, this, &ReportOwner::setValueImage);
}

int ReportOwner::timesAsked(const QString& name) const
{
    int n = 0;
    for (const QString& entry : asked) {
        // Compares only what stands before the first '@', so "total@1" and "total@2" both count
        // for "total".
        if (entry.section(QLatin1Char('@'), 0, 0) == name) {
            ++n;
        }
    }
    return n;
}

void ReportOwner::setValue(int& recNo, QString& paramName, QVariant& paramValue, int reportPage)
{
    asked << paramName + QLatin1Char('@') + QString::number(recNo);
    if (answer) {
        const QVariant value = answer(paramName, recNo, reportPage);
        if (value.isValid()) {
            paramValue = value;
        }
    }
}

void ReportOwner::setValueImage(int& recNo, QString& paramName, QImage& paramValue, int)
{
    askedImages << paramName + QLatin1Char('@') + QString::number(recNo);
    if (images.contains(paramName)) {
        paramValue = images.value(paramName);
    }
}

QString renderTemplate(ReportEngine* engine, const QString& resource, const QList<int>& counts,
                       const QString& fileName)
{
    engine->reportRowCounts = counts;
    // A template that fails to open short-circuits the condition, so nothing is printed.
    if (!engine->openTemplate(resource) || !engine->printToPdf(fileName, false, false)) {
        return QString();
    }
    return PrintOutput::dataFilePath(fileName);
}
