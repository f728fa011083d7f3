#pragma once

// Registers the factory "customer_picker" of DialogRegistry: ManageCustomers
// in select mode, whose property "selection" holds, once it finished, a
// QVariantMap with "id", "name", "address", "email", "contact" and
// "discount" of the chosen customer (no value when none was chosen).
void registerCustomerPicker();
