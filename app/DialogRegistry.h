#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <map>

class QWidget;

// Named runners for dialogs that live in a higher library than their caller
// (the settings dialog opened from the sales screen, the pickers, ...).
// main registers the real ones at start-up, tests register doubles. A caller
// keeps its command disabled or hidden while its runner is not registered.
// Used from the GUI thread only.
class DialogRegistry
{
public:
    // Runs the dialog over `parent` with its argument and returns its result
    // (for example whether the user saved, or the dialog's exec() code).
    using Runner = std::function<int(QWidget* parent, const QVariant& argument)>;

    static DialogRegistry& instance();

    // Registers (or replaces) the runner of `name`; an empty runner unregisters.
    void registerRunner(const QString& name, Runner runner);
    void unregisterRunner(const QString& name);
    bool isRegistered(const QString& name) const;
    // The runner of `name`, empty when none is registered.
    Runner runner(const QString& name) const;
    // Runs the runner of `name`; `fallback` when none is registered.
    int run(const QString& name, QWidget* parent, const QVariant& argument = QVariant(), int fallback = 0) const;

private:
    DialogRegistry() = default;
    DialogRegistry(const DialogRegistry&) = delete;
    DialogRegistry& operator=(const DialogRegistry&) = delete;

    std::map<QString, Runner> runners;
};
