#pragma once
// Float text as Python's repr() writes it: shortest round-trip digits, "1.0", "5e-05", "inf".
#include <string>

namespace ostrel {

std::string float_repr(double value);

}  // namespace ostrel
