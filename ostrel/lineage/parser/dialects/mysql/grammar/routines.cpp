// CREATE PROCEDURE and CREATE FUNCTION with IN, OUT and INOUT parameters.
#include <set>
#include <string>
#include <unordered_set>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

const std::unordered_set<std::string> kParamDirections = {"IN", "OUT", "INOUT"};

// Skips the routine characteristics: COMMENT 'x', LANGUAGE SQL, [NOT] DETERMINISTIC,
// CONTAINS SQL, NO SQL, READS SQL DATA, MODIFIES SQL DATA, SQL SECURITY {DEFINER | INVOKER}.
void skip_characteristics(CustomMySQLParser& p) {
  // A pass either consumes a characteristic or returns, so they may come in any order. The empty
  // branch needs no body because its matches have already moved the cursor.
  while (sqlkit::Parser::present(p.curr_token)) {
    if (p.match_token(TT::COMMENT)) {
      p.parse_string();
    } else if (p.match_text_seq({"LANGUAGE", "SQL"}) || p.match_text_seq("DETERMINISTIC") ||
               p.match_text_seq({"NOT", "DETERMINISTIC"}) ||
               p.match_text_seq({"CONTAINS", "SQL"}) || p.match_text_seq({"NO", "SQL"}) ||
               p.match_text_seq({"READS", "SQL", "DATA"}) ||
               p.match_text_seq({"MODIFIES", "SQL", "DATA"})) {
    } else if (p.match_text_seq({"SQL", "SECURITY"}) || p.match_text_seq("SQL SECURITY")) {
      p.advance_cursor();
    } else {
      return;
    }
  }
}

}  // namespace

// Looks ahead and puts the cursor back whatever the answer. It tests the word after the opening
// parenthesis, so `p(OUT a INT)` gives true, while `p(a INT, OUT b INT)` gives false because its
// first parameter has no direction.
bool CustomMySQLParser::has_mysql_procedure_params() {
  int64_t saved = token_index;
  match_token(TT::CREATE);
  match_pair(TT::OR, TT::REPLACE);
  skip_definer();
  bool answer = false;
  std::string kind = word(curr_token);
  if (kind == "PROCEDURE" || kind == "FUNCTION") {
    match_set(tables_->creatables);
    if (present(curr_token)) advance_cursor();
    // For `db.p(` the cursor is on the dot here; two steps pass the dot and `p` and land on the
    // parenthesis.
    if (curr_token->token_type == TT::DOT) advance_cursor(2);
    answer = curr_token->token_type == TT::L_PAREN && kParamDirections.contains(word(next_token));
  }
  retreat_to(saved);
  return answer;
}

// Classifies the body without consuming anything. A function, or a procedure in which the scan
// finds no body word, gives kNone.
CustomMySQLParser::ProcedureBody CustomMySQLParser::procedure_body() {
  static const std::set<std::string> kStatementWords = {
      "INSERT", "UPDATE", "DELETE", "REPLACE", "SELECT", "SET", "CALL", "TRUNCATE", "WITH"};
  int64_t saved = token_index;
  match_token(TT::CREATE);
  match_pair(TT::OR, TT::REPLACE);
  skip_definer();
  ProcedureBody answer = ProcedureBody::kNone;
  if (word(curr_token) == "PROCEDURE") {
    advance_cursor();
    if (present(curr_token)) advance_cursor();
    if (curr_token->token_type == TT::DOT) advance_cursor(2);
    int depth = 0;
    // The parameters, then the characteristics (COMMENT '...', SQL SECURITY ..., ...) up to
    // the body's first word.
    for (int seen = 0; present(curr_token) && seen < 1000; ++seen) {
      if (curr_token->token_type == TT::L_PAREN) ++depth;
      if (curr_token->token_type == TT::R_PAREN) --depth;
      // Words in the parameter list and COMMENT strings must not count as a body. In `p(b INT)
      // SELECT 1` depth goes 0, 1, 0, and SELECT is then the first listed word at depth 0.
      if (depth == 0 && curr_token->token_type != TT::R_PAREN &&
          curr_token->token_type != TT::STRING) {
        const std::string current = word(curr_token);
        if (at_compound_body()) {
          answer = ProcedureBody::kCompound;
          break;
        }
        if (kStatementWords.contains(current)) {
          answer = ProcedureBody::kStatement;
          break;
        }
      }
      advance_cursor();
    }
  }
  retreat_to(saved);
  return answer;
}

// Reads the header, then one form of body, into a Create node. If the kind or the header does not
// read, the statement becomes a command that starts at the token passed just before entry.
Expr* CustomMySQLParser::parse_create_mysql_procedure() {
  const sqlkit::Token* start = prev_token;
  match_token(TT::CREATE);
  bool replace = match_pair(TT::OR, TT::REPLACE);
  skip_definer();
  if (!match_set(tables_->creatables)) return parse_as_command(start);
  TT kind = prev_token->token_type;
  std::string kind_text = upper(prev_token->text);

  Expr* header = parse_mysql_procedure(kind);
  if (header == nullptr) return parse_as_command(start);

  Expr* body = nullptr;
  if (match_token(TT::ALIAS)) {
    body = parse_statement();
  } else if (kind == TT::FUNCTION && word(curr_token) == "RETURN") {
    // Keeps the expression itself: `RETURN a + 1` gives an Add with no Return node around it.
    advance_cursor();
    body = parse_expression();
  } else if (at_compound_body()) {
    body = compound_body();
  } else if (present(curr_token)) {
    body = parse_statement();
  }
  // A body that could only be read as a command is dropped, which leaves a Create with its header
  // and no expression.
  if (body != nullptr && body->is(exp::Command)) body = nullptr;
  match_token(TT::SEMICOLON);

  return build(exp::Create, {{key::this_, header},
                             {key::kind, kind_text},
                             {key::replace, replace ? sqlkit::Value(true) : sqlkit::Value()},
                             {key::expression, body}});
}

Expr* CustomMySQLParser::parse_mysql_procedure(TT kind) {
  Expr* name_node = parse_var(true);
  sqlkit::Value name = name_node;
  if (name_node != nullptr && match_token(TT::DOT)) {
    if (Expr* routine = parse_var(true)) {
      // A qualified name becomes one text, `db.p`, while a plain name stays the Var node.
      name = sqlkit::Value::text_in(arena(), name_node->sql() + "." + routine->sql());
    }
  }

  Exprs params;
  if (match_token(TT::L_PAREN) && !match_token(TT::R_PAREN)) {
    params = parse_csv([&] { return parse_mysql_param(); });
    match_token(TT::R_PAREN);
  }
  // The return type is not kept.
  if (kind == TT::FUNCTION && match_text_seq("RETURNS")) parse_types();
  // Has to run before the caller looks for the body, which would otherwise seem to start at a word
  // such as COMMENT or DETERMINISTIC.
  skip_characteristics(*this);

  const sqlkit::NodeClass* cls =
      kind == TT::FUNCTION ? exp::UserDefinedFunction : exp::StoredProcedure;
  return build(cls, {{key::this_, name}, {key::expressions, params}});
}

Expr* CustomMySQLParser::parse_mysql_param() {
  std::string direction = "IN";
  if (kParamDirections.contains(word(curr_token))) {
    direction = word(curr_token);
    advance_cursor();
  }
  Expr* name = parse_var(true);
  Expr* type = nullptr;
  // The type is optional: in `p(c)` the closing parenthesis follows the name, and the node gets a
  // null kind.
  if (present(curr_token) && curr_token->token_type != TT::COMMA &&
      curr_token->token_type != TT::R_PAREN) {
    type = parse_types();
  }
  Expr* param = build(exp::ColumnDef, {{key::this_, name}, {key::kind, type}});
  // IN is the default and adds no constraint, so `IN a INT` and `a INT` build the same node. OUT
  // sets output; INOUT sets input_ as well.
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
