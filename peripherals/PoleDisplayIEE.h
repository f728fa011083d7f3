/*
 * Declares the command set that create returns for 3; it overrides the pure virtual methods and
 * inherits the label lines from the base.
 */
#pragma once

#include "PoleDisplay.h"
#include <QObject>
#include <QString>

// Pole display command set "IEE".
class PoleDisplayIEE : public PoleDisplay
{
    Q_OBJECT

public:
    explicit PoleDisplayIEE(QObject* parent);

    void clearDisplay() override;
    void showWelcome(QString text) override;
    void showFirstLine(QString text) override;
    void showSecondLine(QString text) override;
    void showLastLine(QString text) override;
};
