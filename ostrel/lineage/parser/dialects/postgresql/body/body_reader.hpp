#pragma once
// PL/pgSQL's block reader: a body's tokens cut into its declarations, statements and the blocks,
// branches, loops and handlers around them. Every statement ends at its semicolon.
#include <optional>
#include <span>
#include <vector>

#include "ostrel/lineage/parser/blocks/segment.hpp"
#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::pgpl_body {

// The segments of a body, one Block for its outermost BEGIN ... END; nothing where the tokens do
// not read as one block or nest too deep.
std::optional<blocks::Segment> read_body_segments(std::span<const sqlkit::Token> tokens);

}  // namespace ostrel::lineage::parser::pgpl_body
