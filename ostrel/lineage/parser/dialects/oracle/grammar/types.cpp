// CREATE TYPE (objects, nested tables, varrays), CREATE DOMAIN, object tables (CREATE TABLE t OF
// typ) and REF columns.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Exprs;
using sqlkit::Token;
using TT = sqlkit::TokenType;

// Matches without regard to case, but word itself must be given in capitals. A token of any type
// other than VAR fails, whatever its text.
bool is_var_word(const Token& token, std::string_view word) {
  return token.token_type == TT::VAR && sqlkit::UpperKey(token.text).view() == word;
}

}  // namespace

// Reads a, a.b or a.b.c and returns the parts joined by dots, or an empty string if no identifier
// stands at the cursor. If no name follows a dot, the parts read so far are returned and the dot
// stays consumed.
std::string CustomOracleParser::parse_dotted_name() {
  Expr* part = parse_id_var();
  if (part == nullptr) return {};
  std::string name(part->name());
  while (match_token(TT::DOT)) {
    Expr* next = parse_id_var();
    if (next == nullptr) break;
    name += ".";
    name += next->name();
  }
  return name;
}

// Expects the cursor just past CREATE; start is handed on when the statement falls back to a plain
// command. OR REPLACE TYPE t AS TABLE OF NUMBER gives a Create of kind TYPE named t, with replace
// set and the NUMBER type as its expression.
Expr* CustomOracleParser::parse_create_type(const Token* start) {
  // Stays unset when neither OR REPLACE nor OR ALTER is written; both forms set the same flag.
  sqlkit::Value replace;
  if (match_pair(TT::OR, TT::REPLACE) || match_pair(TT::OR, TT::ALTER)) replace = true;
  match_text_seq("TYPE");
  Expr* name = parse_table_parts(true);
  // IS OBJECT, UNDER base, FORCE and TYPE BODY are not read.
  if (name == nullptr || !match_token(TT::ALIAS)) return parse_as_command(start);

  // Stays null if no branch below recognises the form; the Create is still built, without a
  // definition.
  Expr* body = nullptr;
  if (match_text_seq("OBJECT")) {
    body = parse_object_attributes();
  } else if (match_text_seq({"TABLE", "OF"})) {
    body = parse_types();
  } else if (match_text_seq("VARRAY")) {
    if (match_token(TT::L_PAREN)) {
      parse_field();  // the size limit
      match_token(TT::R_PAREN);
    }
    if (match_text_seq("OF")) body = parse_types();
  } else if (match_token(TT::L_PAREN, false)) {
    // The parenthesis is only looked at, not consumed, because parse_schema reads it itself.
    body = parse_schema();
  }
  // NOT FINAL, NOT INSTANTIABLE, NOT PERSISTABLE and the like say how the type may be used.
  while (present(curr_token) && curr_token->token_type != TT::SEMICOLON) advance_cursor();
  return build(
      exp::Create,
      {{key::this_, name}, {key::kind, "TYPE"}, {key::replace, replace}, {key::expression, body}});
}

// Returns a Schema of the attributes alone, or null without an opening parenthesis. From (id
// NUMBER, MEMBER FUNCTION f(a NUMBER, b NUMBER) RETURN NUMBER, name VARCHAR2(10)) it keeps id and
// name.
Expr* CustomOracleParser::parse_object_attributes() {
  if (!match_token(TT::L_PAREN, false)) return nullptr;
  advance_cursor();
  // Methods (MEMBER FUNCTION f RETURN NUMBER, CONSTRUCTOR, MAP, ORDER, STATIC, and the
  // inheritance words before them) are no attributes: each is passed over to the next comma.
  static const std::array<std::string_view, 9> kMethodWords = {
      "MEMBER", "STATIC", "CONSTRUCTOR", "MAP",         "ORDER",
      "FINAL",  "NOT",    "OVERRIDING",  "INSTANTIABLE"};
  Exprs attributes;
  while (present(curr_token) && curr_token->token_type != TT::R_PAREN) {
    const sqlkit::UpperKey word(curr_token->text);
    if (std::find(kMethodWords.begin(), kMethodWords.end(), word.view()) != kMethodWords.end()) {
      // Depth keeps the comma between a method's parameters from ending the skip: in f(a NUMBER, b
      // NUMBER) it is met at depth 1. The break comes before the counting, so the parenthesis that
      // closes the attribute list is left for the outer loop and depth never drops below 0.
      for (int depth = 0; present(curr_token); advance_cursor()) {
        const TT type = curr_token->token_type;
        if (depth == 0 && (type == TT::COMMA || type == TT::R_PAREN)) break;
        if (type == TT::L_PAREN) ++depth;
        if (type == TT::R_PAREN) --depth;
      }
    } else if (Expr* attribute = parse_field_def()) {
      attributes.push_back(attribute);
    } else {
      // Nothing could be read as an attribute, so going round again might not move the cursor.
      break;
    }
    if (!match_token(TT::COMMA)) break;
  }
  match_r_paren();
  return build(exp::Schema, {{key::expressions, attributes}});
}

// Reads the header as parse_create_type does, with the same fallback to a command. The base is a
// parenthesised column list, read as a schema, or a single type.
Expr* CustomOracleParser::parse_create_domain(const Token* start) {
  sqlkit::Value replace;
  if (match_pair(TT::OR, TT::REPLACE) || match_pair(TT::OR, TT::ALTER)) replace = true;
  match_text_seq("DOMAIN");
  Expr* name = parse_table_parts(true);
  if (name == nullptr || !match_token(TT::ALIAS)) return parse_as_command(start);
  Expr* base = match_token(TT::L_PAREN, false) ? parse_schema() : parse_types();

  // The domain's clauses carry no lineage: each is read and dropped.
  static const sqlkit::TokenSet kOrderTokens{TT::ORDER_BY, TT::ORDER_SIBLINGS_BY};
  // Clauses may come in any order and may repeat. Each pass either consumes at least one word or
  // leaves the loop, so it ends; an unknown word stops it and stays in the statement.
  while (present(curr_token) && curr_token->token_type != TT::SEMICOLON) {
    if (match_text_seq("DEFAULT") || match_text_seq("DISPLAY")) {
      parse_conjunction();
    } else if (match_text_seq("CONSTRAINT")) {
      if (!is_var_word(*curr_token, "CHECK")) parse_id_var();
      if (match_text_seq("CHECK") && match_token(TT::L_PAREN)) {
        parse_conjunction();
        match_token(TT::R_PAREN);
      }
      match_text_seq({"NOT", "INHERIT"});
      if (!match_text_seq("ENABLE")) match_text_seq("DISABLE");
    } else if (match_set(kOrderTokens)) {
      parse_csv([&] { return parse_ordered(); });
    } else if (match_text_seq("ANNOTATIONS")) {
      if (!match_token(TT::L_PAREN)) break;
      // Depth starts at 1 for the parenthesis just matched. The loop step also advances past the
      // closing one, so the next clause starts right after it.
      for (int depth = 1; present(curr_token) && depth > 0; advance_cursor()) {
        if (curr_token->token_type == TT::L_PAREN) ++depth;
        if (curr_token->token_type == TT::R_PAREN) --depth;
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

// Looks ahead without moving any cursor; idx may stand on CREATE or on TABLE. In CREATE TABLE
// hr.emps OF emp_t it passes hr, the dot and emps, then finds OF and returns true. In CREATE TABLE
// t (id NUMBER) the parenthesis ends the search with false.
bool CustomOracleParser::is_object_table(std::span<const Token> tokens, int64_t idx) {
  const auto n = static_cast<int64_t>(tokens.size());
  int64_t i = idx;
  if (i < n && tokens[static_cast<size_t>(i)].token_type == TT::CREATE) ++i;
  // A TABLE that is the last token has no name after it, so it is refused here too.
  if (i + 1 >= n || tokens[static_cast<size_t>(i)].token_type != TT::TABLE) return false;
  // Only a possibly dotted plain name may stand between TABLE and OF.
  for (++i; i < n; ++i) {
    const Token& token = tokens[static_cast<size_t>(i)];
    if (token.token_type != TT::VAR && token.token_type != TT::DOT) return false;
    if (is_var_word(token, "OF")) return true;
  }
  return false;
}

// Relies on the TABLE name OF shape that is_object_table tests for: the results of matching TABLE
// and OF are not checked. The Schema lists only the constraints in parentheses, and is empty when
// there are none.
Expr* CustomOracleParser::parse_object_table() {
  match_token(TT::TABLE);
  Expr* name = parse_table_parts(true);
  match_text_seq("OF");
  // The object type (possibly schema-qualified) gives the table no columns of its own.
  parse_dotted_name();
  Exprs constraints;
  if (match_token(TT::L_PAREN)) {
    constraints = parse_csv([&] { return parse_constraint(); });
    match_token(TT::R_PAREN);
  }
  Expr* schema = make(exp::Schema, {{key::this_, name}, {key::expressions, constraints}});
  return build(exp::Create, {{key::this_, schema}, {key::kind, "TABLE"}});
}

Expr* CustomOracleParser::parse_column_def(Expr* this_, bool computed_column) {
  // A name that was already read as a column is unwrapped, so that the definition holds the inner
  // identifier.
  if (this_ != nullptr && this_->is(exp::Column)) this_ = this_->this_();
  // col REF object_type [SCOPE IS table] [constraints]
  const bool ref = present(curr_token) && curr_token->text.size() == 3 &&
                   sqlkit::UpperKey(curr_token->text).view() == "REF" && present(next_token) &&
                   next_token->token_type == TT::VAR;
  if (!ref) return OracleParser::parse_column_def(this_, computed_column);

  // For REF hr.emp_t SCOPE IS emps NOT NULL, the kind is built from "hr.emp_t", the scope table is
  // read and dropped, and NOT NULL becomes a constraint. The order matters, since constraints are
  // read only after SCOPE IS is out of the way.
  advance_cursor();
  std::string type_name = parse_dotted_name();
  Expr* kind = type_name.empty() ? nullptr : data_type_from_str(type_name, true);
  if (match_text_seq({"SCOPE", "IS"})) parse_table();  // where the rows live: no lineage
  Exprs constraints;
  while (Expr* constraint = parse_column_constraint()) constraints.push_back(constraint);
  return build(exp::ColumnDef,
               {{key::this_, this_}, {key::kind, kind}, {key::constraints, constraints}});
}

}  // namespace ostrel::lineage::parser::dialects::oracle
