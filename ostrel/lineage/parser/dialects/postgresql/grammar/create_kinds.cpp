// The PostgreSQL object kinds of CREATE that sqlkit gives up on: the object's name and, for some
// kinds, the part of its definition that lineage reads. What a form does not read stays for
// sqlkit's statement loop.
#include <map>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

}  // namespace

// The caller has already consumed the kind word, so the cursor stands on whatever follows it.
Expr* CustomPostgresParser::parse_pg_create(const std::string& kind, std::optional<bool> unique) {
  // A schema returns before the skip below because its nested objects are read by their own calls
  // to this method.
  if (kind == "SCHEMA") return parse_create_schema();
  if (kind == "TEMP" || kind == "TEMPORARY") return parse_pg_create_temp_table();
  Expr* created = parse_create_object(kind, unique);
  // The clauses after what a form reads (a function's signature and body, an extension's
  // schema, a domain's constraints, a user mapping's options) carry nothing lineage reads, and
  // a valid statement must not be reported for them, nor quoted with a password in the report.
  // A CREATE ends them: the next object of a CREATE SCHEMA.
  int depth = 0;
  // A CREATE inside parentheses does not end the skip.
  while (present(curr_token) && !(depth == 0 && curr_token->token_type == TT::CREATE)) {
    if (curr_token->token_type == TT::L_PAREN) ++depth;
    // The depth test keeps a stray closing parenthesis from taking the count below zero, where the
    // next CREATE would no longer be seen as the start of an object.
    if (curr_token->token_type == TT::R_PAREN && depth > 0) --depth;
    advance_cursor();
  }
  return created;
}

// Only the first word of a kind phrase is consumed on entry, so the branches match the rest
// themselves. Those matches are not checked: a missing second word does not stop the name from
// being read.
Expr* CustomPostgresParser::parse_create_object(const std::string& kind,
                                                std::optional<bool> unique) {
  // Forms that read only a name leave the expression argument empty.
  auto create = [&](std::string_view kind_text, Expr* name, sqlkit::Value expression = {}) {
    return build(exp::Create,
                 {{key::this_, name}, {key::kind, kind_text}, {key::expression, expression}});
  };

  if (kind == "INDEX") return parse_create_index(unique);
  if (kind == "OPERATOR") return parse_create_operator();
  if (kind == "ROLE" || kind == "USER") return parse_create_role(kind);
  if (kind == "DOMAIN") {
    Expr* name = parse_table(true);
    // AS is optional in a domain. The base type after it becomes the expression; constraints are
    // left to the skip in parse_pg_create.
    match_token(TT::ALIAS);
    return create("DOMAIN", name, parse_types());
  }
  if (kind == "AGGREGATE") {
    Expr* name = parse_table(true);
    // Two lists may follow the name, the argument types and then the options. Each call does
    // nothing if no parenthesis comes next.
    skip_wrapped_options();
    skip_wrapped_options();
    return create("AGGREGATE", name);
  }
  if (kind == "ACCESS") {
    match_text_seq("METHOD");
    return create("ACCESS METHOD", parse_table(true));
  }
  if (kind == "FOREIGN") {
    match_text_seq("TABLE");
    Expr* name = parse_table(true);
    // The columns are read to move past them, and the result is dropped.
    if (at(TT::L_PAREN)) {
      parse_wrapped([&] { return parse_csv([&] { return parse_field(); }); });
    }
    return create("FOREIGN TABLE", name);
  }
  if (kind == "EXTENSION") {
    parse_exists(true);
    // Any word: some extension names (hstore) are keywords of the tokenizer.
    return create("EXTENSION", parse_var(true));
  }
  if (kind == "TEXT") {
    match_text_seq("SEARCH");
    // The object word becomes part of the kind, so TEXT SEARCH CONFIGURATION cfg gets the kind
    // TEXT SEARCH CONFIGURATION and the name cfg.
    std::string object = current_word();
    if (present(curr_token)) advance_cursor();
    return create("TEXT SEARCH " + object, parse_table(true));
  }
  if (kind == "EVENT") {
    match_text_seq("TRIGGER");
    return create("EVENT TRIGGER", parse_table(true));
  }
  if (kind == "VIEW") return parse_create_view("VIEW");
  if (kind == "MATERIALIZED") {
    match_text_seq("VIEW");
    return parse_create_view("MATERIALIZED VIEW");
  }
  if (kind == "RECURSIVE") {
    match_text_seq("VIEW");
    Expr* name = parse_table(true);
    match_token(TT::ALIAS);
    return create("RECURSIVE VIEW", name, parse_view_query());
  }
  if (kind == "TRANSFORM") {
    match_text_seq("FOR");
    return create("TRANSFORM", parse_table(true));
  }
  if (kind == "PROPERTY") {
    match_text_seq("GRAPH");
    return create("PROPERTY GRAPH", parse_table(true));
  }
  // TABLESPACE, PUBLICATION and the kinds without a form of their own: the name alone.
  return create(kind, parse_table(true));
}

// The objects written inside a CREATE SCHEMA become a list in its expression, in source order.
Expr* CustomPostgresParser::parse_create_schema() {
  Expr* name = parse_table(true);
  Exprs objects;
  // Outside a nested schema or temporary table, parse_pg_create runs on to the next CREATE or the
  // end of the tokens, which is what lets this loop go from object to object.
  while (at(TT::CREATE)) {
    advance_cursor();
    std::string object_kind = current_word();
    // Has to come before the kind test: UNIQUE is in that list too, and would be passed on as a
    // kind with INDEX left to be read as the name.
    if (object_kind == "UNIQUE" && present(next_token) && upper(next_token->text) == "INDEX") {
      advance_cursor(2);
      objects.push_back(parse_pg_create("INDEX", true));
      continue;
    }
    if (!is_pg_create_kind(object_kind)) break;
    advance_cursor();
    objects.push_back(parse_pg_create(object_kind));
  }
  // Stays unset when the schema has no objects, so there is no empty list to tell apart from a
  // missing one.
  sqlkit::Value expression;
  if (!objects.empty()) expression = sqlkit::Value::list_in(arena(), objects);
  return build(exp::Create,
               {{key::this_, name}, {key::kind, "SCHEMA"}, {key::expression, expression}});
}

// The words are matched in the order the grammar puts them: CONCURRENTLY, IF NOT EXISTS, name, ON,
// ONLY, table.
Expr* CustomPostgresParser::parse_create_index(std::optional<bool> unique) {
  match_text_seq("CONCURRENTLY");
  parse_exists(true);
  // An index may have no name. For INDEX ON t the ON is consumed here and the name is null, so the
  // next match finds nothing to take; for INDEX i ON t the name is read and the next line takes
  // the ON.
  Expr* name = match_token(TT::ON) ? nullptr : parse_id_var();
  match_token(TT::ON);
  match_text_seq("ONLY");
  Expr* table = parse_table_parts(true);
  Expr* params = parse_index_params();
  // unique is set only if the caller passed a value; otherwise the argument stays empty rather
  // than false.
  Expr* index = build(exp::Index, {{key::this_, name},
                                   {key::table, table},
                                   {key::unique, unique ? sqlkit::Value(*unique) : sqlkit::Value()},
                                   {key::params, params}});
  return build(exp::Create, {{key::this_, index}, {key::kind, "INDEX"}});
}

// An operator may reach the parser as several tokens. Their texts are joined without spaces, up to
// the parenthesis that opens the options.
Expr* CustomPostgresParser::parse_create_operator() {
  std::string symbol;
  while (present(curr_token) && curr_token->token_type != TT::L_PAREN) {
    symbol += curr_token->text;
    advance_cursor();
  }
  auto read_options = [&] {
    // Keys are upper-cased, so an option is found however it was written, and a repeated option
    // keeps its last value.
    std::map<std::string, std::string> options;
    while (present(curr_token) && curr_token->token_type != TT::R_PAREN) {
      std::string name = upper(curr_token->text);
      advance_cursor();
      // An option without "=", such as HASHES or MERGES, is passed over and gets no entry.
      if (match_token(TT::EQ)) {
        std::vector<std::string> value;
        while (present(curr_token) && curr_token->token_type != TT::COMMA &&
               curr_token->token_type != TT::R_PAREN) {
          value.push_back(curr_token->text);
          advance_cursor();
        }
        options[name] = text::join(value, " ");
      }
      // Each round has consumed at least the option's name, so the loop ends even if the comma is
      // missing.
      match_token(TT::COMMA);
    }
    return options;
  };
  std::map<std::string, std::string> options = parse_wrapped(read_options);
  Expr* procedure = nullptr;
  auto it = options.find("PROCEDURE");
  // Without a procedure the node is still built, with a null expression.
  if (it != options.end() && !it->second.empty()) {
    procedure = sqlkit::to_identifier(arena(), it->second);
  }
  return build(exp::Create, {{key::this_, sqlkit::to_identifier(arena(), symbol)},
                             {key::kind, "OPERATOR"},
                             {key::expression, procedure}});
}

// The options are kept as one text with the secret left out: WITH LOGIN PASSWORD 'x' NOINHERIT
// gives LOGIN PASSWORD NOINHERIT, and PASSWORD NULL stays as written.
Expr* CustomPostgresParser::parse_create_role(const std::string& kind) {
  Expr* name = parse_table(true);
  Expr* options = nullptr;
  if (present(curr_token)) {
    match_token(TT::WITH);
    std::vector<std::string> words;
    bool value_is_secret = false;
    while (present(curr_token) && curr_token->token_type != TT::R_PAREN) {
      // A password's value never enters the node (PASSWORD NULL says there is none).
      if (value_is_secret) {
        // Cleared before the test so that exactly one token after PASSWORD is affected; the
        // options that follow are kept again.
        value_is_secret = false;
        if (curr_token->token_type != TT::NULL_) {
          // Advancing without a push_back is what keeps the value out of words.
          advance_cursor();
          continue;
        }
      }
      if (upper(curr_token->text) == "PASSWORD") value_is_secret = true;
      words.push_back(curr_token->text);
      advance_cursor();
    }
    if (!words.empty()) options = string_literal(text::join(words, " "));
  }
  return build(
      exp::Create,
      {{key::this_, name}, {key::kind, std::string_view(kind)}, {key::expression, options}});
}

Expr* CustomPostgresParser::parse_create_view(const std::string& kind_text) {
  Expr* name = parse_table(true);
  // The first test consumes WITH, so for WITH (security_barrier = true) the cursor is already on
  // the parenthesis when the options are skipped. After WITH NO SCHEMA BINDING there is no list to
  // skip.
  if (!match_text_seq("WITH") || !match_text_seq({"NO", "SCHEMA", "BINDING"})) {
    skip_wrapped_options();
  }
  match_token(TT::ALIAS);
  return build(exp::Create, {{key::this_, name},
                             {key::kind, std::string_view(kind_text)},
                             {key::expression, parse_view_query()}});
}

// Does nothing unless a parenthesis comes next, so callers may use it for optional lists.
void CustomPostgresParser::skip_wrapped_options() {
  // Options are written name = value (fillfactor = 70, SFUNC = f): whole expressions.
  if (at(TT::L_PAREN)) {
    parse_wrapped([&] { return parse_csv([&] { return parse_expression(); }); });
  }
}

// Returns null without moving if the next token cannot start a query. The view is then built with
// its name alone, and parse_pg_create skips whatever is left.
Expr* CustomPostgresParser::parse_view_query() {
  static const sqlkit::TokenSet kQueryStarts{TT::SELECT, TT::L_PAREN, TT::VALUES, TT::TABLE,
                                             TT::WITH};
  if (!present(curr_token) || !kQueryStarts.contains(curr_token->token_type)) return nullptr;
  return parse_statement();
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
