#pragma once
// A routine body as a language's block reader cuts it from the body's tokens: statements and the
// blocks around them, each a run of tokens, before the grammar reads any statement.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

#include "sqlkit/tokens/token_type.hpp"
#include "sqlkit/tree/stack_room.hpp"

namespace ostrel::lineage::parser::blocks {

// Tokens [first, last) of a body's.
struct TokenSpan {
  std::size_t first = 0;
  std::size_t last = 0;
  bool empty() const { return first >= last; }
};

struct PieceDetails {
  std::vector<TokenSpan> parts{};
  // Tokens of a statement the grammar does not read: the block language's own words inside it
  // (INTO STRICT keeps its INTO).
  std::vector<std::size_t> left_out{};
  // What the statement's first token is read as (PERFORM runs its query as SELECT does); NONE
  // reads it as itself.
  sqlkit::TokenType first_read_as = sqlkit::TokenType::NONE;
};

struct Piece {
  enum class Kind {
    Statement,
    // A statement that makes no node: it reads and writes no data (messages, errors, jumps), or
    // its reading comes later. The tokens are the statement's.
    Quiet,
    // RETURN: the tokens are those of the value, none when it returns none.
    Return,
    // Its children in order.
    Block,
    // The tokens are the condition; the children the THEN piece and, when there is one, the ELSE
    // piece. A CASE's WHEN has the selector as its one part: the condition is selector = value.
    If,
    // The tokens are the condition (none for a loop without one); the children the body. A loop
    // whose head the builder does not read has that head as its one part.
    While,
    // A declared variable: the parts are its name (one token), its type and its default value
    // (none when it has no default).
    Declare,
    // A declared cursor: the parts are its name (one token), its parameters and its query.
    Cursor,
    // An assignment: the parts are the target and the value.
    Assign,
    // A loop over rows: the parts are the loop's variables and its rows (a query, or a cursor
    // with its arguments); the children the body.
    ForLoop,
    // An exception handler: the tokens are what it catches; the children its statements.
    Handler,
    // A fetch from a cursor: the parts are the cursor (one token), then each target.
    Fetch,
  };
  Kind kind = Kind::Statement;
  // The piece's tokens, [first, last) of the body's.
  std::size_t first = 0;
  std::size_t last = 0;
  std::vector<Piece> children{};
  // What the kinds with parts, and a statement the grammar reads edited, need besides; held
  // apart so that the pieces of deep nesting stay small.
  std::unique_ptr<PieceDetails> details{};

  static const std::vector<TokenSpan>& no_parts() {
    static const std::vector<TokenSpan> none;
    return none;
  }
  const std::vector<TokenSpan>& parts() const { return details ? details->parts : no_parts(); }
  PieceDetails& details_to_fill() {
    if (!details) details = std::make_unique<PieceDetails>();
    return *details;
  }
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
