// Views: the options before VIEW in any order, ALTER VIEW read as the CREATE OR REPLACE VIEW it
// amounts to, and the CHECK OPTION after a view's query, which changes no lineage.
#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

}  // namespace

bool CustomMySQLParser::at_view_after_options() {
  const int64_t saved = token_index;
  // ALGORITHM, DEFINER and SQL SECURITY come in any order.
  for (bool more = true; more;) {
    const int64_t before = token_index;
    if (match_text_seq("ALGORITHM")) {
      match_token(TT::EQ);
      if (present(curr_token)) advance_cursor();
    }
    skip_definer();
    // SQL SECURITY may reach the grammar as one token, and may take its value after `=`.
    if (match_text_seq({"SQL", "SECURITY"}) || match_texts({"SQL SECURITY"})) {
      match_token(TT::EQ);
      if (present(curr_token)) advance_cursor();
    }
    more = token_index != before;
  }
  const bool view = curr_token->token_type == TT::VIEW;
  if (!view) retreat_to(saved);
  return view;
}

// Entered on VIEW: VIEW name [(columns)] AS query [WITH [CASCADED | LOCAL] CHECK OPTION].
Expr* CustomMySQLParser::parse_view_definition(const sqlkit::Token* start, bool replace) {
  advance_cursor();
  // MariaDB's CREATE VIEW IF NOT EXISTS.
  const bool exists = match_text_seq({"IF", "NOT", "EXISTS"});
  Expr* name = parse_table_parts(true);
  if (name == nullptr) return parse_as_command(start);
  if (curr_token->token_type == TT::L_PAREN) name = parse_schema(name);
  if (!match_token(TT::ALIAS)) return parse_as_command(start);
  Expr* query = parse_ddl_select();
  if (query == nullptr || present(curr_token)) return parse_as_command(start);
  return build(exp::Create, {{key::this_, name},
                             {key::kind, "VIEW"},
                             {key::replace, replace},
                             {key::exists, exists ? sqlkit::ValueRef(true) : sqlkit::ValueRef()},
                             {key::expression, query}});
}

Expr* CustomMySQLParser::parse_ddl_select() {
  Expr* query = MySQLParser::parse_ddl_select();
  if (query == nullptr) return nullptr;
  const int64_t saved = token_index;
  if (match_token(TT::WITH)) {
    match_texts({"CASCADED", "LOCAL"});
    if (!match_text_seq({"CHECK", "OPTION"})) retreat_to(saved);
  }
  return query;
}

}  // namespace ostrel::lineage::parser::dialects
