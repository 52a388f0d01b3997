#pragma once
// Procedural routine bodies read as token streams: cut into statements, each classified by its
// first word (or as a `:=` assignment) and resolved in the routine's scope. Control-flow blocks
// stay whole, so their branches and loop bodies are resolved in child scopes.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/resolver/visitors/delegating_visitor.hpp"
#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::resolver {

class PlsqlBodyVisitor : public DelegatingVisitor {
 public:
  using DelegatingVisitor::DelegatingVisitor;
  using Tokens = std::vector<sqlkit::Token>;
  struct Statement {
    Tokens tokens;
    int depth = 0;
  };
  // One branch of an IF: its guard (empty for ELSE) and its statements.
  struct Branch {
    std::string condition;
    Tokens body;
  };

  void visit_plsql_body(std::string_view body_text, std::string_view proc_name, Scope& scope);

  // Statements end at a semicolon outside any block; a block runs to the END that closes it.
  static std::vector<Statement> split_into_statements(const Tokens& tokens);
  void process_statement(const Tokens& tokens, int depth, Scope& scope);
  void process_declare(const Tokens& tokens, Scope& scope);

  void process_assignment(const Tokens& tokens, Scope& scope);
  void process_for_loop(const Tokens& tokens, Scope& scope);
  void process_if_block(const Tokens& tokens, Scope& scope);
  void process_loop(const Tokens& tokens, Scope& scope);
  void process_while_loop(const Tokens& tokens, Scope& scope);
  void process_block(const Tokens& tokens, Scope& scope);
  void process_return(const Tokens& tokens, Scope& scope);
  void process_call(const Tokens& tokens, Scope& scope);
  void process_execute_immediate(const Tokens& tokens, Scope& scope);
  void process_sql_statement(const std::string& text, Scope& scope);

  static std::string first_keyword(const Tokens& tokens);
  static bool is_assignment(const Tokens& tokens);
  // Token texts joined by single blanks; string literals and quoted names keep their quotes.
  static std::string tokens_to_text(const Tokens& tokens);
  static std::vector<std::string> split_declare_statements(const Tokens& tokens);
  static Tokens extract_loop_body(const Tokens& tokens);
  static std::string extract_if_condition(const Tokens& tokens);
  static Tokens extract_then_body(const Tokens& tokens);
  static std::vector<Branch> extract_branches(const Tokens& tokens);

 private:
  void process_nested(const Tokens& body, Scope& scope);
  // Parses `sql` in the run's grammar, keeping the tree alive for the run; null when empty.
  const sqlkit::Expr* parse_one(const std::string& sql);
};

}  // namespace ostrel::lineage::resolver
