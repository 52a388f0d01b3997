// CREATE TRIGGER headers: the trigger, its timing, events and table. The body after the header
// (DECLARE, BEGIN, COMPOUND TRIGGER, CALL) is the adapter's to read statement by statement.
#include <optional>
#include <string>

#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

}  // namespace

Expr* CustomOracleParser::parse_trigger_header(const sqlkit::Token* start) {
  const bool replace = match_pair(TT::OR, TT::REPLACE);
  if (!match_token(TT::TRIGGER)) return parse_as_command(start);
  Expr* name = parse_table_parts();
  if (name == nullptr) return parse_as_command(start);
  std::string timing;
  if (match_text_seq({"INSTEAD", "OF"})) {
    timing = "INSTEAD OF";
  } else if (match_texts({"BEFORE", "AFTER", "FOR"})) {
    timing = upper(prev_token->text);
  } else {
    return parse_as_command(start);
  }
  // INSERT OR UPDATE OF a, b OR DELETE; a system trigger's events (LOGON, DDL, CREATE, ...)
  // are words of their own.
  sqlkit::Exprs events;
  while (present(curr_token) && curr_token->token_type != TT::ON) {
    const std::string event = upper(curr_token->text);
    advance_cursor();
    sqlkit::Exprs columns;
    if (event == "UPDATE" && match_text_seq("OF")) {
      columns = parse_csv([&] { return parse_column(); });
    }
    events.push_back(
        make(exp::TriggerEvent,
             {{key::this_, event},
              {key::columns, columns.empty() ? sqlkit::ValueRef() : sqlkit::ValueRef(columns)}}));
    if (!match_token(TT::OR)) break;
  }
  if (!match_token(TT::ON)) return parse_as_command(start);
  // ON SCHEMA, ON DATABASE and ON u.SCHEMA name no table; ON NESTED TABLE c OF v a view's.
  Expr* table = nullptr;
  if (!match_texts({"SCHEMA", "DATABASE", "PLUGGABLE"})) {
    if (match_text_seq({"NESTED", "TABLE"})) {
      parse_id_var();
      match_text_seq("OF");
    }
    table = parse_table_parts();
    if (table != nullptr && upper(table->name()) == "SCHEMA") table = nullptr;
  }
  // REFERENCING, FOLLOWS, ENABLE and WHEN (condition) only say when the body runs.
  std::optional<std::string> for_each;
  while (present(curr_token)) {
    if (match_text_seq({"FOR", "EACH", "ROW"})) {
      for_each = "ROW";
    } else if (match_token(TT::L_PAREN)) {
      for (int depth = 1; present(curr_token) && depth > 0; advance_cursor()) {
        if (curr_token->token_type == TT::L_PAREN) ++depth;
        if (curr_token->token_type == TT::R_PAREN) --depth;
      }
    } else {
      advance_cursor();
    }
  }
  Expr* properties =
      make(exp::TriggerProperties,
           {{key::table, table},
            {key::timing, timing},
            {key::events, events},
            {key::execute, make(exp::TriggerExecute)},
            {key::for_each, for_each ? sqlkit::ValueRef(*for_each) : sqlkit::ValueRef()}});
  return make(exp::Create,
              {{key::this_, name},
               {key::kind, "TRIGGER"},
               {key::replace, replace ? sqlkit::ValueRef(true) : sqlkit::ValueRef()},
               {key::properties, make(exp::Properties, {{key::expressions, {properties}}})}});
}

}  // namespace ostrel::lineage::parser::dialects::oracle
