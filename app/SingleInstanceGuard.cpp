#include "SingleInstanceGuard.h"
#include <QString>

const char* const SingleInstanceGuard::key = "6f3c2a1e-8b47-4d95-a0c3-5e19d7b28f64";

SingleInstanceGuard::SingleInstanceGuard() : memory(QString::fromLatin1(key)) {}

SingleInstanceGuard::~SingleInstanceGuard() = default;

bool SingleInstanceGuard::acquire()
{
    // Attaching and detaching drops a segment that no live process holds any
    // more (one left by a killed run); a running instance keeps its own.
    if (memory.attach()) {
        memory.detach();
    }
    if (memory.create(256, QSharedMemory::ReadWrite)) {
        return true;
    }
    if (memory.error() != QSharedMemory::AlreadyExists) {
        return false;
    }
    // The key file may only now exist (the temporary folder was emptied since
    // the killed run), so its segment can be found only after that create.
    if (memory.attach()) {
        memory.detach();
    }
    return memory.create(256, QSharedMemory::ReadWrite);
}
