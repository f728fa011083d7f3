#pragma once

#include <QString>

// The customer chosen for the open sale on the sales screen.
struct SelectedCustomer
{
    QString id;
    QString name;
    QString address;
    QString email;
    QString contactNumber;
    float discount = 0; // percent

    void clear();
};
