// ALTER actions: DROP of columns, indexes, keys and system versioning, READ ONLY, CONVERT TO
// CHARACTER SET and the character-set and collation options.
#include <string>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

}  // namespace

// Each form is tried before the final fallback, so a word that matches none of them is read as a
// column name. The forms that carry no lineage collapse to a text marker from ddl_statement, with
// their names skipped, while indexes, keys and columns become Drop nodes.
Expr* CustomMySQLParser::parse_alter_drop_mysql() {
  std::string keyword = word(curr_token);
  if (keyword == "CHECK" || keyword == "CONSTRAINT") {
    advance_cursor();
    parse_exists();
    if (present(curr_token)) advance_cursor();
    return ddl_statement("DROP " + keyword);
  }
  // MariaDB's system-versioned tables: the history and its period hold no lineage.
  if (match_text_seq({"SYSTEM", "VERSIONING"})) return ddl_statement("DROP SYSTEM VERSIONING");
  if (match_text_seq({"PERIOD", "FOR"})) {
    if (present(curr_token)) advance_cursor();
    return ddl_statement("DROP PERIOD");
  }
  // A bare DROP at the end of the input stops here, before the fallback could try to read a
  // column.
  if (!present(curr_token)) return ddl_statement("DROP");

  if (keyword == "PARTITION") {
    advance_cursor();
    parse_exists();
    if (present(curr_token)) advance_cursor();
    // DROP PARTITION p1, p2: a comma before a word that opens no action continues the list.
    while (curr_token->token_type == TT::COMMA && present(next_token) &&
           tables_->alter_parsers.find(sqlkit::UpperKey(next_token->text).view()) ==
               tables_->alter_parsers.end()) {
      // Skips the comma and the name together. In DROP PARTITION p1, p2, ENGINE=InnoDB this passes
      // p2, then stops at the comma before ENGINE so that the option is left for the caller.
      advance_cursor(2);
    }
    return ddl_statement("DROP PARTITION");
  }
  if (keyword == "INDEX" || keyword == "KEY") {
    advance_cursor();
    // IF EXISTS has to be consumed before the name is read. The flag also gates the list below:
    // without it a comma is left alone and belongs to the next action.
    const bool exists = parse_exists();
    Expr* index = parse_var(true);
    // DROP INDEX IF EXISTS a, b: the names after the first drop indexes too.
    while (exists && curr_token->token_type == TT::COMMA && present(next_token) &&
           tables_->alter_parsers.find(sqlkit::UpperKey(next_token->text).view()) ==
               tables_->alter_parsers.end()) {
      advance_cursor(2);
    }
    return make(exp::Drop, {{key::this_, index}, {key::kind, "INDEX"}, {key::exists, exists}});
  }
  if (keyword == "PRIMARY" || keyword == "PRIMARY KEY") {
    advance_cursor();
    // The tokenizer may deliver PRIMARY KEY as one token or as two words; KEY is matched
    // separately only in the second case.
    if (keyword == "PRIMARY") match_text_seq("KEY");
    return make(exp::Drop, {{key::kind, "PRIMARY KEY"}});
  }
  if (keyword == "FOREIGN" || keyword == "FOREIGN KEY") {
    advance_cursor();
    if (keyword == "FOREIGN") match_text_seq("KEY");
    const bool exists = match_text_seq({"IF", "EXISTS"});
    // The name is optional: at the end of the input or at a semicolon it stays null and the Drop
    // carries only its kind.
    Expr* name =
        present(curr_token) && curr_token->token_type != TT::SEMICOLON ? parse_var(true) : nullptr;
    return make(exp::Drop, {{key::this_, name},
                            {key::kind, "FOREIGN KEY"},
                            {key::exists, exists ? sqlkit::ValueRef(true) : sqlkit::ValueRef()}});
  }
  // DROP [COLUMN] c.
  match_text_seq("COLUMN");
  return make(exp::Drop, {{key::this_, parse_column()}, {key::kind, "COLUMN"}});
}

// Consumes the optional equals sign and one value token, so READ ONLY = 1 and READ ONLY 1 give the
// same marker, which does not keep the value.
Expr* CustomMySQLParser::parse_alter_read_only() {
  match_text_seq("ONLY");
  match_token(TT::EQ);
  match_token(TT::ALIAS);
  if (present(curr_token)) advance_cursor();
  return ddl_statement("READ ONLY");
}

Expr* CustomMySQLParser::parse_alter_convert() {
  match_text_seq("TO");
  // CHARACTER SET may arrive as one token or two, and CHARSET is accepted as well; the charset
  // name after it is skipped.
  std::string keyword = word(curr_token);
  if (keyword == "CHARACTER SET" || keyword == "CHARSET") {
    advance_cursor();
  } else {
    match_text_seq({"CHARACTER", "SET"});
  }
  if (present(curr_token)) advance_cursor();
  return ddl_statement("CONVERT TO CHARACTER SET");
}

// Passes default as false, where the DEFAULT form in parse_alter_default_option passes true.
Expr* CustomMySQLParser::parse_alter_character_set() {
  match_token(TT::EQ);
  match_token(TT::ALIAS);
  return build(exp::CharacterSetProperty,
               {{key::this_, parse_unquoted_field()}, {key::default_, false}});
}

Expr* CustomMySQLParser::parse_alter_default_option() {
  std::string keyword = word(curr_token);
  if (keyword == "CHARACTER SET" || keyword == "CHARACTER" || keyword == "CHARSET") {
    advance_cursor();
    if (word(curr_token) == "SET") advance_cursor();
    match_token(TT::EQ);
    match_token(TT::ALIAS);
    return build(exp::CharacterSetProperty,
                 {{key::this_, parse_unquoted_field()}, {key::default_, true}});
  }
  if (keyword == "COLLATE") {
    advance_cursor();
    match_token(TT::EQ);
    match_token(TT::ALIAS);
    return build(exp::CollateProperty, {{key::this_, parse_unquoted_field()}});
  }
  // Nothing has been consumed on this path, so prev_token is still the word before the option and
  // the command text starts there: DEFAULT x = 1 becomes a DEFAULT command with the rest as its
  // text.
  return parse_as_command(prev_token);
}

}  // namespace ostrel::lineage::parser::dialects
