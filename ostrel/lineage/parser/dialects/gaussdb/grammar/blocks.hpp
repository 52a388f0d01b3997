#pragma once
// Where PL/SQL blocks and loops end, judged on tokens: the chunk merging and the body scans of
// nested subprograms and cursor FOR loops share these rules. Keywords are compared by text in
// any letter case; string literals and quoted identifiers never count as keywords.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::dialects::gaussdb_blocks {

// Whether the token is a word (not a string literal or quoted identifier) reading `word`, which
// is upper case.
bool is_word(const sqlkit::Token& token, std::string_view word);

// Counts BEGIN ... END blocks. CASE opens a level that its END (END CASE, or the END of a CASE
// expression) closes without ending a block; END IF, END LOOP, END WHILE and END FOR close
// statements, not levels. PROCEDURE and FUNCTION headings with a body (IS or AS before the next
// semicolon) seen in a declaration section make the block end only after their own body.
class BlockScanner {
 public:
  // Feeds the token at `i`; true when it is the END that closes the outermost block. `first`
  // marks the subprogram's own heading word, which opens nothing.
  bool feed(std::span<const sqlkit::Token> tokens, size_t i, bool first = false);

 private:
  std::vector<bool> levels_;  // true for BEGIN, false for CASE
  int pending_bodies_ = 0;
};

// Counts LOOP ... END LOOP levels: END directly before LOOP closes one, any other LOOP opens one.
class LoopScanner {
 public:
  // `depth`: the levels already open (1 for a scan that starts inside a loop's body).
  explicit LoopScanner(int depth = 0) : depth_(depth) {}
  // Feeds the token at `i`; true when it is the LOOP of the END LOOP that closes the outermost
  // level opened so far.
  bool feed(std::span<const sqlkit::Token> tokens, size_t i);
  int depth() const { return depth_; }

 private:
  int depth_ = 0;
};

}  // namespace ostrel::lineage::parser::dialects::gaussdb_blocks
