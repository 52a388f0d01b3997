// CREATE: triggers with MySQL's inline body, routines (routines.cpp), the procedure marker, and
// sqlkit's MySQL CREATE for everything else.
#include <string>

#include "ostrel/lineage/parser/dialects/mysql/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

}  // namespace

// Does nothing unless the cursor is on DEFINER, so callers need no test of their own. After the
// user it also passes a host, as in u@h, or an empty pair of parentheses, as in CURRENT_USER().
void CustomMySQLParser::skip_definer() {
  if (word(_curr) != "DEFINER") return;
  _advance();
  _match(TT::EQ);
  if (!present(_curr)) return;
  _advance();
  if (_match(TT::PARAMETER) && present(_curr)) {
    _advance();
  } else if (_curr->token_type == TT::L_PAREN && _next->token_type == TT::R_PAREN) {
    _advance(2);
  }
}

bool CustomMySQLParser::at_compound_body() {
  if (word(_curr) == "BEGIN") return true;
  // label: BEGIN
  return _next->token_type == TT::COLON && _index + 2 < _tokens_size &&
         word(&_tokens[static_cast<size_t>(_index + 2)]) == "BEGIN";
}

// Call only when at_compound_body() holds: the skipping below takes the first unlabeled token for
// BEGIN without checking it. The cursor ends just behind the block, so _prev is its END or closing
// label and the text covers the block whole.
Expr* CustomMySQLParser::compound_body() {
  const sqlkit::Token* first = _curr;
  skip_labeled_block();
  return ddl_statement(source_text(first, _prev));
}

void CustomMySQLParser::skip_labeled_block() {
  std::string label;
  if (_next->token_type == TT::COLON) {
    // The label is kept in upper case, as word() returns it, so lbl: BEGIN ... END LBL still
    // matches.
    label = word(_curr);
    _advance(2);
  }
  skip_compound_block();
  // END label
  if (!label.empty() && word(_curr) == label) _advance();
}

// Looks past OR REPLACE and DEFINER to find the kind of object, then goes back, because the chosen
// reader has to read those parts itself.
Expr* CustomMySQLParser::_parse_create() {
  int64_t saved = _index;
  _match_pair(TT::OR, TT::REPLACE);
  skip_definer();
  bool procedure = is_word(_curr, "PROCEDURE");
  bool routine = is_word(_curr, "FUNCTION") || (procedure && _has_mysql_procedure_params());
  bool trigger = is_word(_curr, "TRIGGER");
  _retreat(saved);

  // Must precede the procedure test: a procedure with parameters sets both flags, and would
  // otherwise be reduced to the bare text CREATE PROCEDURE.
  if (routine) return _parse_create_mysql_procedure();
  if (procedure) {
    skip_statement();
    return ddl_statement("CREATE PROCEDURE");
  }
  if (trigger) return _parse_create_trigger_mysql();
  return MySQLParser::_parse_create();
}

// CREATE [OR REPLACE] [DEFINER = user] TRIGGER [IF NOT EXISTS] [db.]name {BEFORE | AFTER}
// event [OR event] ON table [FOR EACH ROW] [{FOLLOWS | PRECEDES} other] body.
Expr* CustomMySQLParser::_parse_create_trigger_mysql() {
  // The token before the cursor, kept so that each fallback below can hand the statement to
  // _parse_as_command from its start, however far reading has come.
  const sqlkit::Token* start = _prev;
  _match(TT::CREATE);
  bool replace = _match_pair(TT::OR, TT::REPLACE);
  skip_definer();
  if (!_match(TT::TRIGGER)) return _parse_as_command(start);
  bool exists = _match_text_seq({"IF", "NOT", "EXISTS"});

  Expr* name = _parse_id_var();
  if (name == nullptr) return _parse_as_command(start);
  if (_curr->token_type == TT::DOT) {
    _advance();
    Expr* trigger = _parse_id_var();
    if (trigger == nullptr) return _parse_as_command(start);
    // What was read first turns out to be the database: shop.trg gives a Table with trg as its
    // name and shop as its db.
    name = make(exp::Table, {{key::this_, trigger}, {key::db, name}});
  }

  Expr* timing = _parse_var_from_options(tables_->trigger_timing, false);
  if (timing == nullptr) return _parse_as_command(start);
  Exprs events = _parse_trigger_events();
  if (!_match(TT::ON)) return _parse_as_command(start);
  Expr* table = _parse_table_parts();
  std::optional<std::string> for_each = _parse_trigger_for_each();
  // The order relative to another trigger is read past and not kept in the tree.
  if (_match_texts({"FOLLOWS", "PRECEDES"})) _parse_id_var();

  Expr* body = nullptr;
  // A BEGIN block is held as text, while a single statement is parsed into a tree. If that parse
  // yields just a Command, the body is dropped and the Create is built without an expression.
  if (at_compound_body()) {
    body = compound_body();
  } else if (present(_curr)) {
    body = _parse_statement();
    if (body != nullptr && body->is(exp::Command)) body = nullptr;
  }
  _match(TT::SEMICOLON);

  Expr* execute = build(exp::TriggerExecute, {{key::this_, body}});
  Expr* properties =
      build(exp::TriggerProperties,
            {{key::table, table},
             {key::timing, std::string(timing->name())},
             {key::events, events},
             {key::execute, execute},
             {key::for_each, for_each ? sqlkit::ValueRef(*for_each) : sqlkit::ValueRef()}});
  // The body is already placed under TriggerExecute, so the Create takes a copy as its expression
  // and each place has a node of its own.
  return build(
      exp::Create,
      {{key::this_, name},
       {key::kind, "TRIGGER"},
       {key::expression, body != nullptr ? sqlkit::Value(body->copy(arena())) : sqlkit::Value()},
       {key::exists, exists ? sqlkit::Value(true) : sqlkit::Value()},
       {key::replace, replace ? sqlkit::Value(true) : sqlkit::Value()},
       {key::properties, build(exp::Properties, {{key::expressions, {properties}}})}});
}

}  // namespace ostrel::lineage::parser::dialects
