#pragma once
// Block nesting of a T-SQL token stream for the statement cutters: BEGIN ... END blocks, with
// CASE ... END and BEGIN TRANSACTION kept apart so that neither moves the block depth.
#include <cstddef>
#include <vector>

#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::cutting {

class BlockNesting {
 public:
  // Takes one token in text order; `next` is the token after it, or null at the end.
  void feed(const sqlkit::Token& token, const sqlkit::Token* next);
  // Whether the last token fed stands inside a BEGIN ... END block.
  bool inside_block() const { return open_blocks_ > 0; }

 private:
  std::vector<bool> openers_;  // true: BEGIN, false: CASE
  std::size_t open_blocks_ = 0;
};

}  // namespace ostrel::lineage::parser::cutting
