#pragma once
// A procedural body (its outer BEGIN and END removed) cut into statements at top-level
// semicolons and after the head of each branch, loop and handler, each with the code-point
// offset of its segment and whether it opens or lies in a control-flow construct or an
// exception handler: a statement reads the same at the top of a body and nested in its blocks.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::lineage::parser::cutting {

struct StatementEntry {
  std::string statement_text;           // trimmed, without its semicolon; never empty
  std::size_t char_offset_in_body = 0;  // the character after the previous cut
  bool is_conditional = false;

  bool operator==(const StatementEntry&) const = default;
};

// Quotes, dollar-quoted runs and nested BEGIN ... END blocks keep their semicolons; END IF and
// END LOOP close no block. Outside blocks and CASE expressions a THEN, LOOP or ELSE ends the
// head before it, and a BEGIN after code of its statement starts a statement of its own.
// Comments are not recognised: strip them first. Words are runs of Unicode letters, digits and
// underscores.
//
// A dollar-quoted run opens at "$$" or "$tag$" where no word character stands before it: "$1" is
// a parameter and "v$a" a name. An unclosed run holds the body up to its last characters that
// could still have been the closing tag; those are read as code.
//
// A statement that starts with EXCEPTION, a handler, opens an exception section whose statements
// are conditional: RAISE EXCEPTION or the word in a literal opens nothing. A bare END closes the
// section unless a BEGIN of the same statement (a nested block kept whole) owns it.
std::vector<StatementEntry> split_statements(std::string_view body);

}  // namespace ostrel::lineage::parser::cutting
