// INSERT ... SET with its row alias, REPLACE read as an INSERT, and @user variables wherever a
// name is read.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"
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
Expr* CustomMySQLParser::parse_insert() {
  int64_t start = token_index;
  Expr* hint = parse_hint();
  bool overwrite = match_token(TT::OVERWRITE);
  bool ignore = match_token(TT::IGNORE);
  match_text_seq("LOCAL");
  sqlkit::Value alternative;
  if (match_token(TT::OR) && match_texts(tables_->insert_alternatives)) {
    alternative = sqlkit::Value::text_in(arena(), prev_token->text);
  }
  match_token(TT::INTO);
  match_token(TT::TABLE);
  Expr* target = parse_insert_table();
  if (!match_token(TT::SET)) {
    retreat_to(start);
    return MySQLParser::parse_insert();
  }

  Exprs columns;
  Exprs values;
  Expr* row_alias = nullptr;
  do {
    columns.push_back(parse_column());
    match_token(TT::EQ);
    Expr* value = parse_expression();
    if (value != nullptr && value->is(exp::Alias)) {
      if (row_alias == nullptr) {
        Expr* name = make(exp::Identifier, {{key::this_, value->alias()}});
        row_alias = make(exp::TableAlias, {{key::this_, name}});
      }
      value = value->this_();
    }
    values.push_back(value);
  } while (match_token(TT::COMMA));

  if (row_alias == nullptr && match_token(TT::ALIAS)) {
    row_alias = parse_table_alias();
  } else if (row_alias != nullptr && row_alias->arg(key::columns).is_null() &&
             match_token(TT::L_PAREN)) {
    Exprs names = parse_csv([&] { return parse_id_var(); });
    match_token(TT::R_PAREN);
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
                             {key::conflict, parse_on_conflict()},
                             {key::overwrite, flag(overwrite)},
                             {key::alternative, alternative},
                             {key::ignore, flag(ignore)}});
}

// REPLACE is a command word: at the start of a statement the rest arrives as one string, read
// again as the INSERT it stands for. Elsewhere (a trigger body) its tokens are read as they are.
Expr* CustomMySQLParser::parse_replace() {
  match_text_seq("REPLACE");
  if (curr_token->token_type != TT::STRING) return parse_insert();
  std::string combined = curr_token->text;
  if (text::starts_with(upper(combined), "REPLACE ")) combined = combined.substr(8);
  advance_cursor();
  match_token(TT::SEMICOLON);

  std::string insert = "INSERT " + combined;
  std::vector<sqlkit::Token> tokens = sqlkit::Tokenizer::for_dialect("mysql").tokenize(insert);
  // Words left after the insert inside the string are dropped with it.
  return with_tokens(tokens, insert, [&] {
    match_token(TT::INSERT);
    return parse_insert();
  });
}

Expr* CustomMySQLParser::parse_var(bool any_token, const sqlkit::TokenSet* tokens, bool upper) {
  if (curr_token->token_type != TT::PARAMETER)
    return MySQLParser::parse_var(any_token, tokens, upper);
  advance_cursor();
  if (!present(curr_token)) return build(exp::Var, {{key::this_, ""}});
  std::string name = curr_token->text;
  advance_cursor();
  return build(exp::Parameter, {{key::this_, name}});
}

}  // namespace ostrel::lineage::parser::dialects
