#pragma once
// Python's float text and rounding: repr() with shortest round-trip digits ("1.0", "5e-05",
// "inf"), and round() to a number of decimal places.
#include <string>

namespace ostrel {

std::string float_repr(double value);

// Python's round(value, ndigits) for ndigits >= 0: the nearest decimal with that many places to
// the exact binary value, ties to the even digit; inf and nan come back unchanged.
double py_round(double value, int ndigits);

}  // namespace ostrel
