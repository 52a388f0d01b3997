#pragma once
// Random version-4 UUIDs in their canonical lower-case text form.
#include <string>

namespace ostrel {

std::string uuid4();

}  // namespace ostrel
