// Statements of stored routines: RETURN, GET DIAGNOSTICS and FETCH ... INTO; and KILL.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"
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

// The returned value is wrapped in a SELECT without FROM, so RETURN a + 1 holds the query SELECT a
// + 1 and code that walks queries can walk it too. When no expression follows, the statement is
// kept as a command starting at the previous token.
Expr* CustomMySQLParser::parse_return_stmt() {
  match_text_seq("RETURN");
  Expr* returned = parse_expression();
  if (returned == nullptr) return parse_as_command(prev_token);
  Expr* query = make(exp::Select, {{key::expressions, {returned}}});
  return build(procedural_nodes().ReturnStmt, {{key::this_, query}});
}

// Reads GET [CURRENT | STACKED] DIAGNOSTICS [CONDITION n] target = item, ... and does not record
// which diagnostics area was named. For CONDITION 1 @p1 = RETURNED_SQLSTATE the condition is the
// text 1, with one record pairing p1 with RETURNED_SQLSTATE.
Expr* CustomMySQLParser::parse_get_diagnostics() {
  match_text_seq("GET");
  match_texts({"CURRENT", "STACKED"});
  match_text_seq("DIAGNOSTICS");

  sqlkit::Value condition;
  if (match_text_seq("CONDITION") && present(curr_token)) {
    condition = sqlkit::Value::text_in(arena(), curr_token->text);
    advance_cursor();
  }

  std::vector<sqlkit::Record> assignments;
  // Each round either consumes a target or breaks, so the loop cannot stall on a token it does not
  // know.
  while (present(curr_token) && curr_token->token_type != TT::SEMICOLON) {
    std::string target;
    // The @ is a token of its own and is dropped, so @p1 and a local variable p1 give the same
    // target text.
    if (match_token(TT::PARAMETER)) {
      if (curr_token->token_type != TT::VAR) break;
      target = curr_token->text;
      advance_cursor();
    } else if (curr_token->token_type == TT::VAR) {
      target = curr_token->text;
      advance_cursor();
    } else {
      break;
    }
    match_token(TT::EQ);
    // An item may span several tokens, which are joined with single spaces. A target with no item
    // after it yields no record.
    std::vector<std::string> item;
    while (present(curr_token) && curr_token->token_type != TT::SEMICOLON &&
           curr_token->token_type != TT::COMMA && word(curr_token) != "GET") {
      item.push_back(curr_token->text);
      advance_cursor();
    }
    if (!target.empty() && !item.empty()) {
      assignments.push_back({{"variable", target}, {"item", text::join(item, " ")}});
    }
    match_token(TT::COMMA);
  }
  match_token(TT::SEMICOLON);
  return build(procedural_nodes().GetDiagnostics,
               {{"condition", condition},
                {procedural_keys::kAssignments,
                 assignments.empty() ? sqlkit::Value() : sqlkit::ValueRef::records(assignments)}});
}

// FETCH is a command word: at the start of a statement the rest arrives as one string, which is
// tokenized again; elsewhere the statement's own tokens are walked.
Expr* CustomMySQLParser::parse_fetch_cursor() {
  match_text_seq("FETCH");
  match_text_seq("FROM");

  // Both branches fill one token list, so the loop below has a single form to read. For FETCH cur
  // INTO a, @b it finds the cursor cur and the variables a and b.
  std::vector<sqlkit::Token> tokens;
  if (curr_token->token_type == TT::STRING) {
    std::string combined = curr_token->text;
    advance_cursor();
    match_token(TT::SEMICOLON);
    tokens = sqlkit::Tokenizer::for_dialect("mysql").tokenize(combined);
  } else {
    while (present(curr_token) && curr_token->token_type != TT::SEMICOLON) {
      tokens.push_back(*curr_token);
      advance_cursor();
    }
    match_token(TT::SEMICOLON);
  }

  std::string cursor;
  bool into = false;
  Exprs variables;
  for (const sqlkit::Token& token : tokens) {
    if (word(&token) == "INTO") {
      into = true;
    } else if (!into) {
      bool named = token.token_type == TT::VAR || token.token_type == TT::STRING ||
                   token.token_type == TT::IDENTIFIER;
      // Only the first name before INTO becomes the cursor; later ones are passed over. Backticks
      // are stripped because the name may still carry them.
      if (named && cursor.empty()) cursor = text::strip(text::strip(token.text), "`");
    } else if (token.token_type != TT::COMMA) {
      // An @ that arrives as a separate token is stripped to nothing and skipped, leaving the name
      // after it to be added as the variable.
      std::string name = text::lstrip(text::strip(token.text), "@");
      if (!name.empty()) variables.push_back(sqlkit::to_identifier(arena(), name));
    }
  }
  return build(procedural_nodes().CursorFetch,
               {{key::this_, sqlkit::to_identifier(arena(), cursor)},
                {procedural_keys::kVariables,
                 variables.empty() ? sqlkit::Value() : sqlkit::ValueRef(variables)}});
}

Expr* CustomMySQLParser::parse_kill() {
  match_text_seq("KILL");
  // Stays unset for a plain KILL 42, which keeps it distinct from KILL CONNECTION 42. The optional
  // word has to be consumed before the id is read.
  sqlkit::Value kind;
  if (match_text_seq("CONNECTION")) {
    kind = "CONNECTION";
  } else if (match_text_seq("QUERY")) {
    kind = "QUERY";
  }
  Expr* id = parse_primary();
  return build(exp::Kill, {{key::this_, id}, {key::kind, kind}});
}

}  // namespace ostrel::lineage::parser::dialects
