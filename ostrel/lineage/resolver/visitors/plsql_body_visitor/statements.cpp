// Entry, statement splitting, classification by first word, the token utilities and DECLARE.
#include <string>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/plsql_body_visitor/block_structure.hpp"
#include "ostrel/lineage/resolver/visitors/plsql_body_visitor/plsql_body_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
using sqlkit::TokenType;

namespace {

// A whole CREATE statement comes in: its statements start after the AS or IS of the header, or
// inside the quoted body that follows it.
PlsqlBodyVisitor::Tokens routine_body_tokens(const PlsqlBodyVisitor::Tokens& tokens,
                                             const StrategyInterface& strategy) {
  // The first block opener or unquoted AS or IS decides where the body starts, whichever comes
  // earlier; the header before it is dropped. If neither is found, the result is empty and the
  // routine has no statements.
  plsql_body::BlockStructure blocks = plsql_body::scan_blocks(tokens);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // The opener is kept, so that the whole block is later handled as one statement.
    if (blocks.opens[i]) return {tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.end()};
    std::string word = text::upper(tokens[i].text);
    if (tokens[i].token_type == TokenType::STRING ||
        tokens[i].token_type == TokenType::IDENTIFIER || (word != "AS" && word != "IS")) {
      continue;
    }
    // A quoted body is a single token here, so its text has to be tokenized again before it can be
    // split.
    if (i + 1 < tokens.size() && (tokens[i + 1].token_type == TokenType::HEREDOC_STRING ||
                                  tokens[i + 1].token_type == TokenType::STRING)) {
      return strategy.tokenize_body(tokens[i + 1].text);
    }
    // Starting right after the AS or IS, and not at BEGIN, keeps the declarations that stand
    // between them.
    return {tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1, tokens.end()};
  }
  return {};
}

}  // namespace

// Blank text does nothing. A text that starts with CREATE is first reduced to its body; any other
// text is split as it stands.
void PlsqlBodyVisitor::visit_plsql_body(std::string_view body_text, std::string_view,
                                        Scope& scope) {
  if (text::strip(body_text).empty()) return;
  Tokens tokens = strategy().tokenize_body(body_text);
  if (first_keyword(tokens) == "CREATE") tokens = routine_body_tokens(tokens, strategy());
  for (const Statement& statement : split_into_statements(tokens)) {
    process_statement(statement.tokens, statement.depth, scope);
  }
}

// A semicolon ends a statement at depth 0 only. In IF a > 0 THEN b := 1 ; END IF ; d := 3 the
// semicolon after 1 lies inside the block, so the first cut comes after END IF.
std::vector<PlsqlBodyVisitor::Statement> PlsqlBodyVisitor::split_into_statements(
    const Tokens& tokens) {
  plsql_body::BlockStructure blocks = plsql_body::scan_blocks(tokens);
  std::vector<Statement> statements;
  Tokens current;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    current.push_back(tokens[i]);
    if (tokens[i].token_type == TokenType::SEMICOLON && blocks.depth[i] == 0) {
      statements.push_back({std::move(current), 0});
      // The vector was just moved from, and clearing it guarantees that the next statement starts
      // empty.
      current.clear();
    }
  }
  // Keeps a last statement that has no closing semicolon, such as d := 3 above.
  if (!current.empty() && !text::strip(tokens_to_text(current)).empty()) {
    statements.push_back({std::move(current), 0});
  }
  return statements;
}

// The first word is tested before the assignment form, so a statement that starts with one of the
// listed words goes to that word's handler whatever follows. What is neither listed nor an
// assignment takes the general route.
void PlsqlBodyVisitor::process_statement(const Tokens& tokens, int, Scope& scope) {
  std::string statement_text = text::strip(tokens_to_text(tokens));
  if (statement_text.empty()) return;
  std::string first = first_keyword(tokens);
  if (first == "DECLARE") return process_declare(tokens, scope);
  if (first == "FOR") return process_for_loop(tokens, scope);
  if (first == "IF") return process_if_block(tokens, scope);
  if (first == "LOOP" || first == "REPEAT") return process_loop(tokens, scope);
  if (first == "WHILE") return process_while_loop(tokens, scope);
  if (first == "BEGIN") return process_block(tokens, scope);
  if (first == "RETURN") return process_return(tokens, scope);
  if (first == "CALL") return process_call(tokens, scope);
  if (first == "EXECUTE") return process_execute_immediate(tokens, scope);
  // Recognised, and without lineage of their own.
  for (const char* silent : {"PERFORM", "OPEN", "FETCH", "CLOSE", "RAISE", "GET", "NULL"}) {
    if (first == silent) return;
  }
  if (is_assignment(tokens)) return process_assignment(tokens, scope);
  process_sql_statement(statement_text, scope);
}

void PlsqlBodyVisitor::process_declare(const Tokens& tokens, Scope& scope) {
  for (const std::string& declaration : split_declare_statements(tokens)) {
    try {
      const sqlkit::Expr* parsed = parse_one(declaration);
      // A variable is registered only when its declaration parses to a Command node; other results
      // are skipped.
      if (parsed == nullptr || !parsed->is(exp::Command)) continue;
      std::vector<std::string> words = text::split(declaration);
      // Needs a name and at least one more word. For n NUMBER := 0 the first word gives the node
      // __var__.n, which is defined in the scope under n.
      if (words.size() < 2) continue;
      LineageNode& node = graph().add_node(
          {.type = NodeType::VARIABLE, .name = words[0], .fqn = "__var__." + words[0]});
      scope.define_variable(words[0], &node);
    } catch (const std::exception&) {
      // One declaration that does not read costs only itself.
    }
  }
}

std::string PlsqlBodyVisitor::first_keyword(const Tokens& tokens) {
  for (const sqlkit::Token& token : tokens) {
    switch (token.token_type) {
      case TokenType::L_BRACE:
      case TokenType::R_BRACE:
      case TokenType::COMMENT:
      case TokenType::BLOCK_START:
      case TokenType::BLOCK_END:
        // This continue moves on to the next token, while the break below leaves just the switch
        // and lets the token be tested.
        continue;
      default:
        break;
    }
    if (!text::strip(token.text).empty()) return text::upper(token.text);
  }
  return "";
}

// Comments aside, the second token must be :=, so x := 1 qualifies and a target of more than one
// token does not.
bool PlsqlBodyVisitor::is_assignment(const Tokens& tokens) {
  const sqlkit::Token* seen = nullptr;
  for (const sqlkit::Token& token : tokens) {
    if (token.token_type == TokenType::COMMENT) continue;
    if (seen != nullptr) return text::strip(token.text) == ":=";
    seen = &token;
  }
  return false;
}

std::string PlsqlBodyVisitor::tokens_to_text(const Tokens& tokens) {
  std::string out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) out += ' ';
    const sqlkit::Token& token = tokens[i];
    if (token.token_type == TokenType::STRING) {
      // Token text holds the value without its quotes, so inner quotes are doubled again: it's
      // becomes 'it''s'. Without this the text would not parse back to the same literal. Quoted
      // names get the same treatment with double quotes.
      out += '\'' + text::replace(token.text, "'", "''") + '\'';
    } else if (token.token_type == TokenType::IDENTIFIER) {
      out += '"' + text::replace(token.text, "\"", "\"\"") + '"';
    } else {
      out += token.text;
    }
  }
  return out;
}

std::vector<std::string> PlsqlBodyVisitor::split_declare_statements(const Tokens& tokens) {
  std::vector<std::string> declarations;
  Tokens run;
  auto flush = [&] {
    std::string declaration = text::strip(tokens_to_text(run));
    if (!run.empty() && !declaration.empty()) declarations.push_back(std::move(declaration));
    run.clear();
  };
  // Starts at 1 to step over the word DECLARE. DECLARE a INT ; b INT gives a INT and b INT, the
  // second from the flush after the loop.
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    if (tokens[i].token_type == TokenType::SEMICOLON) {
      flush();
    } else {
      run.push_back(tokens[i]);
    }
  }
  flush();
  return declarations;
}

// The returned pointer lies inside the tree, so the arena must be stored before the result goes
// out of scope. Parse errors are thrown on to the callers, each of which catches them.
const sqlkit::Expr* PlsqlBodyVisitor::parse_one(const std::string& sql) {
  sqlkit::ParseResult parsed = sqlkit::parse_one(sql, strategy().grammar());
  context().parsed_arenas.push_back(parsed.arena);
  return parsed.statements.empty() ? nullptr : parsed.statements.front();
}

}  // namespace ostrel::lineage::resolver
