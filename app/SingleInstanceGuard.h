#pragma once

#include <QSharedMemory>

// Keeps a second single-user instance from starting: a 256-byte shared-memory
// segment under one fixed key, held until the guard is destroyed.
class SingleInstanceGuard
{
public:
    SingleInstanceGuard();
    ~SingleInstanceGuard();

    // Creates the segment; false while another live process holds it. A segment
    // left behind by a process that died is removed first.
    bool acquire();

    static const char* const key;

private:
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    QSharedMemory memory;
};
