#pragma once
// A procedure body (its outer BEGIN and END removed) cut into statements at top-level
// semicolons, each with the code-point offset of its segment and whether it opens or lies in a
// control-flow construct or an exception handler.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::lineage::parser::scanning {

struct StatementEntry {
  std::string statement_text;           // trimmed, without its semicolon; never empty
  std::size_t char_offset_in_body = 0;  // the character after the previous top-level ";"
  bool is_conditional = false;

  bool operator==(const StatementEntry&) const = default;
};

// Quotes, dollar-quoted runs and nested BEGIN ... END blocks keep their semicolons. Comments are
// not recognised: strip them first. Words are runs of Unicode letters, digits and underscores.
//
// A dollar-quoted run opens at "$$" or "$tag$" where no word character stands before it: "$1" is
// a parameter and "v$a" a name. An unclosed run holds the body up to its last characters that
// could still have been the closing tag; those are read as code.
//
// A statement that starts with EXCEPTION, a handler, opens an exception section whose statements
// are conditional: RAISE EXCEPTION or the word in a literal opens nothing. A bare END closes the
// section unless a BEGIN of the same statement (a nested block kept whole) owns it.
std::vector<StatementEntry> split_statements(std::string_view body);

}  // namespace ostrel::lineage::parser::scanning
