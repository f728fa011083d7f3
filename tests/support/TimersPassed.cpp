/*
 * Waits in a local event loop for a single-shot marker timer, with 60 seconds of grace for a slow
 * machine.
 */
#include "TimersPassed.h"

#include <QSignalSpy>
#include <QTimer>

bool timersPassed(int milliseconds)
{
    QTimer marker;
    marker.setSingleShot(true);
    // A coarse timer may fire up to 5 % early, ahead of timers it should follow.
    marker.setTimerType(Qt::PreciseTimer);
    QSignalSpy fired(&marker, &QTimer::timeout);
    marker.start(milliseconds);
    return fired.wait(milliseconds + 60000);
}
