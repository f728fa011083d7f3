/*
 * Sets up the common dialog base, adding no behaviour of its own.
 */
#include "ManageDatabases.h"

ManageDatabases::ManageDatabases(QWidget* parent) : CorvaloDialog(parent) {}

ManageDatabases::~ManageDatabases() = default;
