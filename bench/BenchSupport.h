#pragma once

#include <QString>
#include <QStringList>

// What the benchmark programs share.
namespace BenchSupport {

// One line on standard output, flushed.
void say(const QString& text);

// One line on standard error, after the program's name.
void fail(const QString& program, const QString& text);

// A private settings store under `dir`, so a benchmark never touches the user's own.
void isolateSettings(const QString& dir);

// The value of "--dir" among the arguments, or `fallback`; read before the
// application object exists.
QString dirArgument(int argc, char** argv, const QString& fallback);

// Before the application object: the private settings under `dir` and, unless
// one is chosen, the offscreen platform.
void prepareProcess(const QString& dir);

// Runs this program once per back end (SQLite, then MySQL) with `arguments`
// and "--backend <name>": a process keeps one operating mode. 1 when a run
// failed, else 2 when one missed its target, else 0.
int runEachBackend(QStringList arguments);

}
