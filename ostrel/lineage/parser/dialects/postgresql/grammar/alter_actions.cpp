// ALTER TABLE actions sqlkit reads only in part: RENAME CONSTRAINT, SET SCHEMA and ALTER COLUMN
// ... SET STORAGE. Each is entered with its action word consumed.
#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

}  // namespace

// RENAME CONSTRAINT a TO b puts a under `this` and b under `to`; other renames go to sqlkit. A
// missing name or TO gives null with the cursor left where reading stopped, and
// parse_non_table_alter_actions then carries on from there.
Expr* CustomPostgresParser::parse_alter_table_rename() {
  if (current_word() != "CONSTRAINT") return PostgresParser::parse_alter_table_rename();
  advance_cursor();
  Expr* old_name = parse_id_var();
  if (old_name == nullptr || !match_text_seq("TO")) return nullptr;
  Expr* new_name = parse_id_var();
  if (new_name == nullptr) return nullptr;
  Expr* rename = make(exp::AlterRename, {{key::this_, old_name}});
  rename->set("to", new_name);
  rename->set(key::kind, "CONSTRAINT");
  return rename;
}

// Only SCHEMA is handled here. If no name follows it, the AlterSet is still returned, without a
// schema.
Expr* CustomPostgresParser::parse_alter_table_set() {
  if (!match_text_seq("SCHEMA")) return PostgresParser::parse_alter_table_set();
  Expr* alter_set = make(exp::AlterSet);
  if (Expr* schema = parse_id_var()) alter_set->set("schema", schema);
  return alter_set;
}

Expr* CustomPostgresParser::parse_alter_table_alter() {
  // On a match the word is consumed, so prev_token is the matched word. It is put in upper case to
  // find its reader in the same table.
  if (match_texts(tables_->alter_alter_parsers)) {
    return tables_->alter_alter_parsers.at(upper(prev_token->text))(*this);
  }
  // COLUMN is optional, so a missing word is no error.
  match_token(TT::COLUMN);
  Expr* column = parse_field(true);
  const auto ac = exp::AlterColumn;
  if (match_pair(TT::DROP, TT::DEFAULT))
    return build(ac, {{key::this_, column}, {key::drop, true}});
  if (match_pair(TT::SET, TT::DEFAULT)) {
    return build(ac, {{key::this_, column}, {key::default_, parse_disjunction()}});
  }
  if (match_token(TT::COMMENT))
    return build(ac, {{key::this_, column}, {key::comment, parse_string()}});
  // Dropping NOT NULL sets both `drop` and `allow_null`, while SET NOT NULL below sets
  // `allow_null` to false and leaves `drop` out.
  if (match_text_seq({"DROP", "NOT", "NULL"})) {
    return build(ac, {{key::this_, column}, {key::drop, true}, {key::allow_null, true}});
  }
  if (match_text_seq({"SET", "NOT", "NULL"})) {
    return build(ac, {{key::this_, column}, {key::allow_null, false}});
  }
  if (match_text_seq({"SET", "VISIBLE"})) {
    return build(ac, {{key::this_, column}, {key::visible, "VISIBLE"}});
  }
  if (match_text_seq({"SET", "INVISIBLE"})) {
    return build(ac, {{key::this_, column}, {key::visible, "INVISIBLE"}});
  }
  if (match_text_seq({"SET", "STORAGE"})) {
    // The storage mode says nothing about lineage.
    if (present(curr_token)) advance_cursor();
    return build(ac, {{key::this_, column}});
  }

  // This is the last form because its words are optional: c TYPE int and c SET DATA TYPE int both
  // come here. The more specific SET forms must be tried before it. COLLATE and USING are read in
  // that order, and each is null when not written.
  match_text_seq({"SET", "DATA"});
  match_text_seq("TYPE");
  Expr* dtype = parse_types();
  Expr* collate = match_token(TT::COLLATE) ? parse_term() : nullptr;
  Expr* using_ = match_token(TT::USING) ? parse_disjunction() : nullptr;
  return build(
      ac,
      {{key::this_, column}, {key::dtype, dtype}, {key::collate, collate}, {key::using_, using_}});
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
