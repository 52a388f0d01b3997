/*
 * Builds the expression tree of a PL/pgSQL body in two passes: the tokens are cut into segments,
 * and a BlockBuilder turns those segments into nodes in the arena. There are two ways in.
 * read_body lets tokenizer errors through and hands diagnostics to its caller, while
 * read_on_tree_road first checks that each segment is of a kind it accepts and answers null for an
 * error or a diagnostic. dollar_quoted_content works on the text alone and cuts a body out of its
 * quotes.
 */
#include "ostrel/lineage/parser/dialects/postgresql/body/body_tree.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "ostrel/lineage/parser/blocks/block_builder.hpp"
#include "ostrel/lineage/parser/blocks/body_tokenizer.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/body/body_reader.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::pgpl_body {
namespace {

using blocks::Segment;

// Quoted names and strings give "", so a type written "record" in quotes is not taken for the
// keyword.
std::string word_of(const sqlkit::Token& token) {
  if (token.token_type == sqlkit::TokenType::IDENTIFIER ||
      token.token_type == sqlkit::TokenType::STRING) {
    return "";
  }
  return text::upper(token.text);
}

// What the tree road reads so far; the slices still to come leave the rest to the style.
bool covered(const Segment& segment, std::span<const sqlkit::Token> tokens) {
  static const std::unordered_set<std::string> statements = {
      "SELECT", "INSERT", "UPDATE", "DELETE", "MERGE", "WITH", "PERFORM", "CALL"};
  static const std::unordered_set<std::string> quiet = {
      "RAISE", "NULL", "EXIT", "CONTINUE", "ASSERT", "COMMIT", "ROLLBACK", "SAVEPOINT"};
  static const std::unordered_set<std::string> unread_types = {"RECORD", "REFCURSOR", "CURSOR",
                                                               "ALIAS"};
  // An empty segment gives "", which is in neither word set, so it is refused.
  const auto first_word = [&] {
    return segment.first < segment.last ? word_of(tokens[segment.first]) : std::string();
  };
  switch (segment.kind) {
    case Segment::Kind::Block:
    case Segment::Kind::If:
    case Segment::Kind::Handler:
      break;
    case Segment::Kind::While:
      // Spans on a While are the head of a FOREACH or of a FOR without rows.
      if (!segment.spans().empty()) return false;
      break;
    case Segment::Kind::Declare: {
      // Relies on the reader's order of spans: name, type, value.
      const blocks::TokenSpan type = segment.spans()[1];
      for (std::size_t i = type.first; i < type.last; ++i) {
        if (tokens[i].text.find('%') != std::string::npos) return false;
      }
      // ALIAS is in the set because the reader puts that word where the type would be.
      if (type.last == type.first + 1 && unread_types.contains(word_of(tokens[type.first]))) {
        return false;
      }
      break;
    }
    case Segment::Kind::Assign:
      // v := 1 has a target of one token and passes; r.f := 1 is refused.
      if (segment.spans()[0].last != segment.spans()[0].first + 1) return false;
      break;
    case Segment::Kind::Statement:
      if (!statements.contains(first_word())) return false;
      break;
    case Segment::Kind::Quiet:
      if (!quiet.contains(first_word())) return false;
      break;
    case Segment::Kind::Return:
      // RETURN NEXT and RETURN QUERY give rows, read later; RETURN and RETURN value are read.
      if (segment.first > 0 && word_of(tokens[segment.first - 1]) != "RETURN") return false;
      break;
    default:
      // Cursor declarations, FETCH and loops over rows end up here.
      return false;
  }
  // One refused segment at any depth refuses the whole body.
  for (const Segment& child : segment.children) {
    if (!covered(child, tokens)) return false;
  }
  return true;
}

}  // namespace

std::string_view dollar_quoted_content(std::string_view quoted) {
  std::string_view text = text::strip_view(quoted);
  // DO LANGUAGE plpgsql $$ ... $$
  const std::size_t open = text.find('$');
  if (open != std::string_view::npos && open > 0 &&
      text::upper(text.substr(0, std::min<std::size_t>(8, open))) == "LANGUAGE") {
    text.remove_prefix(open);
  }
  if (!text.starts_with('$')) return quoted;
  const std::size_t tag_end = text.find('$', 1);
  if (tag_end == std::string_view::npos) return quoted;
  const std::string_view tag = text.substr(0, tag_end + 1);
  // The last occurrence is the closing tag: "$b$ BEGIN END $b$" has tags at 0 and 14, which leaves
  // the 11 characters between them.
  const std::size_t close = text.rfind(tag);
  // A lone $$ finds its own opening tag again, so there is no body to cut out. The result is a
  // view into the argument's text and lives no longer than that text.
  if (close == std::string_view::npos || close <= tag_end) return quoted;
  return text.substr(tag.size(), close - tag.size());
}

sqlkit::Expr* read_on_tree_road(std::string_view body, const sqlkit::Dialect& dialect,
                                sqlkit::Arena& arena) {
  std::vector<sqlkit::Token> tokens;
  try {
    tokens = blocks::body_tokenizer(dialect).tokenize(body);
  } catch (const sqlkit::SqlkitError&) {
    return nullptr;
  }
  const std::optional<Segment> segments = read_body_segments(tokens);
  if (!segments || !covered(*segments, tokens)) return nullptr;
  // Kept local: a diagnostic makes the result null below, even if a tree was built, and its text
  // does not reach the caller.
  std::vector<std::string> diagnostics;
  blocks::BlockBuilder builder({.text = body, .tokens = tokens}, dialect, arena, diagnostics);
  sqlkit::Expr* tree = nullptr;
  try {
    tree = builder.block(segments->children);
  } catch (const blocks::TooDeep&) {
    return nullptr;
  }
  return diagnostics.empty() ? tree : nullptr;
}

sqlkit::Expr* read_body(std::string_view body, const sqlkit::Dialect& dialect, sqlkit::Arena& arena,
                        std::vector<std::string>& diagnostics) {
  // Not wrapped in a try, so text that cannot be tokenized throws to the caller.
  const std::vector<sqlkit::Token> tokens = blocks::body_tokenizer(dialect).tokenize(body);
  const std::optional<blocks::Segment> segments = read_body_segments(tokens);
  if (!segments) return nullptr;
  blocks::BlockBuilder builder({.text = body, .tokens = tokens}, dialect, arena, diagnostics);
  try {
    // The children are passed, not the outer segment, since the builder makes the Block itself.
    // Diagnostics may come along with a tree that is not null.
    return builder.block(segments->children);
  } catch (const blocks::TooDeep&) {
    return nullptr;
  }
}

}  // namespace ostrel::lineage::parser::pgpl_body
