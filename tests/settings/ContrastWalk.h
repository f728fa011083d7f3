#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>

class QWidget;

// Measures what a shown window draws: every visible text of its widgets
// (labels, buttons, boxes, group titles, tabs, headers and cells of item
// views) against the colour around it, and every unchecked indicator of a
// check box, radio button or checkable item against its surroundings, with
// the contrast ratio as WCAG defines it.
class ContrastWalk
{
public:
    static constexpr double textMinimum = 4.5;
    static constexpr double indicatorMinimum = 3.0;

    // Grabs `window` (a top-level widget) and measures its widgets; the grab
    // is kept in the test's artifacts as <name>.png.
    void measure(QWidget* window, const QString& name);

    // "<name>: <class> <object> '<text>' <ratio>" for each text and indicator under its minimum.
    QStringList findings;
    // Beginnings of "<class> <object> '<text>'" of texts known to be under
    // the minimum still: they are listed in `knownSeen`, not in the findings.
    QStringList known;
    // Without a theme the platform style draws the indicators: their
    // figures are listed in `knownSeen` too.
    bool platformIndicators = false;
    QStringList knownSeen;
    int texts = 0;
    int indicators = 0;

    static double contrast(QRgb a, QRgb b);

private:
    // The most frequent colour of `area` and the strongest contrast of any of its pixels against it.
    double textContrast(const QRect& area) const;
    double indicatorContrast(const QRect& indicator, const QRect& around) const;
    void text(QWidget* widget, const QRect& area, const QString& shown);
    void indicator(QWidget* widget, const QRect& area, const QRect& around, const QString& label);
    void measureWidget(QWidget* widget);

    QWidget* window = nullptr;
    QImage image;
    QString name;
};
