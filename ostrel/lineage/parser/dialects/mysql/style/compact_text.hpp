#pragma once
// The one-line form in which the body walk records a statement's text.
#include <string>
#include <string_view>

namespace ostrel::lineage::parser::styles {

// Runs of white space become one blank and the ends are trimmed.
std::string compact_text(std::string_view text);

}  // namespace ostrel::lineage::parser::styles
