// ALTER actions: DROP of columns, indexes and keys, READ ONLY, CONVERT TO CHARACTER SET and the
// character-set and collation options.
#include <string>

#include "ostrel/lineage/parser/dialects/mysql/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

}  // namespace

// Reads the action from the word after DROP. Constraints and partitions become plain text without
// their names; indexes, keys and columns become Drop nodes.
Expr* CustomMySQLParser::_parse_alter_drop_mysql() {
  std::string keyword = word(_curr);
  if (keyword == "CHECK" || keyword == "CONSTRAINT") {
    _advance();
    if (present(_curr)) _advance();
    return ddl_statement("DROP " + keyword);
  }
  // Has to come before the column case at the end, which would otherwise look for a column where
  // no token is left.
  if (!present(_curr)) return ddl_statement("DROP");

  if (keyword == "PARTITION") {
    _advance();
    if (present(_curr)) _advance();
    // DROP PARTITION p1, p2: a comma before a word that opens no action continues the list.
    while (_curr->token_type == TT::COMMA && present(_next) &&
           tables_->alter_parsers.find(sqlkit::UpperKey(_next->text).view()) ==
               tables_->alter_parsers.end()) {
      // Each turn passes one comma and one name. For p1, p2, p3 the first name is already behind
      // the cursor, the loop turns twice, and a comma before the next action stays unread.
      _advance(2);
    }
    return ddl_statement("DROP PARTITION");
  }
  if (keyword == "INDEX" || keyword == "KEY") {
    _advance();
    return make(exp::Drop, {{key::this_, _parse_var(true)}, {key::kind, "INDEX"}});
  }
  // The keyword may arrive as one token or as two; KEY is matched separately only when PRIMARY
  // came alone. No name is kept, as a table has a single primary key.
  if (keyword == "PRIMARY" || keyword == "PRIMARY KEY") {
    _advance();
    if (keyword == "PRIMARY") _match_text_seq("KEY");
    return make(exp::Drop, {{key::kind, "PRIMARY KEY"}});
  }
  if (keyword == "FOREIGN" || keyword == "FOREIGN KEY") {
    _advance();
    if (keyword == "FOREIGN") _match_text_seq("KEY");
    Expr* name = present(_curr) && _curr->token_type != TT::SEMICOLON ? _parse_var(true) : nullptr;
    return make(exp::Drop, {{key::this_, name}, {key::kind, "FOREIGN KEY"}});
  }
  // DROP [COLUMN] c.
  _match_text_seq("COLUMN");
  // Whatever matched no keyword above is taken as a column, with or without COLUMN. A new DROP
  // form must therefore be tested earlier, or its keyword would be read as a column name.
  return make(exp::Drop, {{key::this_, _parse_column()}, {key::kind, "COLUMN"}});
}

Expr* CustomMySQLParser::_parse_alter_read_only() {
  _match_text_seq("ONLY");
  _match(TT::EQ);
  _match(TT::ALIAS);
  if (present(_curr)) _advance();
  return ddl_statement("READ ONLY");
}

// The character set name is passed and not kept; a COLLATE after it is left for the caller.
Expr* CustomMySQLParser::_parse_alter_convert() {
  _match_text_seq("TO");
  std::string keyword = word(_curr);
  if (keyword == "CHARACTER SET" || keyword == "CHARSET") {
    _advance();
  } else {
    _match_text_seq({"CHARACTER", "SET"});
  }
  if (present(_curr)) _advance();
  return ddl_statement("CONVERT TO CHARACTER SET");
}

Expr* CustomMySQLParser::_parse_alter_character_set() {
  _match(TT::EQ);
  _match(TT::ALIAS);
  // default_ is false here and true in _parse_alter_default_option, which is how the tree tells
  // CHARACTER SET = x from DEFAULT CHARACTER SET = x.
  return build(exp::CharacterSetProperty,
               {{key::this_, _parse_unquoted_field()}, {key::default_, false}});
}

Expr* CustomMySQLParser::_parse_alter_default_option() {
  std::string keyword = word(_curr);
  if (keyword == "CHARACTER SET" || keyword == "CHARACTER" || keyword == "CHARSET") {
    _advance();
    // SET follows separately when CHARACTER was a token of its own; after a CHARACTER SET token or
    // CHARSET this test simply fails.
    if (word(_curr) == "SET") _advance();
    _match(TT::EQ);
    _match(TT::ALIAS);
    return build(exp::CharacterSetProperty,
                 {{key::this_, _parse_unquoted_field()}, {key::default_, true}});
  }
  if (keyword == "COLLATE") {
    _advance();
    _match(TT::EQ);
    _match(TT::ALIAS);
    return build(exp::CollateProperty, {{key::this_, _parse_unquoted_field()}});
  }
  // No token has been consumed on this path, so _prev is still the token before the word that was
  // tested.
  return _parse_as_command(_prev);
}

}  // namespace ostrel::lineage::parser::dialects
