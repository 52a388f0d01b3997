#pragma once
// T-SQL's block reader: a body's tokens cut into statements and the blocks around them. Semicolons
// are optional, so a statement also ends where a statement word begins a line and cannot go on
// with it.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "ostrel/lineage/parser/blocks/piece.hpp"
#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::tsql {

// The pieces of the tokens from `first` on, of the text `text`; nothing where the blocks nest too
// deep to be read.
std::optional<std::vector<blocks::Piece>> read_body_pieces(std::span<const sqlkit::Token> tokens,
                                                           std::size_t first, const char* text);

}  // namespace ostrel::lineage::parser::tsql
