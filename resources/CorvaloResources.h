#pragma once

// Registers every resource file compiled into the resources library; resources
// in a static library are only reachable after this.
void initCorvaloResources();
