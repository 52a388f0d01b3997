#pragma once
// A long script parsed in parts of whole statements on several threads. Each part gets the
// statements, diagnostic lines and log ends the one parse of the whole text would give for
// those statements, so that joined in order they are that parse's result.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser {

struct ParallelParseOptions {
  // Shorter texts are parsed whole: threads cost more than they give there.
  std::size_t min_text = std::size_t{1} << 20;
  // The least text of a part.
  std::size_t min_part = std::size_t{1} << 18;
  // At most this many parts, and so threads; 0 asks the machine.
  unsigned max_parts = 0;
};

struct ParsedPart {
  sqlkit::ParseResult parsed;
  // What the part's parse logged; `parsed.log_ends` count within these.
  std::vector<std::string> diagnostics;
};

// The parts of `sql` in order, or none when the text is too short for parts, the machine has
// one thread, no cut was found, or the first part proved no cut: the caller then parses the text
// whole. Cuts are guessed from the text at a semicolon ending a line before a line that begins
// with a word opening a statement, and hold once the part before ends in that very semicolon
// token, on the line the part after began on. From the first part that failed or proved no cut,
// the rest of the text is read again as one part, so a wrong guess costs that rest, not a second
// parse of the whole; a tokenizer error in that rest is thrown, as the whole parse would throw
// it, and any other failure there gives none. The caller vouches that the grammar joins no
// statements across semicolons in `sql` (no routine bodies).
std::optional<std::vector<ParsedPart>> parse_in_parts(std::string_view sql,
                                                      const sqlkit::Dialect& dialect,
                                                      sqlkit::ErrorLevel error_level,
                                                      sqlkit::ErrorLogging logging,
                                                      const ParallelParseOptions& options = {});

}  // namespace ostrel::lineage::parser
