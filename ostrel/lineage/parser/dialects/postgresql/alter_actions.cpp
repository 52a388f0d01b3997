// ALTER TABLE actions sqlkit reads only in part: RENAME CONSTRAINT, SET SCHEMA and ALTER COLUMN
// ... SET STORAGE. Each is entered with its action word consumed.
#include "ostrel/lineage/parser/dialects/postgresql/custom_parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

}  // namespace

Expr* CustomPostgresParser::_parse_alter_table_rename() {
  // current_word only peeks, so any other rename reaches the base method with its first word still
  // unread.
  if (current_word() != "CONSTRAINT") return PostgresParser::_parse_alter_table_rename();
  _advance();
  Expr* old_name = _parse_id_var();
  // Nothing here steps back: a null return leaves CONSTRAINT, and whatever matched after it,
  // consumed.
  if (old_name == nullptr || !_match_text_seq("TO")) return nullptr;
  Expr* new_name = _parse_id_var();
  if (new_name == nullptr) return nullptr;
  Expr* rename = make(exp::AlterRename, {{key::this_, old_name}});
  rename->set("to", new_name);
  rename->set(key::kind, "CONSTRAINT");
  return rename;
}

Expr* CustomPostgresParser::_parse_alter_table_set() {
  if (!_match_text_seq("SCHEMA")) return PostgresParser::_parse_alter_table_set();
  Expr* alter_set = make(exp::AlterSet);
  // With no name after SCHEMA the node still comes back, just without its schema argument.
  if (Expr* schema = _parse_id_var()) alter_set->set("schema", schema);
  return alter_set;
}

Expr* CustomPostgresParser::_parse_alter_table_alter() {
  // A successful match leaves the word in _prev, and upper turns it into the form the table is
  // keyed by.
  if (_match_texts(tables_->alter_alter_parsers)) {
    return tables_->alter_alter_parsers.at(upper(_prev->text))(*this);
  }
  _match(TT::COLUMN);
  Expr* column = _parse_field(true);
  const auto ac = exp::AlterColumn;
  // The chain relies on a failed match leaving the position alone: SET NOT NULL has to get past
  // the SET DEFAULT test with its SET unread.
  if (_match_pair(TT::DROP, TT::DEFAULT))
    return build(ac, {{key::this_, column}, {key::drop, true}});
  if (_match_pair(TT::SET, TT::DEFAULT)) {
    return build(ac, {{key::this_, column}, {key::default_, _parse_disjunction()}});
  }
  if (_match(TT::COMMENT))
    return build(ac, {{key::this_, column}, {key::comment, _parse_string()}});
  if (_match_text_seq({"DROP", "NOT", "NULL"})) {
    return build(ac, {{key::this_, column}, {key::drop, true}, {key::allow_null, true}});
  }
  if (_match_text_seq({"SET", "NOT", "NULL"})) {
    return build(ac, {{key::this_, column}, {key::allow_null, false}});
  }
  if (_match_text_seq({"SET", "VISIBLE"})) {
    return build(ac, {{key::this_, column}, {key::visible, "VISIBLE"}});
  }
  if (_match_text_seq({"SET", "INVISIBLE"})) {
    return build(ac, {{key::this_, column}, {key::visible, "INVISIBLE"}});
  }
  if (_match_text_seq({"SET", "STORAGE"})) {
    // The storage mode says nothing about lineage.
    if (present(_curr)) _advance();
    // SET STORAGE EXTERNAL on column c gives an AlterColumn holding c alone. Without this branch
    // the words would fall through to the type reading below.
    return build(ac, {{key::this_, column}});
  }

  // Both matches are optional, so c TYPE int and c SET DATA TYPE int arrive at the same type.
  // COLLATE is tried once and before USING, so that is the order the text must have.
  _match_text_seq({"SET", "DATA"});
  _match_text_seq("TYPE");
  Expr* dtype = _parse_types();
  Expr* collate = _match(TT::COLLATE) ? _parse_term() : nullptr;
  Expr* using_ = _match(TT::USING) ? _parse_disjunction() : nullptr;
  return build(
      ac,
      {{key::this_, column}, {key::dtype, dtype}, {key::collate, collate}, {key::using_, using_}});
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
