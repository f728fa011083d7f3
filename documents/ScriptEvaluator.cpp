/*
 * Runs a script on a new thread with its own engine and timer, and brings the outcome back in a
 * local that the worker fills by reference. The caller blocks until the worker has ended, which
 * keeps the captured references valid and makes a lock on the result needless. The time limit is
 * shared by the whole process and read once per evaluation.
 */
#include "ScriptEvaluator.h"

#include <QScriptContext>
#include <QScriptEngine>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <QObject>

namespace {

std::atomic<int> g_timeLimit{1000};

// Runs on the worker thread while the caller is blocked. An omitted mode converts to 0, the sum.
QScriptValue callAggregate(QScriptContext* context, QScriptEngine*, void* data)
{
    const auto* aggregate = static_cast<const ScriptEvaluator::Aggregate*>(data);
    return QScriptValue((*aggregate)(context->argument(0).toInt32(), context->argument(1).toString()));
}

}

ScriptEvaluator::Result ScriptEvaluator::evaluate(const QString& script, const Aggregate& aggregate)
{
    Result result;
    const int limit = timeLimit();
    // The caller waits without processing events; the worker's own event loop
    // runs the timer that stops a script past its limit.
    std::unique_ptr<QThread> worker(QThread::create([&]() {
        QScriptEngine engine;
        if (aggregate) {
            engine.globalObject().setProperty(
                QStringLiteral("Sum"),
                engine.newFunction(callAggregate, const_cast<Aggregate*>(&aggregate)));
        }
        bool stopped = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&]() {
            stopped = true;
            engine.abortEvaluation();
        });
        // evaluate() occupies the thread, so the timer can fire only when the engine processes
        // events. The interval is a tenth of the limit within 1 to 50 ms: a limit of 100 gives 10,
        // 1000 gives 50.
        engine.setProcessEventsInterval(qBound(1, limit / 10, 50));
        timer.start(limit);
        const QScriptValue value = engine.evaluate(script);
        timer.stop();
        if (stopped) {
            result.failed = true;
            result.text = QStringLiteral("Error: the script ran longer than %1 ms and was stopped").arg(limit);
        } else if (engine.hasUncaughtException()) {
            result.failed = true;
            result.text = value.toString();
        } else {
            result.text = value.toString();
            result.integer = value.toInt32();
        }
    }));
    worker->start();
    worker->wait();
    return result;
}

int ScriptEvaluator::timeLimit()
{
    return g_timeLimit.load();
}

void ScriptEvaluator::setTimeLimit(int milliseconds)
{
    // Zero and negative limits become 1 ms. An evaluation already running keeps the limit it read
    // at its start.
    g_timeLimit.store(qMax(1, milliseconds));
}
