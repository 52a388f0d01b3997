#pragma once

#include <string>
#include <string_view>

namespace sqlkit::detail {

// Lower-cases UTF-8 text for structural comparison: ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic capitals; other characters are kept.
std::string fold_case(std::string_view text);

}  // namespace sqlkit::detail
