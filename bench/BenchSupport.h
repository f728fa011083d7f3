#pragma once

#include <QString>

// What the benchmark programs share.
namespace BenchSupport {

// One line on standard output, flushed.
void say(const QString& text);

// One line on standard error, after the program's name.
void fail(const QString& program, const QString& text);

// A private settings store under `dir`, so a benchmark never touches the user's own.
void isolateSettings(const QString& dir);

}
