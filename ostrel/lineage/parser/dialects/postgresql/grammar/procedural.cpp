// OPEN ... FOR, DO blocks, PREPARE, EXECUTE and CALL. Each is entered with its word current.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/body/body_tree.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/grammar/texts.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Token;
using TT = sqlkit::TokenType;

// A string token holds its content without quotes, so a string 'for' would pass for the keyword
// without the type check.
bool is_word(const Token* token, std::string_view word) {
  return token->token_type != TT::STRING && sqlkit::Parser::upper(token->text) == word;
}

}  // namespace

// Takes all remaining tokens first, so the statement is used up whatever the outcome. The result
// is an Anonymous node with the cursor's words as its name and the query as its one expression, or
// a bare OPEN marker when no SELECT can be read.
Expr* CustomPostgresParser::parse_pg_open() {
  advance_cursor();
  std::vector<const Token*> tokens;
  while (present(curr_token)) {
    tokens.push_back(curr_token);
    advance_cursor();
  }
  auto marker = [&] { return build(exp::Create, {{key::kind, "OPEN"}}); };

  // The first FOR ends the cursor part: a later one belongs to the query (FOR UPDATE).
  size_t split = tokens.size();
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (is_word(tokens[i], "FOR")) {
      split = i;
      break;
    }
  }
  // Without a FOR, or with nothing after it, there is no query. The check also makes the access to
  // tokens[split + 1] below valid.
  if (split == tokens.size() || split + 1 >= tokens.size()) return marker();

  std::vector<std::string> cursor_words;
  for (size_t i = 0; i < split; ++i) cursor_words.push_back(tokens[i]->text);
  std::string cursor = text::join(cursor_words, " ");

  const Token* first = tokens[split + 1];
  std::string sql;
  if (is_word(first, "SELECT")) {
    sql = source_between(first, tokens.back());
  } else if (is_word(first, "EXECUTE")) {
    size_t query_begin = split + 2;
    size_t using_at = tokens.size();
    // A USING inside parentheses, as in a join of a subquery, is not the parameter list. The loop
    // runs on, so the last USING at depth zero counts. With none, using_at stays at the end and
    // the query takes all remaining tokens. In c FOR EXECUTE 'q' USING v, the query is token 3,
    // USING is token 4 and the values start at 5.
    int depth = 0;
    for (size_t i = query_begin; i < tokens.size(); ++i) {
      if (tokens[i]->token_type == TT::L_PAREN) ++depth;
      if (tokens[i]->token_type == TT::R_PAREN && depth > 0) --depth;
      if (depth == 0 && is_word(tokens[i], "USING")) using_at = i;
    }
    // True when EXECUTE is the last token or USING follows it directly: there is no query text to
    // read.
    if (using_at <= query_begin) return marker();
    // A single string token already holds the query with its quotes undone. A longer expression is
    // cut from the source instead and then loses its quote characters.
    if (using_at == query_begin + 1 && tokens[query_begin]->token_type == TT::STRING) {
      sql = tokens[query_begin]->text;
    } else {
      sql = strip_quote_characters(
          text::strip(source_between(tokens[query_begin], tokens[using_at - 1])));
    }
    if (using_at + 1 < tokens.size()) {
      std::vector<std::string> values;
      for (const std::string& value :
           split_top_level(source_between(tokens[using_at + 1], tokens.back()), ',')) {
        values.push_back(text::strip(value));
      }
      // With USING v_id, the text b = $1 becomes b = v_id, so the re-parse sees the value as an
      // ordinary column.
      sql = substitute_positional_parameters(sql, values);
    }
  } else {
    return marker();
  }

  Expr* query = reparse_one(sql);
  // Dynamic text may hold any statement; an INSERT, for example, parses well but still gives the
  // marker.
  if (query == nullptr || !query->is(exp::Select)) return marker();
  return build(exp::Anonymous,
               {{key::this_, std::string_view(cursor)}, {key::expressions, Exprs{query}}});
}

Expr* CustomPostgresParser::parse_pg_do() {
  advance_cursor();
  // The language may stand before the body, as in DO LANGUAGE plpgsql $$...$$. Both words are
  // stepped over so that the body is current.
  if (present(curr_token) && current_word() == "LANGUAGE") {
    advance_cursor();
    if (present(curr_token)) advance_cursor();
  }
  if (at(TT::HEREDOC_STRING) || at(TT::STRING)) {
    std::string_view body = curr_token->text;
    advance_cursor();
    // A body the tree road reads whole is the block's tree; any other stays text, which the
    // style parser has read.
    Expr* tree =
        pgpl_body::read_on_tree_road(pgpl_body::dollar_quoted_content(body),
                                     sqlkit::Dialect::get_or_raise("custompostgres"), arena());
    Expr* read = tree != nullptr ? tree : make(exp::Heredoc, {{key::this_, body}});
    // The block takes the shape of a created procedure, with a fixed name because a DO block has
    // none.
    return build(exp::Create, {{key::this_, sqlkit::to_identifier(arena(), "__do_block__")},
                               {key::kind, "PROCEDURE"},
                               {key::expression, read}});
  }
  // No body follows, so the command rule works from prev_token, which for a bare DO is the word
  // itself.
  return parse_command();
}

namespace {

// The upper-cased name of the routine's LANGUAGE, "" without one.
std::string routine_language(const Expr& create) {
  const Expr* properties = create.find_arg(key::properties).node();
  if (properties == nullptr) return "";
  for (const Expr* property : properties->expressions()) {
    if (property == nullptr || !property->is(exp::LanguageProperty)) continue;
    const Expr* language = property->this_();
    // The language may be a node with a name or plain text under the same key, so both forms are
    // read.
    return text::upper(language != nullptr ? std::string(language->name())
                                           : std::string(property->text(key::this_)));
  }
  return "";
}

// The return type may sit in the statement's own argument or among its properties; the argument
// wins. The type is compared as rendered SQL, so EVENT_TRIGGER counts as well.
bool returns_trigger(const Expr& create) {
  static const sqlkit::ArgKey returns_key = sqlkit::ArgKey::intern("returns");
  const Expr* returns = create.find_arg(returns_key).node();
  const Expr* properties = create.find_arg(key::properties).node();
  if (returns == nullptr && properties != nullptr) {
    for (const Expr* property : properties->expressions()) {
      if (property != nullptr && property->is(exp::ReturnsProperty)) returns = property;
    }
  }
  if (returns == nullptr) return false;
  const std::string type = text::upper(returns->sql("postgres"));
  return type.find("TRIGGER") != std::string::npos;
}

}  // namespace

// Replaces the text body of a PL/pgSQL function or procedure by its tree, in place, and returns
// the same statement. Other statements, null, trigger routines and bodies that cannot be read
// whole pass through unchanged.
Expr* CustomPostgresParser::with_body_tree(Expr* statement) {
  if (statement == nullptr || !statement->is(exp::Create)) return statement;
  const std::string kind = text::upper(statement->text(key::kind));
  if (kind != "FUNCTION" && kind != "PROCEDURE") return statement;
  const Expr* body = statement->expression();
  if (body == nullptr || !body->is(exp::Heredoc) || routine_language(*statement) != "PLPGSQL" ||
      returns_trigger(*statement)) {
    return statement;
  }
  if (Expr* tree =
          pgpl_body::read_on_tree_road(pgpl_body::dollar_quoted_content(body->text(key::this_)),
                                       sqlkit::Dialect::get_or_raise("custompostgres"), arena())) {
    statement->set(key::expression, tree);
  }
  return statement;
}

// The rest of the statement arrives as one text, which is split here into name and body. The
// result is the body's own statement, so a PREPARE reads like the query it holds.
Expr* CustomPostgresParser::parse_pg_prepare() {
  advance_cursor();
  std::string statement_text = present(curr_token) ? curr_token->text : std::string();
  if (present(curr_token)) advance_cursor();

  static const Regex kPrepareBody(R"(AS\s+(SELECT|INSERT|UPDATE|DELETE|WITH|VALUES|TABLE)\b)",
                                  RE_IGNORECASE | RE_DOTALL);
  std::optional<Match> found = kPrepareBody.search(statement_text);
  if (found) {
    // For Get_Emp(int) AS SELECT a FROM t, the head is Get_Emp(int), the body starts at SELECT,
    // and the name is cut at the parenthesis to Get_Emp and stored as get_emp.
    std::string head = text::strip(statement_text.substr(0, found->start(0)));
    std::string body = text::strip(statement_text.substr(found->start(1)));
    size_t paren = head.find('(');
    std::string name =
        paren != std::string::npos && paren > 0 ? text::strip(head.substr(0, paren)) : head;
    if (!body.empty() && !name.empty()) {
      if (Expr* statement = reparse_one(body)) {
        // An opaque Command has no structure for a later EXECUTE to use, so it is returned but not
        // stored.
        if (!statement->is(exp::Command)) prepared_statements_[lower(name)] = statement;
        return statement;
      }
    }
  }
  return parse_as_command(prev_token);
}

// Leaves only a marker: the name and arguments are skipped, and the prepared statements are not
// looked up.
Expr* CustomPostgresParser::parse_pg_execute() {
  advance_cursor();
  skip_to_statement_end();
  return build(exp::Create, {{key::kind, "EXECUTE"}});
}

Expr* CustomPostgresParser::parse_pg_call() {
  advance_cursor();
  std::string call_text = present(curr_token) ? curr_token->text : std::string();
  if (present(curr_token)) advance_cursor();

  size_t open = call_text.find('(');
  // Without parentheses the whole text becomes one identifier, so schema1.proc is a single name
  // with a dot in it.
  if (open == std::string::npos) {
    return build(procedural_nodes().Call,
                 {{key::this_, sqlkit::to_identifier(arena(), call_text)}});
  }
  std::string name = text::strip(call_text.substr(0, open));
  // In load_sales(2024, 'EU') the parentheses are at 10 and 21, so the arguments are the 10
  // characters from 11. When no match is found, everything after the opening one is taken, less
  // any closing parentheses at its end.
  size_t close = matching_parenthesis(call_text, open);
  std::string arguments = close != std::string::npos
                              ? call_text.substr(open + 1, close - open - 1)
                              : text::rstrip(call_text.substr(open + 1), ")");

  Exprs args;
  if (!text::strip(arguments).empty()) {
    bool failed = false;
    // As a SELECT list, the arguments parse as full expressions: SELECT 2024, 'EU' gives two
    // projections, which become the call's arguments. Blank arguments skip this step and leave the
    // list empty.
    Exprs statements = reparse_all("SELECT " + arguments, &failed);
    // Arguments that do not parse, such as 1 2, are kept whole as one string literal.
    if (failed) {
      args.push_back(string_literal(arguments));
    } else if (!statements.empty() && statements.front() != nullptr) {
      for (Expr* projection : statements.front()->expressions()) args.push_back(projection);
    }
  }
  return build(exp::Anonymous, {{key::this_, std::string_view(name)}, {key::expressions, args}});
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
