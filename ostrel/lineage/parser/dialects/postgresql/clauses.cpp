// Clause rules sqlkit calls wherever the construct stands: WHERE CURRENT OF, the table-level
// NOT NULL shorthand, and the same-line adjacent string literals that PostgreSQL rejects.
#include <string>

#include "ostrel/lineage/parser/dialects/postgresql/custom_parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

constexpr std::string_view kAdjacentLiteralsMessage =
    "PARSE_ERROR: Same-line adjacent string literals are not valid in PostgreSQL (docs 4.1.2.1). "
    "String concatenation requires a newline.";

}  // namespace

Expr* CustomPostgresParser::_parse_where(bool skip_where_token) {
  if (!skip_where_token && !_match(TT::WHERE)) return nullptr;
  // The cursor's current row selects rows and brings no column with it.
  if (present(_curr) && present(_next) && upper(_curr->text) == "CURRENT" &&
      upper(_next->text) == "OF") {
    _advance(2);
    std::string cursor = "unknown";
    std::vector<std::string> comments;
    if (present(_curr)) {
      cursor = _curr->text;
      comments = _curr->comments;
      _advance();
    }
    Expr* marker = var("__cursor__" + cursor);
    return build(exp::Where, {{key::this_, marker}}, &comments);
  }
  return PostgresParser::_parse_where(true);
}

Expr* CustomPostgresParser::_parse_constraint() {
  if (present(_curr) && present(_next) && upper(_curr->text) == "NOT" &&
      upper(_next->text) == "NULL") {
    _advance(2);
    std::string column;
    if (present(_curr)) {
      column = _curr->text;
      _advance();
    }
    Expr* not_null =
        make(exp::NotNullColumnConstraint, {{key::this_, sqlkit::to_identifier(arena(), column)}});
    return build(exp::ColumnConstraint, {{key::kind, not_null}});
  }
  return PostgresParser::_parse_constraint();
}

Expr* CustomPostgresParser::_parse_atom() {
  if (_curr->token_type == TT::STRING && _next->token_type == TT::STRING) {
    if (_curr->line == _next->line) {
      diagnostics_.emplace_back(kAdjacentLiteralsMessage);
      _advance(2);
    }
    return nullptr;
  }
  return PostgresParser::_parse_atom();
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
