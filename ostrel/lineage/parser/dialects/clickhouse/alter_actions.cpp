// The ALTER TABLE actions of ClickHouse that sqlkit reads as commands: MODIFY's column, setting
// and query forms, ADD PROJECTION and ADD ALIAS, and the actions that change no column or lineage.
#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

sqlkit::Parsed CustomClickHouseParser::parse_modify() {
  if (match_text_seq("QUERY")) {
    Expr* query = parse_ddl_select();
    if (query == nullptr) return nullptr;
    // The table is set once the ALTER has read it.
    return make(exp::Create,
                {{key::kind, "VIEW"},
                 {key::replace, true},
                 {key::expression, query},
                 {key::properties,
                  make(exp::Properties,
                       {{key::expressions, sqlkit::Exprs{make(exp::MaterializedProperty)}}})}});
  }
  if (match_text_seq("SETTING")) return parse_quiet_action();
  if (!match_token(TT::COLUMN)) return parse_alter_table_modify();
  const int64_t column_start = token_index;
  parse_exists();
  parse_id_var();
  // REMOVE ALIAS | DEFAULT | CODEC | TTL ... drops a property of the column, not the column.
  if (match_text_seq("REMOVE")) return parse_quiet_action();
  retreat_to(column_start);
  parse_exists();
  Expr* name = parse_id_var();
  // MODIFY COLUMN c TYPE T: the word only introduces the new type.
  match_text_seq("TYPE");
  Expr* column = parse_column_def(name);
  if (column == nullptr) return nullptr;
  return build(exp::ModifyColumn, {{key::this_, column}});
}

sqlkit::Parsed CustomClickHouseParser::parse_add() {
  // A projection, an alias name for a column and a column's statistics add no column the lineage
  // holds.
  if (curr_token != nullptr &&
      (upper(curr_token->text) == "PROJECTION" || upper(curr_token->text) == "ALIAS" ||
       upper(curr_token->text) == "STATISTICS")) {
    return parse_quiet_action();
  }
  return ClickHouseParser::class_tables().alter_parsers.at("ADD")(*this);
}

// The actions after a comma, each read by the rule of its first word; empty when one has none.
sqlkit::Parsed CustomClickHouseParser::parse_following_actions(sqlkit::Exprs actions) {
  while (present(next_token) && match_token(TT::COMMA)) {
    advance_cursor();
    auto rule = tables().alter_parsers.find(upper(prev_token->text));
    if (rule == tables().alter_parsers.end()) return {};
    for (Expr* action : rule->second(*this).nodes()) actions.push_back(action);
  }
  return actions;
}

sqlkit::Parsed CustomClickHouseParser::parse_quiet_action() {
  const sqlkit::Token* first = prev_token;
  int depth = 0;
  while (present(curr_token) && (depth > 0 || curr_token->token_type != TT::COMMA)) {
    if (curr_token->token_type == TT::L_PAREN) ++depth;
    if (curr_token->token_type == TT::R_PAREN) --depth;
    advance_cursor();
  }
  return parse_following_actions(
      {build(exp::Command, {{key::this_, find_sql(first, prev_token)}})});
}

// sqlkit's DROP takes only drops after a comma: DROP COLUMN y, COMMENT COLUMN x 'z' is one list.
sqlkit::Parsed CustomClickHouseParser::parse_drop_action() {
  const int64_t drop_at = token_index - 1;
  // A partition's value list takes the commas after it: sqlkit reads the partitions.
  parse_exists();
  if (match_token(TT::PARTITION, false)) {
    retreat_to(drop_at + 1);
    return ClickHouseParser::class_tables().alter_parsers.at("DROP")(*this);
  }
  retreat_to(drop_at);
  Expr* dropped = parse_alter_drop_action();
  if (dropped == nullptr) return nullptr;
  return parse_following_actions({dropped});
}

}  // namespace ostrel::lineage::parser::dialects
