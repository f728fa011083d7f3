#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <map>

class QDialog;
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

    // Builds a dialog, not yet run, over `parent` (for the pickers). The caller
    // runs and deletes it; when exec() returns, the dialog's property
    // "selection" holds the choice (invalid or empty: nothing chosen).
    using Factory = std::function<QDialog*(QWidget* parent, const QVariant& argument)>;

    static DialogRegistry& instance();

    // Registers (or replaces) the runner of `name`; an empty runner unregisters.
    void registerRunner(const QString& name, Runner runner);
    void unregisterRunner(const QString& name);
    // Registers (or replaces) the factory of `name`; an empty factory unregisters.
    void registerFactory(const QString& name, Factory factory);
    // Whether a runner or a factory is registered under `name`.
    bool isRegistered(const QString& name) const;
    // The runner of `name`, empty when none is registered.
    Runner runner(const QString& name) const;
    // Runs the runner of `name`; `fallback` when none is registered.
    int run(const QString& name, QWidget* parent, const QVariant& argument = QVariant(), int fallback = 0) const;
    // The dialog of the factory `name`, not yet run; null when none is registered.
    QDialog* createDialog(const QString& name, QWidget* parent, const QVariant& argument = QVariant()) const;

private:
    DialogRegistry() = default;
    DialogRegistry(const DialogRegistry&) = delete;
    DialogRegistry& operator=(const DialogRegistry&) = delete;

    std::map<QString, Runner> runners;
    std::map<QString, Factory> factories;
};
