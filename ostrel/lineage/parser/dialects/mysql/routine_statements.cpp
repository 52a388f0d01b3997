// Statements of stored routines: RETURN, GET DIAGNOSTICS and FETCH ... INTO; and KILL.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

}  // namespace

// Reads single statements found in stored routines, along with KILL, each into its own node.
// Keywords are matched optionally, so a reader works whether or not its caller has already
// consumed them. RETURN wraps its value in a SELECT, GET DIAGNOSTICS collects pairs of variable
// and item, and FETCH splits its tokens at INTO into a cursor and its targets. Lists that end up
// empty are stored as null values.
Expr* CustomMySQLParser::_parse_return_stmt() {
  _match_text_seq("RETURN");
  Expr* returned = _parse_expression();
  if (returned == nullptr) return _parse_as_command(_prev);
  // RETURN a + 1 is held as SELECT a + 1, so the value can be handled like a query with one
  // column.
  Expr* query = make(exp::Select, {{key::expressions, {returned}}});
  return build(procedural_nodes().ReturnStmt, {{key::this_, query}});
}

Expr* CustomMySQLParser::_parse_get_diagnostics() {
  _match_text_seq("GET");
  _match_texts({"CURRENT", "STACKED"});
  _match_text_seq("DIAGNOSTICS");

  sqlkit::Value condition;
  // The condition is kept as the text of a single token, which may be a number or a variable name.
  if (_match_text_seq("CONDITION") && present(_curr)) {
    condition = sqlkit::Value::text_in(arena(), _curr->text);
    _advance();
  }

  std::vector<sqlkit::Record> assignments;
  while (present(_curr) && _curr->token_type != TT::SEMICOLON) {
    std::string target;
    // The at sign is a token of its own and is dropped, so @p1 and p1 both give the target p1.
    if (_match(TT::PARAMETER)) {
      if (_curr->token_type != TT::VAR) break;
      target = _curr->text;
      _advance();
    } else if (_curr->token_type == TT::VAR) {
      target = _curr->text;
      _advance();
    } else {
      break;
    }
    _match(TT::EQ);
    std::vector<std::string> item;
    // An item may span several tokens, which are joined with spaces. A following GET also ends it,
    // so a second GET statement is not swallowed when no semicolon stands between them.
    while (present(_curr) && _curr->token_type != TT::SEMICOLON && _curr->token_type != TT::COMMA &&
           word(_curr) != "GET") {
      item.push_back(_curr->text);
      _advance();
    }
    // A target without an item is left out. For @p1 = MYSQL_ERRNO, @p2 = MESSAGE_TEXT the list has
    // two records, for p1 and p2.
    if (!target.empty() && !item.empty()) {
      assignments.push_back({{"variable", target}, {"item", text::join(item, " ")}});
    }
    _match(TT::COMMA);
  }
  _match(TT::SEMICOLON);
  return build(procedural_nodes().GetDiagnostics,
               {{"condition", condition},
                {procedural_keys::kAssignments,
                 assignments.empty() ? sqlkit::Value() : sqlkit::ValueRef::records(assignments)}});
}

// FETCH is a command word: at the start of a statement the rest arrives as one string, which is
// tokenized again; elsewhere the statement's own tokens are walked.
Expr* CustomMySQLParser::_parse_fetch_cursor() {
  _match_text_seq("FETCH");
  _match_text_seq("FROM");

  std::vector<sqlkit::Token> tokens;
  if (_curr->token_type == TT::STRING) {
    std::string combined = _curr->text;
    _advance();
    _match(TT::SEMICOLON);
    tokens = sqlkit::Tokenizer::for_dialect("mysql").tokenize(combined);
  } else {
    while (present(_curr) && _curr->token_type != TT::SEMICOLON) {
      // Tokens are copied into the same list that the other branch fills, so one loop below serves
      // both cases.
      tokens.push_back(*_curr);
      _advance();
    }
    _match(TT::SEMICOLON);
  }

  std::string cursor;
  bool into = false;
  Exprs variables;
  for (const sqlkit::Token& token : tokens) {
    if (word(&token) == "INTO") {
      // INTO switches the loop from looking for the cursor to collecting variables. For c INTO a,
      // @b the cursor is c and the variables are a and b.
      into = true;
    } else if (!into) {
      bool named = token.token_type == TT::VAR || token.token_type == TT::STRING ||
                   token.token_type == TT::IDENTIFIER;
      // Only the first name before INTO counts; later ones are ignored.
      if (named && cursor.empty()) cursor = text::strip(text::strip(token.text), "`");
    } else if (token.token_type != TT::COMMA) {
      std::string name = text::lstrip(text::strip(token.text), "@");
      // An at sign that is a token by itself is empty after stripping and must not become a
      // variable.
      if (!name.empty()) variables.push_back(sqlkit::to_identifier(arena(), name));
    }
  }
  return build(procedural_nodes().CursorFetch,
               {{key::this_, sqlkit::to_identifier(arena(), cursor)},
                {procedural_keys::kVariables,
                 variables.empty() ? sqlkit::Value() : sqlkit::ValueRef(variables)}});
}

Expr* CustomMySQLParser::_parse_kill() {
  _match_text_seq("KILL");
  // Stays null for a plain KILL 5, so the node tells it apart from KILL CONNECTION 5.
  sqlkit::Value kind;
  if (_match_text_seq("CONNECTION")) {
    kind = "CONNECTION";
  } else if (_match_text_seq("QUERY")) {
    kind = "QUERY";
  }
  Expr* id = _parse_primary();
  return build(exp::Kill, {{key::this_, id}, {key::kind, kind}});
}

}  // namespace ostrel::lineage::parser::dialects
