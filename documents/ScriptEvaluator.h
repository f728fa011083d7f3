#pragma once

#include <QString>

#include <functional>

// Runs one report script in a fresh script engine, with a time limit.
// The engine runs on a worker thread of its own while the caller waits: an
// endless loop is stopped there without processing the caller's events
// (no clicks or key presses run in the middle of a print).
class ScriptEvaluator
{
public:
    // Sum(mode, token) as the script sees it: 0 sum, 1 average, 2 count.
    using Aggregate = std::function<double(int mode, const QString& token)>;

    struct Result
    {
        QString text;     // the result's text form, or the error's text
        int integer = 0;  // the result converted to an integer (0 after a failure)
        bool failed = false;
    };

    // With `aggregate`, the script gets the global function "Sum".
    static Result evaluate(const QString& script, const Aggregate& aggregate = Aggregate());

    // Limit of one evaluation in milliseconds (default 1000).
    static int timeLimit();
    static void setTimeLimit(int milliseconds);
};
