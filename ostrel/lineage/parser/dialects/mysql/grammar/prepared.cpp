// CALL, PREPARE, EXECUTE ... USING and DEALLOCATE PREPARE.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

// [catalog.][db.]name, read without the call's parentheses (which would make it a function).
Expr* procedure_name(CustomMySQLParser& p) {
  Exprs parts;
  do {
    if (!sqlkit::Parser::present(p.curr_token)) break;
    if (Expr* part = p.parse_id_var(true)) parts.push_back(part);
  } while (p.match_token(TT::DOT));
  if (parts.empty()) return nullptr;
  Expr* table = p.make(exp::Table, {{key::this_, parts.back()}});
  if (parts.size() >= 2) table->set(key::db, parts[parts.size() - 2]);
  if (parts.size() >= 3) table->set(key::catalog, parts[parts.size() - 3]);
  return table;
}

}  // namespace

// CALL is a command word: at the start of a statement the rest of it arrives as one string,
// which is tokenized again with MySQL's rules; elsewhere (an event's DO CALL p()) the call is
// read from the tokens as they are. Either way comments around the call stay out of the name.
Expr* CustomMySQLParser::parse_call() {
  match_text_seq("CALL");
  auto read_call = [&]() -> std::pair<Expr*, Exprs> {
    Expr* procedure = procedure_name(*this);
    Exprs arguments;
    if (match_token(TT::L_PAREN) && !match_token(TT::R_PAREN)) {
      arguments = parse_csv([&] { return parse_term(); });
      match_token(TT::R_PAREN);
    }
    return {procedure, arguments};
  };

  std::pair<Expr*, Exprs> call;
  if (curr_token->token_type == TT::STRING) {
    std::string combined = curr_token->text;
    advance_cursor();
    match_token(TT::SEMICOLON);
    std::vector<sqlkit::Token> tokens = sqlkit::Tokenizer::for_dialect("mysql").tokenize(combined);
    // Argument tokens after the last item read are dropped with the swapped-in list.
    call = with_tokens(tokens, combined, read_call);
  } else {
    call = read_call();
  }
  // Without a name the node's required-argument check reports the call.
  return build(procedural_nodes().Call,
               {{key::this_, call.first}, {key::expressions, call.second}});
}

namespace {

// The statement name after PREPARE, EXECUTE or DEALLOCATE PREPARE: any one token.
Expr* statement_name(CustomMySQLParser& p) {
  if (!sqlkit::Parser::present(p.curr_token)) return nullptr;
  Expr* name = sqlkit::to_identifier(p.arena(), p.curr_token->text);
  p.advance_cursor();
  return name;
}

}  // namespace

Expr* CustomMySQLParser::parse_prepare() {
  match_text_seq("PREPARE");
  Expr* name = statement_name(*this);
  match_text_seq("FROM");
  Expr* source = present(curr_token) ? parse_unary() : nullptr;
  return build(procedural_nodes().Prepare, {{key::this_, name}, {key::expression, source}});
}

Expr* CustomMySQLParser::parse_execute_mysql() {
  match_text_seq("EXECUTE");
  Expr* name = statement_name(*this);
  Exprs variables;
  if (match_text_seq("USING")) variables = parse_csv([&] { return parse_var(true); });
  return build(exp::Execute, {{key::this_, name}, {key::expressions, variables}});
}

Expr* CustomMySQLParser::parse_deallocate_prepare() {
  if (!match_text_seq("DEALLOCATE PREPARE")) match_text_seq({"DEALLOCATE", "PREPARE"});
  Expr* name = statement_name(*this);
  return build(procedural_nodes().DeallocatePrepare, {{key::this_, name}});
}

}  // namespace ostrel::lineage::parser::dialects
