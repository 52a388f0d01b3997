#pragma once
// A routine body as a language's block reader cuts it from the body's tokens: statements and the
// blocks around them, each a run of tokens, before the grammar reads any statement.
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "sqlkit/tree/stack_room.hpp"

namespace ostrel::lineage::parser::blocks {

struct Piece {
  enum class Kind {
    Statement,
    // A statement that reads and writes no data (messages, errors, jumps): it makes no node.
    Quiet,
    // RETURN: the tokens are those of the value, none when it returns none.
    Return,
    // Its children in order.
    Block,
    // The tokens are the condition; the children the THEN piece and, when there is one, the ELSE
    // piece.
    If,
    // The tokens are the condition; the children the body.
    While,
  };
  Kind kind = Kind::Statement;
  // The piece's tokens, [first, last) of the body's.
  std::size_t first = 0;
  std::size_t last = 0;
  std::vector<Piece> children{};
};

// Blocks nested deeper than a reader takes, or too deep for the stack: the reader leaves the body
// to the grammar's own reading.
struct TooDeep : std::runtime_error {
  TooDeep() : std::runtime_error("blocks nested too deep") {}
};

// One level of nesting for as long as it lives; throws TooDeep past `limit` levels or where the
// stack runs short.
class NestingLevel {
 public:
  NestingLevel(int& depth, int limit) : depth_(depth) {
    if (++depth_ > limit || sqlkit::stack_nearly_full()) {
      --depth_;
      throw TooDeep();
    }
  }
  ~NestingLevel() { --depth_; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int& depth_;
};

}  // namespace ostrel::lineage::parser::blocks
