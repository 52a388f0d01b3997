// Rowset functions in FROM that declare their result's columns: OPENXML(doc, path [, flags])
// WITH (columns), OPENROWSET(BULK 'file', options) [WITH (columns)] and PREDICT(MODEL = m,
// DATA = t AS d) WITH (columns). Each is read as a call whose result columns are those the WITH
// list declares (or the alias lists), so the query reads them as a table function's. OPENJSON's
// path may be an expression. A DELETE, UPDATE, INSERT or MERGE with OUTPUT in parentheses is a
// derived table of the OUTPUT list's rows.
#include <string>

#include "ostrel/lineage/parser/dialects/tsql/grammar/parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::tsql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

// The data a PREDICT scores, kept apart from the call's arguments: it is a table of the query,
// which reads it as a source of its own.
const sqlkit::ArgKey kPredictData = sqlkit::ArgKey::intern("predict_data");

}  // namespace

Expr* CustomTSQLParser::parse_table(bool schema, bool joins, const sqlkit::TokenSet* alias_tokens,
                                    bool parse_bracket, bool is_db_reference, bool parse_partition,
                                    bool consume_pipe) {
  if (!schema && !joins && at_rowset_function()) return parse_rowset_function();
  if (!schema && at_dml_rows()) return parse_dml_rows();
  return TSQLParser::parse_table(schema, joins, alias_tokens, parse_bracket, is_db_reference,
                                 parse_partition, consume_pipe);
}

bool CustomTSQLParser::at_dml_rows() const {
  if (!present(curr_token) || curr_token->token_type != TT::L_PAREN || !present(next_token)) {
    return false;
  }
  const TT type = next_token->token_type;
  return type == TT::DELETE || type == TT::UPDATE || type == TT::INSERT || type == TT::MERGE;
}

Expr* CustomTSQLParser::parse_dml_rows() {
  advance_cursor();
  Expr* dml = parse_statement();
  match_r_paren();
  Expr* alias = parse_table_alias();
  Expr* target = dml == nullptr ? nullptr : dml->this_();
  if (target != nullptr && target->is(exp::Schema)) target = target->this_();
  // DELETE t without FROM names its table among the tables it deletes from.
  if ((target == nullptr || !target->is(exp::Table)) && dml != nullptr &&
      !dml->find_arg(key::tables).list().empty()) {
    target = dml->find_arg(key::tables).list().front();
  }
  const Expr* returning = dml == nullptr ? nullptr : dml->find_arg(key::returning).node();
  if (target == nullptr || !target->is(exp::Table) || returning == nullptr) {
    return build(exp::Subquery, {{key::this_, dml}, {key::alias, alias}});
  }
  // The rows are the OUTPUT list's, its deleted and inserted columns the target's.
  const std::string row_name(target->alias_or_name());
  Exprs items;
  for (const Expr* item : returning->expressions()) {
    Expr* copy = item->copy(arena());
    for (Expr* column : copy->find_all(exp::Column).to_vector()) {
      const std::string qualifier = upper(column->text(key::table));
      if (qualifier == "DELETED" || qualifier == "INSERTED") {
        column->set(key::table, sqlkit::to_identifier(arena(), row_name));
      }
    }
    items.push_back(copy);
  }
  Expr* from = make(exp::From, {{key::this_, target->copy(arena())}});
  const Expr* where =
      dml->is({exp::Delete, exp::Update}) ? dml->find_arg(key::where).node() : nullptr;
  Expr* rows = make(exp::Select, {{key::expressions, items},
                                  {key::from_, from},
                                  {key::where, where ? where->copy(arena()) : nullptr}});
  return build(exp::Subquery, {{key::this_, rows}, {key::alias, alias}});
}

bool CustomTSQLParser::at_rowset_function() const {
  if (!present(curr_token) || !present(next_token) || next_token->token_type != TT::L_PAREN) {
    return false;
  }
  const std::string name = upper(curr_token->text);
  if (name == "OPENXML" || name == "PREDICT") return true;
  // OPENROWSET('provider', ...) stays sqlkit's.
  const auto bulk_at = static_cast<std::size_t>(token_index + 2);
  return name == "OPENROWSET" && bulk_at < token_list.size() &&
         upper(token_list[bulk_at].text) == "BULK";
}

Expr* CustomTSQLParser::parse_rowset_function() {
  const std::string name = upper(curr_token->text);
  advance_cursor(2);
  Exprs arguments;
  Expr* data = nullptr;
  if (name == "OPENROWSET") {
    // BULK 'file' [, option = value | SINGLE_BLOB | ...]: the file is what the rows come from.
    match_text_seq("BULK");
    if (Expr* file = parse_primary()) arguments.push_back(file);
    skip_to_closing_paren();
  } else if (name == "PREDICT") {
    parse_csv([&]() -> Expr* {
      Expr* option = parse_var(true);
      if (option == nullptr || !match_token(TT::EQ)) return option;
      if (upper(option->name()) == "DATA") {
        data = parse_table();
        return data;
      }
      Expr* value = parse_bitwise();
      if (value != nullptr && upper(option->name()) == "MODEL") arguments.push_back(value);
      return value;
    });
    match_r_paren();
  } else {
    arguments = parse_csv([&] { return parse_bitwise(); });
    match_r_paren();
  }
  Exprs columns;
  if (match_pair(TT::WITH, TT::L_PAREN)) {
    // name type [column pattern]: the pattern only says where in the document a value is.
    columns = parse_csv([&]() -> Expr* {
      Expr* column = parse_id_var();
      if (column == nullptr) return nullptr;
      parse_types();
      match_token(TT::STRING);
      return column;
    });
    match_r_paren();
  }
  Expr* call =
      build(exp::Anonymous, {{key::this_, std::string_view(name)}, {key::expressions, arguments}});
  if (data != nullptr) call->set(kPredictData, data);
  Expr* alias = parse_table_alias();
  if (!columns.empty()) {
    if (alias == nullptr) alias = make(exp::TableAlias);
    if (alias->arg(key::columns).list().empty()) alias->set(key::columns, columns);
  }
  return build(exp::Table, {{key::this_, call}, {key::alias, alias}});
}

Expr* CustomTSQLParser::parse_open_json() {
  // OPENJSON(ISNULL(@j, '{}'), ISNULL(@p, '$.a')): a path that is no literal is read as the
  // expression it is; everything else is sqlkit's.
  const int64_t start = token_index;
  parse_bitwise();
  if (!match_token(TT::COMMA) || (present(curr_token) && curr_token->token_type == TT::STRING)) {
    retreat_to(start);
    return TSQLParser::parse_open_json();
  }
  retreat_to(start);
  Expr* json = parse_bitwise();
  match_token(TT::COMMA);
  Expr* path = parse_bitwise();
  if (!match_pair(TT::R_PAREN, TT::WITH)) {
    return build(exp::OpenJSON, {{key::this_, json}, {key::path, path}});
  }
  match_l_paren();
  Exprs columns = parse_csv([&]() -> Expr* {
    Expr* name = parse_field(true);
    Expr* kind = parse_types();
    Expr* column_path = parse_string();
    const bool as_json = match_pair(TT::ALIAS, TT::JSON);
    return build(
        exp::OpenJSONColumnDef,
        {{key::this_, name}, {key::kind, kind}, {key::path, column_path}, {key::as_json, as_json}});
  });
  return build(exp::OpenJSON, {{key::this_, json}, {key::path, path}, {key::expressions, columns}});
}

}  // namespace ostrel::lineage::parser::dialects::tsql
