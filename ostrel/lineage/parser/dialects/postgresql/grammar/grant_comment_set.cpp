// GRANT, REVOKE, COMMENT and SET: statements without data flow of their own that must not stay
// opaque Commands. SET search_path hands its schema list on as JSON text.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/grammar/texts.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

}  // namespace

Expr* CustomPostgresParser::parse_marker_after_library(Expr* library_result, int64_t start,
                                                       std::string_view kind) {
  if (library_result == nullptr || !library_result->is(exp::Command)) return library_result;
  retreat_to(start);
  skip_to_statement_end();
  return kind_only(exp::Create, {{key::kind, kind}});
}

Expr* CustomPostgresParser::parse_grant() {
  int64_t start = token_index;
  return parse_marker_after_library(PostgresParser::parse_grant(), start, "GRANT");
}

Expr* CustomPostgresParser::parse_revoke() {
  int64_t start = token_index;
  return parse_marker_after_library(PostgresParser::parse_revoke(), start, "REVOKE");
}

Expr* CustomPostgresParser::parse_pg_comment() {
  int64_t start = token_index;
  return parse_marker_after_library(PostgresParser::parse_comment(), start, "COMMENT");
}

Expr* CustomPostgresParser::parse_pg_set() {
  int64_t start = token_index;
  Expr* library_result = PostgresParser::parse_set();
  if (library_result != nullptr && !library_result->is(exp::Command)) return library_result;

  retreat_to(start);
  std::vector<const sqlkit::Token*> tokens;
  while (present(curr_token)) {
    tokens.push_back(curr_token);
    advance_cursor();
  }
  auto empty_name = [&] { return sqlkit::to_identifier(arena(), ""); };

  if (tokens.size() > 2 && upper(tokens[0]->text) == "SEARCH_PATH" &&
      (upper(tokens[1]->text) == "TO" || tokens[1]->token_type == TT::EQ)) {
    // Cut from the source, so that a qualified entry keeps its form (s.x).
    std::vector<std::string> schemas;
    for (const std::string& piece :
         split_top_level(source_between(tokens[2], tokens.back()), ',')) {
      std::string entry = text::strip(piece);
      if (!entry.empty()) schemas.push_back(strip_quote_characters(entry));
    }
    if (!schemas.empty()) {
      return build(exp::Create, {{key::this_, empty_name()},
                                 {key::kind, "SET SEARCH_PATH"},
                                 {key::expression, string_literal(json_string_array(schemas))}});
    }
  }
  return build(exp::Create, {{key::this_, empty_name()}, {key::kind, "SET"}});
}

Expr* CustomPostgresParser::parse_set(bool unset, bool tag) {
  int64_t index = token_index;
  Exprs items = parse_csv([&] { return parse_set_item(); });
  Expr* set = build(exp::Set, {{key::expressions, items}, {key::unset, unset}, {key::tag, tag}});
  if (!present(curr_token)) return set;
  if (!items.empty()) {
    // The rest of a value list (search_path = a, b) belongs to the SET; what
    // follows them (a function's body, its other clauses) is the caller's. The item list may
    // have taken the first comma already.
    bool after_comma = prev_token->token_type == TT::COMMA;
    while (present(curr_token) && (after_comma || (at(TT::COMMA) && present(next_token)))) {
      if (!after_comma) advance_cursor();
      advance_cursor();
      while (at(TT::DOT) && present(next_token)) advance_cursor(2);
      after_comma = false;
    }
    return set;
  }
  retreat_to(index);
  return parse_as_command(prev_token);
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
