#pragma once

// Registers the two stock pickers of the sales screen in the dialog registry:
// "inventory_lookup" (the inventory screen in select mode inside the host
// dialog passed as parent) and "product_selector" (ProductSelector). When
// the dialog finishes, its property "selection" holds the chosen stock code.
void registerInventoryPickers();
