#include "DialogRegistry.h"

DialogRegistry& DialogRegistry::instance()
{
    static DialogRegistry registry;
    return registry;
}

void DialogRegistry::registerRunner(const QString& name, Runner runner)
{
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

bool DialogRegistry::isRegistered(const QString& name) const
{
    return runners.find(name) != runners.end();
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
