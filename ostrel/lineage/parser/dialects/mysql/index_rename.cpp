// Index options after the key list (CREATE INDEX i ON t (c) USING BTREE) and RENAME TABLE.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/parser.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

// Turns index options and RENAME TABLE statements into tree nodes. The index reader goes through
// its clauses in one pass and stores an empty list as a null value, so an absent clause and an
// empty one look the same in the node. The rename reader takes the statement's text, tokenizes it
// again and walks the new tokens through with_tokens. When that text can't be tokenized or gives
// no old and new name, the statement is kept as a plain command that starts at the saved RENAME
// token.
sqlkit::ValueRef list_or_null(const Exprs& items) {
  return items.empty() ? sqlkit::ValueRef() : sqlkit::ValueRef(items);
}

}  // namespace

Expr* CustomMySQLParser::_parse_index_params() {
  Expr* using_ = _match(TT::USING) ? _parse_var(true) : nullptr;

  Exprs columns;
  // This only looks at the parenthesis and leaves it in place, because the wrapped list reader
  // takes it itself.
  if (_match(TT::L_PAREN, false)) {
    columns = _parse_wrapped_csv([&] { return _parse_with_operator(); });
  }

  // MySQL writes the index type and options after the key list as well.
  while (true) {
    if (_match(TT::USING)) {
      // A later USING replaces an earlier one: for USING HASH (c) USING BTREE the node holds
      // BTREE.
      using_ = _parse_var(true);
    } else if (_match(TT::COMMENT)) {
      // The comment text is read only to move past it; the node does not keep it. The engine
      // attributes below are treated the same way, with or without the equals sign.
      _parse_string();
    } else if (_match_text_seq("ENGINE_ATTRIBUTE") ||
               _match_text_seq("SECONDARY_ENGINE_ATTRIBUTE")) {
      _match(TT::EQ);
      _parse_string();
    } else {
      break;
    }
  }

  Exprs include;
  if (_match_text_seq("INCLUDE")) include = _parse_wrapped_id_vars();
  Exprs partition_by = _parse_partition_by();
  Exprs with_storage;
  if (_match(TT::WITH)) with_storage = _parse_wrapped_properties();
  Expr* tablespace = _match_text_seq({"USING", "INDEX", "TABLESPACE"}) ? _parse_var(true) : nullptr;
  Expr* where = _parse_where();
  Expr* on = _match(TT::ON) ? _parse_field() : nullptr;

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
Expr* CustomMySQLParser::_parse_rename_mysql() {
  // Kept from before anything is consumed, so that each fallback below can hand over the statement
  // from its first word.
  const sqlkit::Token* rename = _curr;
  _match_text_seq("RENAME");
  if (!present(_curr) || _curr->token_type != TT::STRING) return _parse_as_command(rename);
  std::string raw = text::strip(_curr->text);
  _advance();
  _match(TT::SEMICOLON);

  // Other RENAME forms go on as text with the keyword put back, since raw starts after it: USER a
  // TO b becomes RENAME USER a TO b.
  if (!text::starts_with(upper(raw), "TABLE")) return ddl_statement("RENAME " + raw);

  std::vector<sqlkit::Token> tokens;
  try {
    tokens = sqlkit::Tokenizer::for_dialect("mysql").tokenize(raw);
  } catch (const sqlkit::TokenError&) {
    return _parse_as_command(rename);
  }
  Expr* first_old = nullptr;
  Exprs actions = with_tokens(tokens, raw, [&] {
    Exprs renames;
    _match(TT::TABLE);
    while (present(_curr)) {
      Expr* old_name = _parse_table_parts(true);
      // A pair that breaks off ends the loop, and the pairs already read are still returned.
      if (old_name == nullptr || !_match_text_seq("TO") || !present(_curr)) break;
      Expr* new_name = _parse_table_parts(true);
      if (new_name == nullptr) break;
      Expr* action = make(exp::AlterRename, {{key::this_, new_name}});
      action->set("rename_from", old_name);
      renames.push_back(action);
      // The old name already hangs under its action, so the Alter node gets a copy of its own. For
      // TABLE a TO b, c TO d there are two actions, and the Alter node names a.
      if (first_old == nullptr) first_old = old_name->copy(arena());
      if (!_match(TT::COMMA)) break;
    }
    return renames;
  });
  if (actions.empty()) return _parse_as_command(rename);
  return build(exp::Alter,
               {{key::this_, first_old}, {key::kind, "RENAME"}, {key::actions, actions}});
}

}  // namespace ostrel::lineage::parser::dialects
