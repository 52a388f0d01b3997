// Clause rules sqlkit calls wherever the construct stands: WHERE CURRENT OF, the table-level
// NOT NULL shorthand, a foreign table column's OPTIONS, and the same-line adjacent string
// literals that PostgreSQL rejects.
#include <string>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

// clauses_test.cpp repeats this text and counts exact matches, so a change here has to be made
// there too.
constexpr std::string_view kAdjacentLiteralsMessage =
    "PARSE_ERROR: Same-line adjacent string literals are not valid in PostgreSQL (docs 4.1.2.1). "
    "String concatenation requires a newline.";

}  // namespace

// CURRENT and OF are tested together, so a column called current, as in WHERE current = 1, still
// goes to sqlkit. A cursor c1 becomes the Var __cursor__c1.
Expr* CustomPostgresParser::parse_where(bool skip_where_token) {
  if (!skip_where_token && !match_token(TT::WHERE)) return nullptr;
  // The cursor's current row selects rows and brings no column with it.
  if (present(curr_token) && present(next_token) && upper(curr_token->text) == "CURRENT" &&
      upper(next_token->text) == "OF") {
    advance_cursor(2);
    // This name stays when the statement ends right after OF.
    std::string cursor = "unknown";
    std::vector<std::string> comments;
    if (present(curr_token)) {
      cursor = curr_token->text;
      comments = curr_token->comments;
      advance_cursor();
    }
    Expr* marker = var("__cursor__" + cursor);
    return build(exp::Where, {{key::this_, marker}}, &comments);
  }
  // WHERE is already consumed by now, or the caller asked to skip it; with false the base rule
  // would look for a second one.
  return PostgresParser::parse_where(true);
}

Expr* CustomPostgresParser::parse_constraint() {
  if (present(curr_token) && present(next_token) && upper(curr_token->text) == "NOT" &&
      upper(next_token->text) == "NULL") {
    advance_cursor(2);
    std::string column;
    if (present(curr_token)) {
      column = curr_token->text;
      advance_cursor();
    }
    Expr* not_null =
        make(exp::NotNullColumnConstraint, {{key::this_, sqlkit::to_identifier(arena(), column)}});
    return build(exp::ColumnConstraint, {{key::kind, not_null}});
  }
  return PostgresParser::parse_constraint();
}

// The options are stepped over and not kept. The do-while counts the opening parenthesis before
// depth is first tested, and a list left unclosed ends with the tokens.
Expr* CustomPostgresParser::parse_column_options() {
  if (at(TT::L_PAREN)) {
    int depth = 0;
    do {
      if (at(TT::L_PAREN)) ++depth;
      if (at(TT::R_PAREN)) --depth;
      advance_cursor();
    } while (present(curr_token) && depth > 0);
  }
  return build(exp::ColumnConstraint, {{key::kind, "OPTIONS"}});
}

// On one line the pair is reported and consumed, so 'a' 'b' 'c' goes on from 'c'. On different
// lines nothing is consumed, and null leaves both literals to the caller.
Expr* CustomPostgresParser::parse_atom() {
  if (curr_token->token_type == TT::STRING && next_token->token_type == TT::STRING) {
    if (curr_token->line == next_token->line) {
      diagnostics_.emplace_back(kAdjacentLiteralsMessage);
      advance_cursor(2);
    }
    return nullptr;
  }
  return PostgresParser::parse_atom();
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
