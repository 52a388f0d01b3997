// Index options after the key list (CREATE INDEX i ON t (c) USING BTREE) and RENAME TABLE.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

// An empty list becomes a null value, so a clause that was absent, such as INCLUDE, is handed to
// build as null rather than as a list with no items.
sqlkit::ValueRef list_or_null(const Exprs& items) {
  return items.empty() ? sqlkit::ValueRef() : sqlkit::ValueRef(items);
}

}  // namespace

// Each clause is optional, but the clauses are tried in one fixed order, and a clause that does
// not match leaves the cursor where it is for the next one.
Expr* CustomMySQLParser::parse_index_params() {
  Expr* using_ = match_token(TT::USING) ? parse_var(true) : nullptr;

  Exprs columns;
  // The false makes this a look ahead: the parenthesis stays in place because parse_wrapped_csv
  // reads it itself.
  if (match_token(TT::L_PAREN, false)) {
    columns = parse_wrapped_csv([&] { return parse_with_operator(); });
  }

  // MySQL writes the index type and options after the key list as well.
  while (true) {
    // Options may come in any order and may repeat. A later USING replaces an earlier one, so
    // USING HASH (c) USING BTREE ends with BTREE.
    if (match_token(TT::USING)) {
      using_ = parse_var(true);
    } else if (match_token(TT::COMMENT)) {
      // The comment text and the attribute strings are read only to move past them; no argument of
      // the node holds them.
      parse_string();
    } else if (match_text_seq("ENGINE_ATTRIBUTE") || match_text_seq("SECONDARY_ENGINE_ATTRIBUTE")) {
      match_token(TT::EQ);
      parse_string();
    } else {
      break;
    }
  }

  Exprs include;
  if (match_text_seq("INCLUDE")) include = parse_wrapped_id_vars();
  Exprs partition_by = parse_partition_by();
  Exprs with_storage;
  if (match_token(TT::WITH)) with_storage = parse_wrapped_properties();
  Expr* tablespace = match_text_seq({"USING", "INDEX", "TABLESPACE"}) ? parse_var(true) : nullptr;
  Expr* where = parse_where();
  Expr* on = match_token(TT::ON) ? parse_field() : nullptr;

  return build(exp::IndexParameters, {{key::using_, using_},
                                      {key::columns, list_or_null(columns)},
                                      {key::include, list_or_null(include)},
                                      {key::partition_by, list_or_null(partition_by)},
                                      {key::where, where},
                                      {key::with_storage, list_or_null(with_storage)},
                                      {key::tablespace, tablespace},
                                      {key::on, on}});
}

// RENAME is a command word: the rest of the statement arrives as one string, which is read again
// with MySQL's rules, so that `quoted` names and db.name parts come out as identifiers.
Expr* CustomMySQLParser::parse_rename_mysql() {
  // Kept from before the keyword is consumed, so that each fallback to parse_as_command starts
  // from RENAME itself.
  const sqlkit::Token* rename = curr_token;
  match_text_seq("RENAME");
  if (!present(curr_token) || curr_token->token_type != TT::STRING) return parse_as_command(rename);
  std::string raw = text::strip(curr_token->text);
  advance_cursor();
  match_token(TT::SEMICOLON);

  // Other forms stay text: a tail of USER a TO b gives a statement held as RENAME USER a TO b.
  if (!text::starts_with(upper(raw), "TABLE")) return ddl_statement("RENAME " + raw);

  std::vector<sqlkit::Token> tokens;
  try {
    tokens = sqlkit::Tokenizer::for_dialect("mysql").tokenize(raw);
  } catch (const sqlkit::TokenError&) {
    // The tail can fail to tokenize when it is read again; the statement then becomes a command
    // and the error does not leave this method.
    return parse_as_command(rename);
  }
  Expr* first_old = nullptr;
  // The lambda runs with the cursor on the new tokens. For TABLE a TO b, c TO d it returns two
  // actions, b with rename_from a and d with rename_from c. A pair that breaks off ends the loop
  // but keeps the pairs before it.
  Exprs actions = with_tokens(tokens, raw, [&] {
    Exprs renames;
    match_token(TT::TABLE);
    while (present(curr_token)) {
      Expr* old_name = parse_table_parts(true);
      if (old_name == nullptr || !match_text_seq("TO") || !present(curr_token)) break;
      Expr* new_name = parse_table_parts(true);
      if (new_name == nullptr) break;
      Expr* action = make(exp::AlterRename, {{key::this_, new_name}});
      action->set("rename_from", old_name);
      renames.push_back(action);
      // The first old name is also the target of the Alter node. It is copied because the original
      // already belongs to its action as rename_from.
      if (first_old == nullptr) first_old = old_name->copy(arena());
      if (!match_token(TT::COMMA)) break;
    }
    return renames;
  });
  if (actions.empty()) return parse_as_command(rename);
  return build(exp::Alter,
               {{key::this_, first_old}, {key::kind, "RENAME"}, {key::actions, actions}});
}

}  // namespace ostrel::lineage::parser::dialects
