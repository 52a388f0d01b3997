// CREATE TEMP TABLE that sqlkit gives up on (ON COMMIT, AS EXECUTE of a prepared statement):
// the table's columns and its source query.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/grammar/texts.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

}  // namespace

Expr* CustomPostgresParser::parse_pg_create_temp_table() {
  match_text_seq("TABLE");
  match_text_seq({"IF", "NOT", "EXISTS"});
  Expr* table = build(exp::Table, {{key::this_, parse_table_parts(true)}});

  Exprs columns;
  if (at(TT::L_PAREN)) {
    if (Expr* definitions = parse_schema()) {
      columns.assign(definitions->expressions().begin(), definitions->expressions().end());
    }
  }
  Expr* schema = build(exp::Schema, {{key::this_, table}, {key::expressions, columns}});

  if (match_text_seq({"ON", "COMMIT"}) && present(curr_token)) {
    std::string action = current_word();
    if (action == "DROP") {
      advance_cursor();
    } else if (action == "DELETE" || action == "PRESERVE") {
      advance_cursor();
      if (present(curr_token)) advance_cursor();
    }
  }

  Expr* query = nullptr;
  if (match_text_seq("AS")) {
    static const sqlkit::TokenSet kQueryStarts{TT::SELECT, TT::L_PAREN, TT::TABLE, TT::VALUES,
                                               TT::WITH};
    if (current_word() == "EXECUTE") {
      query = parse_execute_source();
    } else if (present(curr_token) && kQueryStarts.contains(curr_token->token_type)) {
      query = parse_statement();
    }
  }
  while (present(curr_token) && curr_token->token_type != TT::COMMA) advance_cursor();

  Expr* properties =
      make(exp::Properties, {{key::expressions, Exprs{make(exp::TemporaryProperty)}}});
  return build(exp::Create, {{key::this_, schema},
                             {key::kind, "TABLE"},
                             {key::expression, query},
                             {key::properties, properties}});
}

// AS EXECUTE name(arguments): the prepared statement of this parse with its $n put in.
Expr* CustomPostgresParser::parse_execute_source() {
  advance_cursor();
  std::string name = present(curr_token) ? lower(curr_token->text) : std::string();
  if (present(curr_token)) advance_cursor();

  std::vector<std::string> arguments;
  if (at(TT::L_PAREN)) {
    const sqlkit::Token* open = curr_token;
    int depth = 0;
    const sqlkit::Token* close = nullptr;
    while (present(curr_token)) {
      if (curr_token->token_type == TT::L_PAREN) ++depth;
      if (curr_token->token_type == TT::R_PAREN && --depth == 0) close = curr_token;
      advance_cursor();
      if (close != nullptr) break;
    }
    // The text inside the parentheses, nested calls kept whole.
    const sqlkit::Token* last = close != nullptr ? close - 1 : prev_token;
    if (last > open) {
      std::string argument_text = source_between(open + 1, last);
      Exprs statements = reparse_all("SELECT " + argument_text);
      if (!statements.empty() && statements.front() != nullptr) {
        for (Expr* item : statements.front()->expressions()) {
          try {
            bool is_string = item->is(exp::Literal) && item->arg(key::is_string).truthy();
            arguments.push_back(is_string ? item->sql("postgres") : item->sql());
          } catch (...) {  // an item that does not render ends the list
            break;
          }
        }
      }
    }
  }

  Expr* prepared = prepared_statement(name);
  if (prepared == nullptr) return nullptr;
  try {
    return reparse_one(substitute_positional_parameters(prepared->sql("postgres"), arguments));
  } catch (...) {  // a prepared statement that does not render has no source query here
    return nullptr;
  }
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
