#pragma once
// A procedure body cut into its top-level statements, each marked conditional when it stands
// inside or opens a control-flow construct or an exception section.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::lineage::parser::_shared {

struct SplitStatement {
  std::string text;       // trimmed, without its semicolon
  std::size_t start = 0;  // code point just after the previous top-level semicolon
  bool is_conditional = false;

  bool operator==(const SplitStatement&) const = default;
};

// Semicolons inside quotes, $$ sections and nested BEGIN ... END blocks do not cut.
std::vector<SplitStatement> _split_statements(std::string_view body);

}  // namespace ostrel::lineage::parser::_shared
