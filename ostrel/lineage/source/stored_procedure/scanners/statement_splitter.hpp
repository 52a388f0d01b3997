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

// Which dollar signs open a run whose semicolons, quotes and keywords count for nothing.
enum class DollarQuoting {
  // "$$" or "$tag$" where no word character stands before it: "$1" is a parameter and "v$a" a
  // name. An unclosed run holds the body up to its last characters that could still have been
  // the closing tag; those are read as code.
  tagged,
  // "$$" only, wherever it stands. An unclosed run holds the rest of the body, and its statement
  // is given the closing "$$".
  double_dollar,
};

// Which statements open an exception section; the statements of an open section are conditional.
enum class ExceptionSections {
  // One that starts with EXCEPTION, a handler: RAISE EXCEPTION or the word in a literal opens
  // nothing. A bare END closes the section unless a BEGIN of the same statement (a nested block
  // kept whole) owns it.
  handler_start,
  // One that holds the word EXCEPTION outside quotes, wherever; every bare END closes one.
  any_mention,
};

// The defaults are the reading of the routine scanners, the adapter and the PL/pgSQL body
// processor, which meet PostgreSQL's tagged dollar quotes and $n parameters and must not take a
// RAISE EXCEPTION for a handler. The parser's pre-processing package offers the plain reading
// (double_dollar, any_mention) under its own name.
struct SplitOptions {
  DollarQuoting dollar_quoting = DollarQuoting::tagged;
  ExceptionSections exception_sections = ExceptionSections::handler_start;
};

// Quotes, dollar-quoted runs and nested BEGIN ... END blocks keep their semicolons. Comments are
// not recognised: strip them first. Words are runs of Unicode letters, digits and underscores.
std::vector<StatementEntry> split_statements(std::string_view body,
                                             const SplitOptions& options = {});

}  // namespace ostrel::lineage::source::stored_procedure
