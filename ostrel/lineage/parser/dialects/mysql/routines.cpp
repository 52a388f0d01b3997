// CREATE PROCEDURE and CREATE FUNCTION with IN, OUT and INOUT parameters.
#include <string>
#include <unordered_set>

#include "ostrel/lineage/parser/dialects/mysql/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

// Recognizes and reads CREATE PROCEDURE and CREATE FUNCTION in MySQL's form. A lookahead tests
// whether the first parameter starts with one of these direction words, and restores the position
// whatever it finds. The main reader then takes the header, with its name, parameters and
// characteristics, and after it the body. If no creatable keyword follows, it falls back to a
// plain command from the starting token.
const std::unordered_set<std::string> kParamDirections = {"IN", "OUT", "INOUT"};

// Skips the routine characteristics: COMMENT 'x', LANGUAGE SQL, [NOT] DETERMINISTIC,
// CONTAINS SQL, NO SQL, READS SQL DATA, MODIFIES SQL DATA, SQL SECURITY {DEFINER | INVOKER}.
void skip_characteristics(CustomMySQLParser& p) {
  // The characteristics may come in any order and number. Each match consumes its own words, which
  // is why one branch below is empty.
  while (sqlkit::Parser::present(p._curr)) {
    if (p._match(TT::COMMENT)) {
      p._parse_string();
    } else if (p._match_text_seq({"LANGUAGE", "SQL"}) || p._match_text_seq("DETERMINISTIC") ||
               p._match_text_seq({"NOT", "DETERMINISTIC"}) ||
               p._match_text_seq({"CONTAINS", "SQL"}) || p._match_text_seq({"NO", "SQL"}) ||
               p._match_text_seq({"READS", "SQL", "DATA"}) ||
               p._match_text_seq({"MODIFIES", "SQL", "DATA"})) {
    } else if (p._match_text_seq({"SQL", "SECURITY"}) || p._match_text_seq("SQL SECURITY")) {
      // Passes over the word after SQL SECURITY, DEFINER or INVOKER. The phrase is tried both as
      // two tokens and as one.
      p._advance();
    } else {
      // The first token that is not a characteristic is left in place, as the body starts there.
      return;
    }
  }
}

}  // namespace

bool CustomMySQLParser::_has_mysql_procedure_params() {
  int64_t saved = _index;
  _match(TT::CREATE);
  _match_pair(TT::OR, TT::REPLACE);
  skip_definer();
  bool answer = false;
  std::string kind = word(_curr);
  if (kind == "PROCEDURE" || kind == "FUNCTION") {
    _match_set(tables_->creatables);
    if (present(_curr)) _advance();
    // For db.p this steps over the dot and the second part, so that the parenthesis is the current
    // token.
    if (_curr->token_type == TT::DOT) _advance(2);
    // Only the first parameter is looked at: p (IN a INT) gives true, while p (a INT) and p ()
    // give false.
    answer = _curr->token_type == TT::L_PAREN && kParamDirections.contains(word(_next));
  }
  _retreat(saved);
  return answer;
}

Expr* CustomMySQLParser::_parse_create_mysql_procedure() {
  const sqlkit::Token* start = _prev;
  _match(TT::CREATE);
  bool replace = _match_pair(TT::OR, TT::REPLACE);
  skip_definer();
  if (!_match_set(tables_->creatables)) return _parse_as_command(start);
  // The kind and its text are taken now, because reading the header moves the previous token on.
  TT kind = _prev->token_type;
  std::string kind_text = upper(_prev->text);

  Expr* header = _parse_mysql_procedure(kind);
  if (header == nullptr) return _parse_as_command(start);

  Expr* body = nullptr;
  // The order of these tests matters. A function's RETURN is read as a bare expression, and a
  // compound body has its own reader, so both must be tried before the general statement rule.
  if (_match(TT::ALIAS)) {
    body = _parse_statement();
  } else if (kind == TT::FUNCTION && word(_curr) == "RETURN") {
    _advance();
    body = _parse_expression();
  } else if (at_compound_body()) {
    body = compound_body();
  } else if (present(_curr)) {
    body = _parse_statement();
  }
  // A body that could only be held as a command is dropped, and the Create node then has a header
  // but no body.
  if (body != nullptr && body->is(exp::Command)) body = nullptr;
  _match(TT::SEMICOLON);

  return build(exp::Create, {{key::this_, header},
                             {key::kind, kind_text},
                             {key::replace, replace ? sqlkit::Value(true) : sqlkit::Value()},
                             {key::expression, body}});
}

Expr* CustomMySQLParser::_parse_mysql_procedure(TT kind) {
  Expr* name_node = _parse_var(true);
  sqlkit::Value name = name_node;
  if (name_node != nullptr && _match(TT::DOT)) {
    if (Expr* routine = _parse_var(true)) {
      // A qualified name is stored as one text, db.p, while a simple name stays a node.
      name = sqlkit::Value::text_in(arena(), name_node->sql() + "." + routine->sql());
    }
  }

  Exprs params;
  // The second match consumes the closing parenthesis of an empty list, so no parameter is asked
  // for.
  if (_match(TT::L_PAREN) && !_match(TT::R_PAREN)) {
    params = _parse_csv([&] { return _parse_mysql_param(); });
    _match(TT::R_PAREN);
  }
  // The return type is not kept.
  if (kind == TT::FUNCTION && _match_text_seq("RETURNS")) _parse_types();
  skip_characteristics(*this);

  const sqlkit::NodeClass* cls =
      kind == TT::FUNCTION ? exp::UserDefinedFunction : exp::StoredProcedure;
  return build(cls, {{key::this_, name}, {key::expressions, params}});
}

Expr* CustomMySQLParser::_parse_mysql_param() {
  // A parameter without a direction word counts as IN.
  std::string direction = "IN";
  if (kParamDirections.contains(word(_curr))) {
    direction = word(_curr);
    _advance();
  }
  Expr* name = _parse_var(true);
  Expr* type = nullptr;
  // A comma or closing parenthesis right after the name means there is no type to read.
  if (present(_curr) && _curr->token_type != TT::COMMA && _curr->token_type != TT::R_PAREN) {
    type = _parse_types();
  }
  Expr* param = build(exp::ColumnDef, {{key::this_, name}, {key::kind, type}});
  // IN leaves the column without a constraint. OUT sets only the output flag, and INOUT sets both
  // input and output.
  if (direction != "IN") {
    bool inout = direction == "INOUT";
    Expr* constraint =
        make(exp::InOutColumnConstraint,
             {{key::input_, inout ? sqlkit::Value(true) : sqlkit::Value()}, {key::output, true}});
    param->set(key::constraints, Exprs{constraint});
  }
  return param;
}

}  // namespace ostrel::lineage::parser::dialects
