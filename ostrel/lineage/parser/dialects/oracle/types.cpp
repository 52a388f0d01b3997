// CREATE TYPE (objects, nested tables, varrays), CREATE DOMAIN, object tables (CREATE TABLE t OF
// typ) and REF columns.
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/dialects/oracle/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Exprs;
using sqlkit::Token;
using TT = sqlkit::TokenType;

// Matches only tokens the tokenizer typed VAR, so a word with a token type of its own fails
// whatever its text. The token's text is upper-cased but `word` is compared as given, so callers
// must pass it in upper case.
bool is_var_word(const Token& token, std::string_view word) {
  return token.token_type == TT::VAR && sqlkit::UpperKey(token.text).view() == word;
}

}  // namespace

// Joins identifiers with "." for as long as a dot is followed by another one, so hr . addr_t gives
// "hr.addr_t". An empty string means there was no identifier at the start, and callers test for
// that. When no identifier follows a dot, the parts read so far are returned and the dot stays
// consumed.
std::string CustomOracleParser::_parse_dotted_name() {
  Expr* part = _parse_id_var();
  if (part == nullptr) return {};
  std::string name(part->name());
  while (_match(TT::DOT)) {
    Expr* next = _parse_id_var();
    if (next == nullptr) break;
    name += ".";
    name += next->name();
  }
  return name;
}

// Reads the statement from OR REPLACE or TYPE on. `start` serves only the fallback: when the name
// or the AS after it is missing, the whole statement becomes a plain command instead of a
// half-read type.
Expr* CustomOracleParser::_parse_create_type(const Token* start) {
  sqlkit::Value replace;
  if (_match_pair(TT::OR, TT::REPLACE) || _match_pair(TT::OR, TT::ALTER)) replace = true;
  _match_text_seq("TYPE");
  Expr* name = _parse_table_parts(true);
  // IS OBJECT, UNDER base, FORCE and TYPE BODY are not read.
  if (name == nullptr || !_match(TT::ALIAS)) return _parse_as_command(start);

  // Stays null when none of the forms below matches; the Create node is still built, with the name
  // and no body.
  Expr* body = nullptr;
  if (_match_text_seq("OBJECT")) {
    body = _parse_schema();
  } else if (_match_text_seq({"TABLE", "OF"})) {
    // A nested table has no columns of its own, so its body is the element type: TABLE OF NUMBER
    // gives the type NUMBER.
    body = _parse_types();
  } else if (_match_text_seq("VARRAY")) {
    // VARRAY(10) OF NUMBER ends with the same body as TABLE OF NUMBER, because the limit 10 is
    // read only to get past it.
    if (_match(TT::L_PAREN)) {
      _parse_field();  // the size limit
      _match(TT::R_PAREN);
    }
    if (_match_text_seq("OF")) body = _parse_types();
  } else if (_match(TT::L_PAREN, false)) {
    // The test above passes false so that the parenthesis is not consumed: _parse_schema reads it
    // itself.
    body = _parse_schema();
  }
  // NOT FINAL, NOT INSTANTIABLE and member declarations stay unread.
  return build(
      exp::Create,
      {{key::this_, name}, {key::kind, "TYPE"}, {key::replace, replace}, {key::expression, body}});
}

Expr* CustomOracleParser::_parse_create_domain(const Token* start) {
  sqlkit::Value replace;
  if (_match_pair(TT::OR, TT::REPLACE) || _match_pair(TT::OR, TT::ALTER)) replace = true;
  _match_text_seq("DOMAIN");
  Expr* name = _parse_table_parts(true);
  if (name == nullptr || !_match(TT::ALIAS)) return _parse_as_command(start);
  // A domain over several columns opens with a parenthesis and is read as a column list; otherwise
  // a single type is expected.
  Expr* base = _match(TT::L_PAREN, false) ? _parse_schema() : _parse_types();

  // The domain's clauses carry no lineage: each is read and dropped.
  static const sqlkit::TokenSet kOrderTokens{TT::ORDER_BY, TT::ORDER_SIBLINGS_BY};
  // Each turn has to consume the keyword of a clause, or the loop would not end. A word that opens
  // no known clause breaks out and stays current for the caller.
  while (present(_curr) && _curr->token_type != TT::SEMICOLON) {
    if (_match_text_seq("DEFAULT") || _match_text_seq("DISPLAY")) {
      _parse_conjunction();
    } else if (_match_text_seq("CONSTRAINT")) {
      if (!is_var_word(*_curr, "CHECK")) _parse_id_var();
      if (_match_text_seq("CHECK") && _match(TT::L_PAREN)) {
        _parse_conjunction();
        _match(TT::R_PAREN);
      }
      _match_text_seq({"NOT", "INHERIT"});
      if (!_match_text_seq("ENABLE")) _match_text_seq("DISABLE");
    } else if (_match_set(kOrderTokens)) {
      _parse_csv([&] { return _parse_ordered(); });
    } else if (_match_text_seq("ANNOTATIONS")) {
      if (!_match(TT::L_PAREN)) break;
      // The opening parenthesis is already consumed, so the depth starts at 1. For (a (b) c) it
      // goes 2, 1, 0, and the loop's own step still moves past the last parenthesis before the
      // depth is tested, so a following clause starts at its keyword.
      for (int depth = 1; present(_curr) && depth > 0; _advance()) {
        if (_curr->token_type == TT::L_PAREN) ++depth;
        if (_curr->token_type == TT::R_PAREN) --depth;
      }
    } else {
      break;
    }
  }
  return build(exp::Create, {{key::this_, name},
                             {key::kind, "DOMAIN"},
                             {key::replace, replace},
                             {key::expression, base}});
}

// A pure look-ahead over the tokens that moves no parser state. `idx` may stand on CREATE or on
// TABLE itself. CREATE TABLE hr.t OF typ passes hr, the dot and t, then finds OF; CREATE TABLE t
// (a INT) stops at the parenthesis and gives false, as does a name whose token is not a VAR.
bool CustomOracleParser::_is_object_table(std::span<const Token> tokens, int64_t idx) {
  const auto n = static_cast<int64_t>(tokens.size());
  int64_t i = idx;
  if (i < n && tokens[static_cast<size_t>(i)].token_type == TT::CREATE) ++i;
  if (i + 1 >= n || tokens[static_cast<size_t>(i)].token_type != TT::TABLE) return false;
  // Only a possibly dotted plain name may stand between TABLE and OF.
  for (++i; i < n; ++i) {
    const Token& token = tokens[static_cast<size_t>(i)];
    if (token.token_type != TT::VAR && token.token_type != TT::DOT) return false;
    if (is_var_word(token, "OF")) return true;
  }
  return false;
}

// Has no fallback to a command, so it relies on the caller having recognised the form first, as
// _is_object_table does. The result has the shape of an ordinary CREATE TABLE, a Schema around the
// name, with constraints where the columns would be; the list is empty when no parenthesis follows
// the type.
Expr* CustomOracleParser::_parse_object_table() {
  _match(TT::TABLE);
  Expr* name = _parse_table_parts(true);
  _match_text_seq("OF");
  // The object type (possibly schema-qualified) gives the table no columns of its own.
  _parse_dotted_name();
  Exprs constraints;
  if (_match(TT::L_PAREN)) {
    constraints = _parse_csv([&] { return _parse_constraint(); });
    _match(TT::R_PAREN);
  }
  Expr* schema = make(exp::Schema, {{key::this_, name}, {key::expressions, constraints}});
  return build(exp::Create, {{key::this_, schema}, {key::kind, "TABLE"}});
}

// Takes over only for REF followed by a plain word, and leaves every other column to the base
// parser. For mgr REF hr.emp_t SCOPE IS hr.emps NOT NULL the kind comes from "hr.emp_t", the scope
// table is read and dropped, and NOT NULL lands in the constraints.
Expr* CustomOracleParser::_parse_column_def(Expr* this_, bool computed_column) {
  // A name that was already parsed as a column reference is unwrapped, so that the definition
  // holds the bare identifier.
  if (this_ != nullptr && this_->is(exp::Column)) this_ = this_->this_();
  // col REF object_type [SCOPE IS table] [constraints]
  const bool ref = present(_curr) && _curr->text.size() == 3 &&
                   sqlkit::UpperKey(_curr->text).view() == "REF" && present(_next) &&
                   _next->token_type == TT::VAR;
  if (!ref) return OracleParser::_parse_column_def(this_, computed_column);

  _advance();
  std::string type_name = _parse_dotted_name();
  Expr* kind = type_name.empty() ? nullptr : _data_type_from_str(type_name, true);
  if (_match_text_seq({"SCOPE", "IS"})) _parse_table();  // where the rows live: no lineage
  Exprs constraints;
  while (Expr* constraint = _parse_column_constraint()) constraints.push_back(constraint);
  return build(exp::ColumnDef,
               {{key::this_, this_}, {key::kind, kind}, {key::constraints, constraints}});
}

}  // namespace ostrel::lineage::parser::dialects::oracle
