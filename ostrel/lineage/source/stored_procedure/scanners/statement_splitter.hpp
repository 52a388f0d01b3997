#pragma once
// A procedure body (its outer BEGIN and END removed) cut into statements at top-level
// semicolons, each with the code-point offset of its segment and whether it opens or lies in a
// control-flow construct or an exception handler.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::lineage::source::stored_procedure {

struct StatementEntry {
  std::string statement_text;           // trimmed, without its semicolon; never empty
  std::size_t char_offset_in_body = 0;  // the character after the previous top-level ";"
  bool is_conditional = false;

  bool operator==(const StatementEntry&) const = default;
};

// Quotes, dollar-quoted runs ($$ or $tag$; $1 is a parameter) and nested BEGIN ... END blocks
// keep their semicolons. Comments are not recognised: strip them first.
std::vector<StatementEntry> _split_statements(std::string_view body);

}  // namespace ostrel::lineage::source::stored_procedure
