/*
 * Keeps two independent maps from a name to a function, one for runners that show a dialog and one
 * for factories that only build it. The same name may stand in both, and isRegistered() accepts
 * either. Lookups use find(), so asking for an unknown name adds no entry.
 */
#include "DialogRegistry.h"
#include <QDialog>
#include <QWidget>

DialogRegistry& DialogRegistry::instance()
{
    static DialogRegistry registry;
    return registry;
}

void DialogRegistry::registerRunner(const QString& name, Runner runner)
{
    // Empty functions are never stored, because calling one would throw; any entry found can
    // therefore be called.
    if (!runner) {
        unregisterRunner(name);
        return;
    }
    runners[name] = std::move(runner);
}

void DialogRegistry::unregisterRunner(const QString& name)
{
    runners.erase(name);
}

void DialogRegistry::registerFactory(const QString& name, Factory factory)
{
    if (!factory) {
        factories.erase(name);
        return;
    }
    factories[name] = std::move(factory);
}

bool DialogRegistry::isRegistered(const QString& name) const
{
    return runners.find(name) != runners.end() || factories.find(name) != factories.end();
}

DialogRegistry::Runner DialogRegistry::runner(const QString& name) const
{
    const auto it = runners.find(name);
    return it == runners.end() ? Runner() : it->second;
}

int DialogRegistry::run(const QString& name, QWidget* parent, const QVariant& argument, int fallback) const
{
    // A copy, so a runner may unregister itself while it runs.
    const Runner r = runner(name);
    return r ? r(parent, argument) : fallback;
}

QDialog* DialogRegistry::createDialog(const QString& name, QWidget* parent, const QVariant& argument) const
{
    const auto it = factories.find(name);
    if (it == factories.end()) {
        return nullptr;
    }
    // The copy keeps the function alive even if it replaces or unregisters its own entry while
    // building the dialog.
    const Factory factory = it->second;
    return factory(parent, argument);
}
