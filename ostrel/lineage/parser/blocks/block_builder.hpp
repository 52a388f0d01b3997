#pragma once
// The block builder every language's block reader shares: the segments of a body become Block,
// IfBlock, WhileBlock, Return, Declare, CursorDef, PropertyEQ, ForLoop, Handler and CursorFetch
// nodes around statements, each statement parsed from its own run of the body's tokens.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/blocks/segment.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::blocks {

// The text a body's segments were cut from and its tokens.
struct BodyText {
  std::string_view text;
  std::span<const sqlkit::Token> tokens;
};

// What a language reads in place of a statement, before the grammar sees it.
class StatementStandIn {
 public:
  virtual ~StatementStandIn() = default;
  // The text to parse instead of `statement`, or nothing to parse the statement itself. Called
  // once per statement, in body order.
  virtual std::optional<std::string> replacement(std::string_view statement) = 0;
};

class BlockBuilder {
 public:
  // The nodes go to `arena`, the grammar's diagnostics to `diagnostics`; `stand_in` may be null.
  BlockBuilder(BodyText body, const sqlkit::Dialect& dialect, sqlkit::Arena& arena,
               std::vector<std::string>& diagnostics, StatementStandIn* stand_in = nullptr);

  // The nodes of a segment (a statement may parse into several, a quiet one into none). Throws
  // TooDeep where the stack runs short.
  void build(const Segment& segment, sqlkit::Exprs& out);
  // A Block of the segments.
  sqlkit::Expr* block(std::span<const Segment> segments);

 private:
  // The statements of tokens [first, last); a statement the grammar cannot read costs only
  // itself. `edits` are the statement's words the grammar reads otherwise, when it has any.
  sqlkit::Exprs parse(std::size_t first, std::size_t last, const Segment* edits = nullptr);
  sqlkit::Exprs parse_text(std::string_view text);
  sqlkit::Exprs keep(const sqlkit::ParseResult& parsed);
  sqlkit::Expr* first_of(TokenSpan span);
  // An identifier of the one token `span` holds, quoted as written.
  sqlkit::Expr* name_of(TokenSpan span);
  std::string_view text_of(TokenSpan span) const;
  [[gnu::noinline]] void build_statement(const Segment& segment, sqlkit::Exprs& out);
  [[gnu::noinline]] sqlkit::Expr* if_block(const Segment& segment);
  // RETURN, loops, declarations, assignments, handlers and fetches.
  [[gnu::noinline]] sqlkit::Expr* other(const Segment& segment);
  sqlkit::Expr* declare(const Segment& segment);
  sqlkit::Expr* cursor(const Segment& segment);
  sqlkit::Expr* fetch(const Segment& segment);

  BodyText body_;
  const sqlkit::Dialect& dialect_;
  sqlkit::Arena& arena_;
  std::vector<std::string>& diagnostics_;
  StatementStandIn* stand_in_;
};

}  // namespace ostrel::lineage::parser::blocks
