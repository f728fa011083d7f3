#pragma once

// Registers ManageVendors as the "vendor_picker" factory of DialogRegistry:
// its "selection" is the list {id, name} of the row last made current.
void registerVendorPicker();
