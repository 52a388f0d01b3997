#pragma once
// What the procedural reading of a script knows of one statement beyond its tree: the routine
// whose body held it, the branch or handler it runs under, the loops around it and the GOTOs
// that may jump over it. The facts travel with the statement they were read from.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/lineage/protocol/style_records.hpp"

namespace ostrel::lineage::protocol {

struct StatementFacts {
  std::string routine{};  // empty: the statement is no routine's body statement
  // Runs only when a branch is taken (an IF, CASE or loop condition, or a handler).
  bool conditional = false;
  std::optional<BranchCondition> branch{};  // the last condition read around it
  // The loops around it: places in the side data's loop_conditions.
  std::vector<std::size_t> loop_conditions{};
  std::optional<GotoSkip> goto_skip{};
  bool in_exception_handler = false;

  bool empty() const;
  friend bool operator==(const StatementFacts&, const StatementFacts&) = default;
};

// The facts of the statement whose first token lies in [begin, end) of a text.
struct PlacedFacts {
  std::size_t begin = 0;
  std::size_t end = 0;
  StatementFacts facts{};
};

// The facts placed over the statement starting at `start` in the text `placed` describe (sorted
// by begin, not overlapping); none for a start of -1 or one no range holds.
const StatementFacts* facts_at(const std::vector<PlacedFacts>& placed, std::int64_t start);

}  // namespace ostrel::lineage::protocol
