/*
 * Builds the button style sheet as pieces of text, where rowRule completes the block that sizeRule
 * leaves open, and empties a grid so that it can be filled again.
 */
#include "PosButtonStyle.h"

#include <QGridLayout>
#include <QLatin1String>
#include <QLayoutItem>
#include <QWidget>
#include <QString>

namespace PosButtonStyle {

QString sizeRule(int size)
{
    return QStringLiteral(" CPosButton { min-width: %1px; max-width: %1px; min-height: %1px; max-height: %1px; ")
        .arg(size);
}

QString rowRule(int rowGroup, int size)
{
    static const char* const colours[] = {"#228B22", "#FF5309", "#6495ED", "#BD23BB",
                                          "#DAA520", "#F91E0A", "#23BD99", "#FF7F50"};
    if (rowGroup < 0 || rowGroup >= 8) {
        return QString();
    }
    // Row group 2 with size 80 gives four limits of 80px followed by background-color: #6495ED and
    // the closing brace.
    return sizeRule(size) + QStringLiteral(" background-color: %1; }").arg(QLatin1String(colours[rowGroup]));
}

QString fixedRules()
{
    return QStringLiteral(" CPosButton { border: 6px; }"
                          " CPosButton:pressed { margin: 6px; }"
                          " CPosButton:hover { border: 3px solid QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, "
                          "stop: 0 #ffa02f, stop: 1 #d7801a); }");
}

void clearGrid(QGridLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the item over to the caller, and deleting it does not delete its widget,
        // hence the separate deleteLater above.
        delete item;
    }
    layout->update();
}

}
