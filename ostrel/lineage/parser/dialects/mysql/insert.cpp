// INSERT ... SET with its row alias, REPLACE read as an INSERT, and @user variables wherever a
// name is read.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/parser.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

sqlkit::Value flag(bool value) { return value ? sqlkit::Value(true) : sqlkit::Value(); }

}  // namespace

// INSERT ... SET a = 1, b = 2 [AS alias [(m, n)]] [ON DUPLICATE KEY UPDATE ...] takes the shape
// of INSERT ... (a, b) VALUES (1, 2); every other INSERT is sqlkit's MySQL one.
Expr* CustomMySQLParser::_parse_insert() {
  int64_t start = _index;
  Expr* hint = _parse_hint();
  bool overwrite = _match(TT::OVERWRITE);
  bool ignore = _match(TT::IGNORE);
  _match_text_seq("LOCAL");
  sqlkit::Value alternative;
  if (_match(TT::OR) && _match_texts(tables_->insert_alternatives)) {
    alternative = sqlkit::Value::text_in(arena(), _prev->text);
  }
  _match(TT::INTO);
  _match(TT::TABLE);
  Expr* target = _parse_insert_table();
  if (!_match(TT::SET)) {
    _retreat(start);
    return MySQLParser::_parse_insert();
  }

  Exprs columns;
  Exprs values;
  Expr* row_alias = nullptr;
  do {
    columns.push_back(_parse_column());
    _match(TT::EQ);
    Expr* value = _parse_expression();
    if (value != nullptr && value->is(exp::Alias)) {
      if (row_alias == nullptr) {
        Expr* name = make(exp::Identifier, {{key::this_, value->alias()}});
        row_alias = make(exp::TableAlias, {{key::this_, name}});
      }
      value = value->this_();
    }
    values.push_back(value);
  } while (_match(TT::COMMA));

  if (row_alias == nullptr && _match(TT::ALIAS)) {
    row_alias = _parse_table_alias();
  } else if (row_alias != nullptr && row_alias->arg(key::columns).is_null() &&
             _match(TT::L_PAREN)) {
    Exprs names = _parse_csv([&] { return _parse_id_var(); });
    _match(TT::R_PAREN);
    Exprs alias_columns;
    for (Expr* name : names)
      alias_columns.push_back(make(exp::Identifier, {{key::this_, name->name()}}));
    row_alias = make(exp::TableAlias, {{key::this_, row_alias->this_()->copy(arena())},
                                       {key::columns, alias_columns}});
  }

  Expr* schema = target;
  if (target != nullptr && target->is(exp::Schema)) {
    target->set(key::expressions, columns);
  } else {
    schema = make(exp::Schema, {{key::this_, target}, {key::expressions, columns}});
  }
  Expr* row = make(exp::Tuple, {{key::expressions, values}});
  Expr* rows = make(exp::Values, {{key::expressions, {row}}, {key::alias, row_alias}});
  return build(exp::Insert, {{key::hint, hint},
                             {key::this_, schema},
                             {key::expression, rows},
                             {key::conflict, _parse_on_conflict()},
                             {key::overwrite, flag(overwrite)},
                             {key::alternative, alternative},
                             {key::ignore, flag(ignore)}});
}

// REPLACE is a command word: at the start of a statement the rest arrives as one string, read
// again as the INSERT it stands for. Elsewhere (a trigger body) its tokens are read as they are.
Expr* CustomMySQLParser::_parse_replace() {
  _match_text_seq("REPLACE");
  if (_curr->token_type != TT::STRING) return _parse_insert();
  std::string combined = _curr->text;
  if (text::starts_with(upper(combined), "REPLACE ")) combined = combined.substr(8);
  _advance();
  _match(TT::SEMICOLON);

  std::string insert = "INSERT " + combined;
  std::vector<sqlkit::Token> tokens = sqlkit::Tokenizer::for_dialect("mysql").tokenize(insert);
  // Words left after the insert inside the string are dropped with it.
  return with_tokens(tokens, insert, [&] {
    _match(TT::INSERT);
    return _parse_insert();
  });
}

Expr* CustomMySQLParser::_parse_var(bool any_token, const sqlkit::TokenSet* tokens, bool upper) {
  if (_curr->token_type != TT::PARAMETER) return MySQLParser::_parse_var(any_token, tokens, upper);
  _advance();
  if (!present(_curr)) return build(exp::Var, {{key::this_, ""}});
  std::string name = _curr->text;
  _advance();
  return build(exp::Parameter, {{key::this_, name}});
}

}  // namespace ostrel::lineage::parser::dialects
