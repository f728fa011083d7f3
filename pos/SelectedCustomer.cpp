/*
 * Empties the chosen customer's texts and sets the discount to zero.
 */
#include "SelectedCustomer.h"

void SelectedCustomer::clear()
{
    id.clear();
    name.clear();
    address.clear();
    email.clear();
    contactNumber.clear();
    discount = 0;
}
