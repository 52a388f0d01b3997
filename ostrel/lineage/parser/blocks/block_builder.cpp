#include "ostrel/lineage/parser/blocks/block_builder.hpp"

#include <algorithm>

#include "ostrel/lineage/parser/blocks/token_span.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::blocks {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

}  // namespace

BlockBuilder::BlockBuilder(BodyText body, const sqlkit::Dialect& dialect, sqlkit::Arena& arena,
                           std::vector<std::string>& diagnostics, StatementStandIn* stand_in)
    : body_(body),
      dialect_(dialect),
      arena_(arena),
      diagnostics_(diagnostics),
      stand_in_(stand_in) {}

void BlockBuilder::build(const Piece& piece, sqlkit::Exprs& out) {
  if (sqlkit::stack_nearly_full()) throw TooDeep();
  switch (piece.kind) {
    case Piece::Kind::Quiet:
      return;
    case Piece::Kind::Statement: {
      if (stand_in_ != nullptr && piece.first < piece.last) {
        const auto begin = static_cast<std::size_t>(body_.tokens[piece.first].start);
        const auto end = static_cast<std::size_t>(body_.tokens[piece.last - 1].end) + 1;
        if (std::optional<std::string> text =
                stand_in_->replacement(body_.text.substr(begin, end - begin))) {
          for (sqlkit::Expr* node : parse_text(*text)) out.push_back(node);
          return;
        }
      }
      for (sqlkit::Expr* node : parse(piece.first, piece.last)) out.push_back(node);
      return;
    }
    case Piece::Kind::Return:
      out.push_back(arena_.make(exp::Return, {{key::this_, first_of(piece.first, piece.last)}}));
      return;
    case Piece::Kind::Block:
      out.push_back(block(piece.children));
      return;
    case Piece::Kind::If: {
      sqlkit::Expr* condition = first_of(piece.first, piece.last);
      const std::span<const Piece> branches(piece.children);
      sqlkit::Expr* then_branch = block(branches.first(std::min<std::size_t>(1, branches.size())));
      sqlkit::Expr* else_branch = branches.size() < 2 ? nullptr : block(branches.subspan(1));
      out.push_back(arena_.make(
          exp::IfBlock,
          {{key::this_, condition}, {key::true_, then_branch}, {key::false_, else_branch}}));
      return;
    }
    case Piece::Kind::While: {
      sqlkit::Expr* condition = first_of(piece.first, piece.last);
      out.push_back(arena_.make(exp::WhileBlock,
                                {{key::this_, condition}, {key::body, block(piece.children)}}));
      return;
    }
  }
}

sqlkit::Expr* BlockBuilder::block(std::span<const Piece> pieces) {
  sqlkit::Exprs statements;
  for (const Piece& piece : pieces) build(piece, statements);
  return arena_.make(exp::Block, {{key::expressions, statements}});
}

sqlkit::Expr* BlockBuilder::first_of(std::size_t first, std::size_t last) {
  const sqlkit::Exprs nodes = parse(first, last);
  return nodes.empty() ? nullptr : nodes.front();
}

sqlkit::Exprs BlockBuilder::parse(std::size_t first, std::size_t last) {
  if (first >= last) return {};
  const auto begin = static_cast<std::size_t>(body_.tokens[first].start);
  const auto end = static_cast<std::size_t>(body_.tokens[last - 1].end) + 1;
  const std::string_view text = body_.text.substr(begin, end - begin);
  // Where the tokens cannot stand for the statement's text read alone, the text is read.
  std::optional<std::vector<sqlkit::Token>> tokens =
      tokens_read_alone(body_.text, body_.tokens, first, last, dialect_.tokenizer().tables());
  if (!tokens) return parse_text(text);
  try {
    return keep(sqlkit::parse_tokens(*tokens, text, dialect_, sqlkit::ErrorLevel::WARN,
                                     &diagnostics_, sqlkit::ErrorLogging::ONCE));
  } catch (const sqlkit::SqlkitError& error) {
    diagnostics_.push_back(error.what());
    return {};
  }
}

sqlkit::Exprs BlockBuilder::parse_text(std::string_view text) {
  const std::string piece = text::strip(text);
  if (piece.empty()) return {};
  try {
    return keep(sqlkit::parse(piece, dialect_, sqlkit::ErrorLevel::WARN, &diagnostics_,
                              sqlkit::ErrorLogging::ONCE));
  } catch (const sqlkit::SqlkitError& error) {
    diagnostics_.push_back(error.what());
    return {};
  }
}

sqlkit::Exprs BlockBuilder::keep(const sqlkit::ParseResult& parsed) {
  sqlkit::Exprs nodes;
  for (sqlkit::Expr* statement : parsed.statements) {
    if (statement != nullptr) nodes.push_back(statement->copy(arena_));
  }
  return nodes;
}

}  // namespace ostrel::lineage::parser::blocks
