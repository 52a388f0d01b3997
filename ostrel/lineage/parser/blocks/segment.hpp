#pragma once
// A routine body as a language's block reader cuts it from the body's tokens: statements and the
// blocks around them, each a run of tokens, before the grammar reads any statement.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>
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

struct SegmentDetails {
  std::vector<TokenSpan> spans{};
  // Tokens of a statement the grammar does not read: the block language's own words inside it
  // (INTO STRICT keeps its INTO).
  std::vector<std::size_t> left_out{};
  // What the statement's first token is read as (PERFORM runs its query as SELECT does); NONE
  // reads it as itself.
  sqlkit::TokenType first_read_as = sqlkit::TokenType::NONE;
};

struct Segment {
  enum class Kind {
    Statement,
    // A statement that makes no node: it reads and writes no data (messages, errors, jumps), or
    // its reading comes later. The tokens are the statement's.
    Quiet,
    // RETURN: the tokens are those of the value, none when it returns none.
    Return,
    // Its children in order.
    Block,
    // The tokens are the condition; the children the THEN segment and, when there is one, the ELSE
    // segment. A CASE's WHEN has the selector as its one span: the condition is selector = value.
    If,
    // The tokens are the condition (none for a loop without one); the children the body. A loop
    // whose head the builder does not read has that head as its one span.
    While,
    // A declared variable: the spans are its name (one token), its type and its default value
    // (none when it has no default).
    Declare,
    // A declared cursor: the spans are its name (one token), its parameters and its query.
    Cursor,
    // An assignment: the spans are the target and the value.
    Assign,
    // A loop over rows: the spans are the loop's variables and its rows (a query, or a cursor
    // with its arguments); the children the body.
    ForLoop,
    // An exception handler: the tokens are what it catches; the children its statements.
    Handler,
    // A fetch from a cursor: the spans are the cursor (one token), then each target.
    Fetch,
  };
  Kind kind = Kind::Statement;
  // The segment's tokens, [first, last) of the body's.
  std::size_t first = 0;
  std::size_t last = 0;
  std::vector<Segment> children{};
  // What the kinds with spans, and a statement the grammar reads edited, need besides; held
  // apart so that the segments of deep nesting stay small.
  std::unique_ptr<SegmentDetails> details{};

  static const std::vector<TokenSpan>& no_spans() {
    static const std::vector<TokenSpan> none;
    return none;
  }
  const std::vector<TokenSpan>& spans() const { return details ? details->spans : no_spans(); }
  SegmentDetails& details_to_fill() {
    if (!details) details = std::make_unique<SegmentDetails>();
    return *details;
  }
};

// `segment` with the spans its kind reads.
inline Segment with_spans(Segment segment, std::vector<TokenSpan> spans) {
  segment.details_to_fill().spans = std::move(spans);
  return segment;
}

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
