/*
 * Holds the one out-of-line Vector3 member, which writes through std::cout.
 */
#include "base/Vector3.h"

#include <iostream>

void Vector3::Print() const
{
    std::cout << "Vector3(" << x << ", " << y << ", " << z << ") ";
}
