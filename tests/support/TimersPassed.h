#pragma once

// Runs the event loop until a timer of `milliseconds`, started now, has fired.
// Qt fires timers in the order they fall due, so every timer the program
// started earlier with an interval up to `milliseconds` has fired by then:
// a check made afterwards sees what those timers did, or that they did nothing.
// False when the timer had not fired within a generous limit.
bool timersPassed(int milliseconds);
