#pragma once
// T-SQL's block reader: a body's tokens cut into statements and the blocks around them. Semicolons
// are optional, so a statement also ends where a statement word begins a line and cannot go on
// with it.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/blocks/segment.hpp"
#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::tsql {

struct BodySegments {
  std::vector<blocks::Segment> segments{};
  // Where blocks nest deeper than the reader goes (or the stack holds): the deepest level read.
  // What lies deeper, to the end of the block around it, is left out.
  std::optional<int> cut_below_level{};
};

// The segments of the tokens from `first` on, of the text `text`.
BodySegments read_body_segments(std::span<const sqlkit::Token> tokens, std::size_t first,
                                const char* text);

// The diagnostic line of a body read only to `level`.
std::string cut_nesting_message(int level);

}  // namespace ostrel::lineage::parser::tsql
