#pragma once
// Tests add Qt Test to the program's precompiled header.
#include "corvalo_pch.h"
#include <QtTest>
#include <QSignalSpy>
