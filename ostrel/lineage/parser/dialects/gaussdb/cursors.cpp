// Cursor declarations (DECLARE name ... CURSOR ... FOR | IS query; CURSOR name [(params)] ...
// FOR | IS query), FETCH into variables, OPEN and CLOSE, and OPEN name FOR query | dynamic SQL
// [USING binds].
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/blocks.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Value;
using TT = sqlkit::TokenType;

namespace {

// Accepts plain digits only: "10" passes, while "", "-1" and "1.5" do not, so a caller has to deal
// with a sign itself.
bool is_integer(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// Any step that does not fit hands the statement to _parse_as_command from start, which is saved
// before the first advance so that DECLARE itself is included.
sqlkit::Expr* GaussDBParser::_parse_declare() {
  const Token* start = _curr;
  _advance();
  if (!present(_curr)) return _parse_as_command(start);
  Expr* name = _parse_id_var();
  if (name == nullptr) return _parse_as_command(start);

  while (_curr_in({"BINARY", "NO", "SCROLL", "INSENSITIVE", "ASENSITIVE"})) {
    bool no = _curr_is("NO");
    _advance();
    if (no && _curr_is("SCROLL")) _advance();
  }
  if (!_curr_is("CURSOR")) return _parse_as_command(start);
  _advance();
  while (_curr_in({"WITH", "WITHOUT"})) {
    _advance();
    if (_curr_is("HOLD")) _advance();
  }
  if (!_curr_in({"FOR", "IS"})) return _parse_as_command(start);
  _advance();
  // The query goes back through the statement dispatch, so the cursor's expression is a full
  // statement node.
  Expr* query = _parse_statement();
  if (query == nullptr) return _parse_as_command(start);
  return build(procedural_nodes().CursorDef, {{key::this_, name}, {key::expression, query}});
}

// Builds the same CursorDef node as _parse_declare, with the parameter names added, and falls back
// to a command in the same way.
sqlkit::Expr* GaussDBParser::_parse_cursor_def() {
  const Token* start = _curr;
  _advance();
  if (!present(_curr)) return _parse_as_command(start);
  Expr* name = _parse_id_var();
  if (name == nullptr) return _parse_as_command(start);

  // Only each parameter's name is kept: the first VAR after "(" or a top-level comma.
  std::vector<std::string_view> params;
  if (_match(TT::L_PAREN)) {
    int depth = 1;
    bool expect_name = true;
    while (present(_curr) && depth > 0) {
      TT type = _curr->token_type;
      if (type == TT::L_PAREN) {
        ++depth;
      } else if (type == TT::R_PAREN) {
        --depth;
      } else if (depth == 1 && expect_name && type == TT::VAR) {
        params.push_back(store(_curr->text));
        // Stops the type from being taken as a second name: in (p_id INT, p_amt NUMBER(10, 2)) INT
        // is passed over, the top-level comma asks for a name again, and the comma inside
        // NUMBER(10, 2) is ignored because depth is 2 there.
        expect_name = false;
      } else if (depth == 1 && type == TT::COMMA) {
        expect_name = true;
      }
      // The closing parenthesis stays current when depth reaches 0 and is consumed after the loop;
      // if the input ends first, there is nothing left to consume.
      if (depth > 0) _advance();
    }
    if (present(_curr)) _advance();
  }

  while (_curr_in({"BINARY", "NO", "SCROLL", "WITH", "WITHOUT", "HOLD"})) {
    bool with = _curr_in({"WITH", "WITHOUT"});
    // Both flags are read before the advance, which moves _curr on to the next word.
    bool no = _curr_is("NO");
    _advance();
    if (with && _curr_is("HOLD")) _advance();
    if (no && _curr_is("SCROLL")) _advance();
  }
  if (!_curr_in({"FOR", "IS"})) return _parse_as_command(start);
  _advance();
  Expr* query = _parse_statement();
  if (query == nullptr) return _parse_as_command(start);
  return build(procedural_nodes().CursorDef,
               {{key::this_, name},
                {key::expression, query},
                {"params", params.empty() ? Value() : sqlkit::ValueRef::texts(params)}});
}

// Failures before the cursor's name is read make the statement a command; after that, a missing
// INTO or an empty variable list returns null.
sqlkit::Expr* GaussDBParser::_parse_fetch_cursor() {
  const Token* start = _curr;
  _advance();
  if (!present(_curr)) return _parse_as_command(start);

  // A direction word directly before INTO is the cursor's name.
  auto names_target = [&] {
    return _next->token_type == TT::BULK_COLLECT_INTO ||
           (present(_next) && gaussdb_blocks::is_word(*_next, "INTO"));
  };
  while (_curr_in({"NEXT", "PRIOR", "FORWARD", "BACKWARD", "ABSOLUTE", "RELATIVE", "FIRST", "LAST",
                   "ALL"}) &&
         !names_target()) {
    _advance();
    // The count, signed for ABSOLUTE and RELATIVE (RELATIVE -1).
    int64_t before_sign = _index;
    bool signed_count = _curr->token_type == TT::DASH || _curr->token_type == TT::PLUS;
    if (signed_count) _advance();
    // The digits may arrive as a NUMBER or a VAR token, so the text decides. For RELATIVE -1 the
    // dash is stepped over and 1 is taken as the count.
    bool counted = (_curr->token_type == TT::NUMBER || _curr->token_type == TT::VAR) &&
                   is_integer(_curr->text);
    if (counted) {
      _advance();
    } else if (signed_count) {
      // A sign with no digits after it is not a count, so it is given back.
      _retreat(before_sign);
    }
  }
  if (_curr_is("FROM") || _curr_is("IN")) _advance();
  if (!present(_curr)) return _parse_as_command(start);
  Expr* cursor = _parse_id_var();
  if (cursor == nullptr) return _parse_as_command(start);

  // Wraps each target in a Parameter node, so both forms of FETCH store their variables in the
  // same shape.
  auto as_parameters = [&](const Exprs& variables) {
    Exprs out;
    for (Expr* variable : variables) out.push_back(make(exp::Parameter, {{key::this_, variable}}));
    return out;
  };

  // BULK COLLECT INTO arrives as a single token, whereas a plain INTO is recognised by its text
  // further down.
  if (_match(TT::BULK_COLLECT_INTO)) {
    Exprs variables = _parse_csv([&] { return _parse_id_var(); });
    if (variables.empty()) return nullptr;
    Value limit;
    if (_curr_is("LIMIT")) {
      _advance();
      // Only a literal number is kept as the limit; otherwise the value stays null.
      if (_curr->token_type == TT::NUMBER) {
        limit = Value::text_in(arena(), _curr->text);
        _advance();
      }
    }
    return build(procedural_nodes().CursorFetch,
                 {{key::this_, cursor},
                  {procedural_keys::kVariables, as_parameters(variables)},
                  {"bulk_collect", true},
                  {"limit", limit}});
  }
  if (!_curr_is("INTO")) return nullptr;
  _advance();
  Exprs variables = _parse_csv([&] { return _parse_id_var(); });
  if (variables.empty()) return nullptr;
  return build(procedural_nodes().CursorFetch,
               {{key::this_, cursor}, {procedural_keys::kVariables, as_parameters(variables)}});
}

// Only OPEN name FOR yields a node. CLOSE and a plain OPEN return null after the cursor's name has
// been read.
sqlkit::Expr* GaussDBParser::_parse_cursor_lifecycle() {
  bool close = _curr_is("CLOSE");
  _advance();
  Expr* cursor = _parse_id_var();
  if (cursor == nullptr || close) return nullptr;
  if (!_curr_is("FOR")) return nullptr;
  _advance();
  return _parse_open_for_body(cursor);
}

// Reads what follows FOR in three ways: a statement when it starts with one of the listed words,
// then a primary such as a string literal, then a variable wrapped in a Column. OPEN c FOR v_sql
// USING a, b can thus end with v_sql as a Column and two binds.
sqlkit::Expr* GaussDBParser::_parse_open_for_body(Expr* cursor_name) {
  int64_t saved = _index;
  Expr* sql = nullptr;
  if (_curr_in({"SELECT", "WITH", "INSERT", "UPDATE", "DELETE", "MERGE"})) {
    sql = _parse_statement();
  } else if ((sql = _parse_primary()) == nullptr) {
    // The attempt at a primary may have moved the position, so the variable is read from the saved
    // index.
    _retreat(saved);
    if (Expr* variable = _parse_id_var()) sql = build(exp::Column, {{key::this_, variable}});
  }

  Exprs binds;
  if (_curr_is("USING")) {
    _advance();
    // The list ends at the semicolon, at the end of input or at the first bind not followed by a
    // comma.
    while (present(_curr) && _curr->token_type != TT::SEMICOLON) {
      _skip_parameter_modes();
      if (Expr* variable = _parse_id_var()) {
        binds.push_back(build(exp::Column, {{key::this_, variable}}));
      }
      if (!_match(TT::COMMA)) break;
    }
  }
  // With no binds, "using" holds an empty value rather than an empty list.
  return build(gaussdb_nodes().OpenFor,
               {{key::this_, cursor_name},
                {key::expression, sql},
                {"using", binds.empty() ? Value() : sqlkit::ValueRef(binds)}});
}

}  // namespace ostrel::lineage::parser::dialects
