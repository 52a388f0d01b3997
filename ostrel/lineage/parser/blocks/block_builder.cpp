#include "ostrel/lineage/parser/blocks/block_builder.hpp"

#include <algorithm>

#include "ostrel/lineage/parser/blocks/token_span.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::blocks {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using dialects::procedural_nodes;

// The tokens of [first, last) with a statement's edits: its left-out tokens gone, its first token
// read as another.
void apply_edits(std::vector<sqlkit::Token>& tokens, std::size_t first, const Segment& edits) {
  // Read without a check: build_statement passes a segment as edits only when it has details.
  const SegmentDetails& details = *edits.details;
  // The first token is changed before the erasing, while front() is still the token the statement
  // opens with.
  if (details.first_read_as != sqlkit::TokenType::NONE && !tokens.empty()) {
    tokens.front().token_type = details.first_read_as;
  }
  // Erasing from the back keeps the smaller indices valid, which relies on left_out being in
  // ascending order. With first 10 and left_out 11 and 13, index 3 goes and then index 1; the
  // other way round, erasing index 1 would move token 14 into index 3.
  for (auto left_out = details.left_out.rbegin(); left_out != details.left_out.rend(); ++left_out) {
    // The indices count from the start of the body, not of the statement. Testing against first
    // before subtracting keeps the unsigned difference from wrapping round.
    if (*left_out >= first && *left_out - first < tokens.size()) {
      tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(*left_out - first));
    }
  }
}

}  // namespace

BlockBuilder::BlockBuilder(BodyText body, const sqlkit::Dialect& dialect, sqlkit::Arena& arena,
                           std::vector<std::string>& diagnostics, StatementStandIn* stand_in)
    : body_(body),
      dialect_(dialect),
      arena_(arena),
      diagnostics_(diagnostics),
      stand_in_(stand_in) {}

// Each kind is built by a function of its own, so that the frame of this one, which nested
// blocks repeat, stays small.
void BlockBuilder::build(const Segment& segment, sqlkit::Exprs& out) {
  // Nested blocks come back through here at each level, so this one check guards the whole
  // recursion. No catch in this class surrounds a call to build, so the exception reaches the
  // caller.
  if (sqlkit::stack_nearly_full()) throw TooDeep();
  switch (segment.kind) {
    case Segment::Kind::Quiet:
      return;
    case Segment::Kind::Statement:
      return build_statement(segment, out);
    case Segment::Kind::Block:
      out.push_back(block(segment.children));
      return;
    case Segment::Kind::If:
      out.push_back(if_block(segment));
      return;
    case Segment::Kind::Return:
    case Segment::Kind::While:
    case Segment::Kind::Declare:
    case Segment::Kind::Cursor:
    case Segment::Kind::Assign:
    case Segment::Kind::ForLoop:
    case Segment::Kind::Handler:
    case Segment::Kind::Fetch:
      // A null means that a part the node needs is absent or could not be read; the segment then
      // adds nothing.
      if (sqlkit::Expr* node = other(segment)) out.push_back(node);
      return;
  }
}

sqlkit::Expr* BlockBuilder::if_block(const Segment& segment) {
  // A CASE's WHEN compares its value with the selector, when the CASE has one.
  sqlkit::Expr* condition = first_of({.first = segment.first, .last = segment.last});
  // For CASE x WHEN 1 the condition is 1 and the selector x, which gives x = 1. A selector that
  // yields no node leaves the condition as it is. The selector is parsed anew for each segment, so
  // branches do not share its nodes.
  if (!segment.spans().empty() && condition != nullptr) {
    if (sqlkit::Expr* selector = first_of(segment.spans()[0])) {
      condition = arena_.make(exp::EQ, {{key::this_, selector}, {key::expression, condition}});
    }
  }
  // The first child is the THEN branch and the rest together form the ELSE: three children give
  // one and two. With no children the min keeps first() within the span, THEN becomes an empty
  // Block and ELSE stays null.
  const std::span<const Segment> branches(segment.children);
  sqlkit::Expr* then_branch = block(branches.first(std::min<std::size_t>(1, branches.size())));
  sqlkit::Expr* else_branch = branches.size() < 2 ? nullptr : block(branches.subspan(1));
  return arena_.make(
      exp::IfBlock,
      {{key::this_, condition}, {key::true_, then_branch}, {key::false_, else_branch}});
}

// Return, While and Handler read the segment's own token range; the other kinds find their parts
// by position in spans(), whose size is checked before it is indexed.
sqlkit::Expr* BlockBuilder::other(const Segment& segment) {
  const dialects::ProceduralNodes& procedural = procedural_nodes();
  const TokenSpan tokens{.first = segment.first, .last = segment.last};
  switch (segment.kind) {
    case Segment::Kind::Return:
      // A RETURN without a value has an empty range, so its operand is null and the node is still
      // made.
      return arena_.make(exp::Return, {{key::this_, first_of(tokens)}});
    case Segment::Kind::While: {
      sqlkit::Expr* condition = first_of(tokens);
      // The loop is kept even when its condition is null, so the statements in its body stay in
      // the tree.
      return arena_.make(exp::WhileBlock,
                         {{key::this_, condition}, {key::body, block(segment.children)}});
    }
    case Segment::Kind::Declare:
      return declare(segment);
    case Segment::Kind::Cursor:
      return cursor(segment);
    case Segment::Kind::Assign: {
      // Span 0 is the target and span 1 the value; both are needed.
      if (segment.spans().size() < 2) return nullptr;
      sqlkit::Expr* target = first_of(segment.spans()[0]);
      sqlkit::Expr* value = first_of(segment.spans()[1]);
      if (target == nullptr || value == nullptr) return nullptr;
      return arena_.make(exp::PropertyEQ, {{key::this_, target}, {key::expression, value}});
    }
    case Segment::Kind::ForLoop: {
      if (segment.spans().size() < 2) return nullptr;
      sqlkit::Expr* variables = first_of(segment.spans()[0]);
      sqlkit::Expr* rows = first_of(segment.spans()[1]);
      // The body is built only once both the variables and the rows have a node.
      if (variables == nullptr || rows == nullptr) return nullptr;
      return arena_.make(
          procedural.ForLoop,
          {{key::this_, variables}, {key::expression, rows}, {key::body, block(segment.children)}});
    }
    case Segment::Kind::Handler: {
      // What the handler catches is kept as plain text and not given to the grammar; blank text
      // becomes null.
      const std::string caught = text::strip(text_of(tokens));
      return arena_.make(procedural.Handler,
                         {{key::this_, caught.empty() ? nullptr : sqlkit::var(arena_, caught)},
                          {key::body, block(segment.children)}});
    }
    case Segment::Kind::Fetch:
      return fetch(segment);
    default:
      return nullptr;
  }
}

void BlockBuilder::build_statement(const Segment& segment, sqlkit::Exprs& out) {
  if (stand_in_ != nullptr && segment.first < segment.last) {
    if (std::optional<std::string> text =
            stand_in_->replacement(text_of({.first = segment.first, .last = segment.last}))) {
      // Replacement text is parsed without the segment's edits, since their indices point at the
      // body's tokens and not at this text.
      for (sqlkit::Expr* node : parse_text(*text)) out.push_back(node);
      return;
    }
  }
  for (sqlkit::Expr* node :
       parse(segment.first, segment.last, segment.details ? &segment : nullptr)) {
    out.push_back(node);
  }
}

// The spans are name, type and default value, in that order. The type is carried over as written,
// and an empty type or default becomes null.
sqlkit::Expr* BlockBuilder::declare(const Segment& segment) {
  if (segment.spans().size() < 3) return nullptr;
  sqlkit::Expr* name = name_of(segment.spans()[0]);
  if (name == nullptr) return nullptr;
  const std::string type = text::strip(text_of(segment.spans()[1]));
  sqlkit::Expr* item = arena_.make(exp::DeclareItem,
                                   {{key::this_, name},
                                    {key::kind, type.empty() ? nullptr : sqlkit::var(arena_, type)},
                                    {key::default_, first_of(segment.spans()[2])}});
  return arena_.make(exp::Declare, {{key::expressions, sqlkit::Exprs{item}}});
}

// The spans are name, parameters and query, in that order; the parameter span may be empty, while
// name and query must give a node.
sqlkit::Expr* BlockBuilder::cursor(const Segment& segment) {
  if (segment.spans().size() < 3) return nullptr;
  sqlkit::Expr* name = name_of(segment.spans()[0]);
  sqlkit::Expr* query = first_of(segment.spans()[2]);
  if (name == nullptr || query == nullptr) return nullptr;
  // Each parameter is named by its first word.
  sqlkit::Exprs params;
  bool at_name = true;
  for (std::size_t i = segment.spans()[1].first; i < segment.spans()[1].last; ++i) {
    if (body_.tokens[i].token_type == sqlkit::TokenType::COMMA) {
      at_name = true;
    } else if (at_name) {
      params.push_back(name_of({.first = i, .last = i + 1}));
      at_name = false;
    }
  }
  return arena_.make(procedural_nodes().CursorDef,
                     {{key::this_, name}, {key::expression, query}, {key::params, params}});
}

// Span 0 names the cursor and each later span is one target. A target without a node is left out,
// and with none remaining there is no fetch node.
sqlkit::Expr* BlockBuilder::fetch(const Segment& segment) {
  if (segment.spans().size() < 2) return nullptr;
  sqlkit::Expr* cursor_name = name_of(segment.spans()[0]);
  if (cursor_name == nullptr) return nullptr;
  sqlkit::Exprs targets;
  for (std::size_t i = 1; i < segment.spans().size(); ++i) {
    if (sqlkit::Expr* target = first_of(segment.spans()[i])) targets.push_back(target);
  }
  if (targets.empty()) return nullptr;
  return arena_.make(procedural_nodes().CursorFetch,
                     {{key::this_, cursor_name}, {dialects::procedural_keys::kVariables, targets}});
}

sqlkit::Expr* BlockBuilder::block(std::span<const Segment> segments) {
  sqlkit::Exprs statements;
  // build appends, so a statement that parses into several nodes puts them side by side here, and
  // a quiet one leaves no gap.
  for (const Segment& segment : segments) build(segment, statements);
  return arena_.make(exp::Block, {{key::expressions, statements}});
}

// Reads an expression as if it were a statement and takes the first node; null stands for an empty
// span or a failed parse.
sqlkit::Expr* BlockBuilder::first_of(TokenSpan span) {
  const sqlkit::Exprs nodes = parse(span.first, span.last);
  return nodes.empty() ? nullptr : nodes.front();
}

// Exactly one token counts as a name: an empty span or a longer one gives null, which makes the
// callers drop their node.
sqlkit::Expr* BlockBuilder::name_of(TokenSpan span) {
  if (span.last != span.first + 1) return nullptr;
  const sqlkit::Token& token = body_.tokens[span.first];
  return sqlkit::to_identifier(arena_, token.text,
                               token.token_type == sqlkit::TokenType::IDENTIFIER);
}

std::string_view BlockBuilder::text_of(TokenSpan span) const {
  if (span.empty()) return {};
  const auto begin = static_cast<std::size_t>(body_.tokens[span.first].start);
  // A token's end is the index of its last character, hence the one added. Tokens at 0 to 5 and 7
  // to 7 give begin 0 and end 8, the eight characters of SELECT a, with whatever lies between
  // them.
  const auto end = static_cast<std::size_t>(body_.tokens[span.last - 1].end) + 1;
  return body_.text.substr(begin, end - begin);
}

sqlkit::Exprs BlockBuilder::parse(std::size_t first, std::size_t last, const Segment* edits) {
  if (first >= last) return {};
  const std::string_view text = text_of({.first = first, .last = last});
  // Where the tokens cannot stand for the statement's text read alone, the text is read.
  std::optional<std::vector<sqlkit::Token>> tokens =
      tokens_read_alone(body_.text, body_.tokens, first, last, dialect_.tokenizer().tables());
  if (!tokens && edits == nullptr) return parse_text(text);
  if (!tokens) {
    // A reader's edits need the tokens: the segment is read alone and edited.
    tokens = dialect_.tokenizer().tokenize(text);
    // The edits count in body tokens, so they fit only if reading the text alone gives as many
    // tokens. Otherwise the statement is parsed without them.
    if (tokens->size() != last - first) return parse_text(text);
  }
  if (edits != nullptr) apply_edits(*tokens, first, *edits);
  try {
    return keep(sqlkit::parse_tokens(*tokens, text, dialect_, sqlkit::ErrorLevel::WARN,
                                     &diagnostics_, sqlkit::ErrorLogging::ONCE));
  } catch (const sqlkit::SqlkitError& error) {
    diagnostics_.push_back(error.what());
    return {};
  }
}

sqlkit::Exprs BlockBuilder::parse_text(std::string_view text) {
  const std::string segment = text::strip(text);
  if (segment.empty()) return {};
  try {
    return keep(sqlkit::parse(segment, dialect_, sqlkit::ErrorLevel::WARN, &diagnostics_,
                              sqlkit::ErrorLogging::ONCE));
  } catch (const sqlkit::SqlkitError& error) {
    diagnostics_.push_back(error.what());
    return {};
  }
}

// Copies the statements into the builder's arena, so the nodes do not depend on the parse result.
// Nulls are dropped here, which lets first_of take front() without a further check.
sqlkit::Exprs BlockBuilder::keep(const sqlkit::ParseResult& parsed) {
  sqlkit::Exprs nodes;
  for (sqlkit::Expr* statement : parsed.statements) {
    if (statement != nullptr) nodes.push_back(statement->copy(arena_));
  }
  return nodes;
}

}  // namespace ostrel::lineage::parser::blocks
