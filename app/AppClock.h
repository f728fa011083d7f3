#pragma once

#include <QDate>
#include <QDateTime>

// The program's idea of "now": the system clock, unless a fixed time was set
// (tests and benchmarks). Used from the GUI thread only.
namespace AppClock {

QDateTime currentDateTime();
QDate currentDate();
// Fixes the clock at `when`; an invalid value returns to the system clock.
void setFixed(const QDateTime& when);

}
