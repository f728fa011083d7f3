#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <QList>
#include <QString>

class ReportEngine;

// Stands in for the screen that owns a print: answers the engine's questions
// and records them ("name@record" per question, in order).
class ReportOwner : public QObject
{
    Q_OBJECT

public:
    explicit ReportOwner(ReportEngine* engine);

    // Answer for a parameter of a record; an invalid value leaves it unanswered.
    std::function<QVariant(const QString& name, int recNo, int reportPage)> answer;
    // Images by name; a name not listed is not answered (the engine's blank image stays).
    QHash<QString, QImage> images;

    QStringList asked;
    QStringList askedImages;
    int timesAsked(const QString& name) const;

public slots:
    void setValue(int& recNo, QString& paramName, QVariant& paramValue, int reportPage);
    void setValueImage(int& recNo, QString& paramName, QImage& paramValue, int reportPage);
};

// Renders `resource` with one record count per report into `fileName` in the
// data folder; returns the PDF's path (empty when the engine refused).
QString renderTemplate(ReportEngine* engine, const QString& resource, const QList<int>& counts,
                       const QString& fileName);
