// Handlers of the classified statements: assignments, IF branches, loops and blocks in child
// scopes, RETURN, CALL, dynamic SQL and every other statement through the general route.
#include <string>

#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/plsql_body_visitor/block_structure.hpp"
#include "ostrel/lineage/resolver/visitors/plsql_body_visitor/plsql_body_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

namespace {

// String literals and quoted identifiers give an empty word, so a value such as 'END' or a column
// named "LOOP" is not taken for a keyword by the scans below.
std::string upper_word(const sqlkit::Token& token) {
  if (token.token_type == sqlkit::TokenType::STRING ||
      token.token_type == sqlkit::TokenType::IDENTIFIER) {
    return "";
  }
  return text::upper(token.text);
}

}  // namespace

// Splits the body afresh, with depths counted from its own first token, so semicolons that were
// inside the outer block now end statements. A block inside the body comes back here through
// process_statement, one level of recursion for each level of nesting.
void PlsqlBodyVisitor::process_nested(const Tokens& body, Scope& scope) {
  for (const Statement& statement : split_into_statements(body)) {
    process_statement(statement.tokens, statement.depth, scope);
  }
}

void PlsqlBodyVisitor::process_assignment(const Tokens& tokens, Scope& scope) {
  std::string statement_text = tokens_to_text(tokens);
  // The text is cut at the first :=. For x := a + 1 ; the name is x and the right side is a + 1 ;
  // with its semicolon still on.
  std::size_t at = statement_text.find(":=");
  if (at == std::string::npos) return;
  std::string name = text::strip(std::string_view(statement_text).substr(0, at));
  std::string rhs = text::strip(std::string_view(statement_text).substr(at + 2));
  LineageNode* variable = scope.lookup(name);
  // A name the scope does not know gets a node under the __var__. prefix and is defined in the
  // scope passed in, so later lookups there find the same node. This happens before the expression
  // is parsed, so the variable exists even when its right side does not read.
  if (variable == nullptr) {
    variable =
        &graph().add_node({.type = NodeType::VARIABLE, .name = name, .fqn = "__var__." + name});
    scope.define_variable(name, variable);
  }
  try {
    sqlkit::ParseResult parsed = strategy().parse_expression(text::rstrip(rhs, "; "));
    // The expression below is a raw pointer into the parsed tree. Storing the arena in the run
    // context keeps that tree alive after this function returns.
    context().parsed_arenas.push_back(parsed.arena);
    const sqlkit::Expr* expr = parsed.statements.empty() ? nullptr : parsed.statements.front();
    bridge().connect_expr_to_target(resolver().resolve(expr, scope), {variable});
  } catch (const std::exception&) {
    graph().add_warning("Failed to parse assignment expression: " + text::slice(rhs, 0, 100));
  }
}

void PlsqlBodyVisitor::process_for_loop(const Tokens& tokens, Scope& scope) {
  process_loop(tokens, scope);
}

void PlsqlBodyVisitor::process_while_loop(const Tokens& tokens, Scope& scope) {
  process_loop(tokens, scope);
}

// Shared by FOR, WHILE, LOOP and REPEAT. The header is used to find where the body starts and is
// not resolved itself; the body's statements run in a child scope that ends with this call.
void PlsqlBodyVisitor::process_loop(const Tokens& tokens, Scope& scope) {
  Tokens body = extract_loop_body(tokens);
  if (body.empty()) return;
  std::unique_ptr<Scope> child = scope.push();
  process_nested(body, *child);
}

void PlsqlBodyVisitor::process_block(const Tokens& tokens, Scope& scope) {
  plsql_body::BlockStructure blocks = plsql_body::scan_blocks(tokens);
  // A BEGIN that the block scan does not count as an opener goes the general route as plain text.
  // The emptiness test must come first, since opens[0] needs at least one token.
  if (tokens.empty() || !blocks.opens[0])
    return process_sql_statement(tokens_to_text(tokens), scope);
  Tokens body;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    // The opener sits at depth 0 and its contents, with the matching END, at depth 1; the END of
    // an inner block is deeper and is kept. BEGIN x := 1 ; END ; leaves x := 1 ; as the body, and
    // whatever follows the END is dropped. Without a closing END the body runs to the last token.
    if (blocks.closes[i] && blocks.depth[i] == 1) break;
    body.push_back(tokens[i]);
  }
  std::unique_ptr<Scope> child = scope.push();
  process_nested(body, *child);
}

// Guards are resolved in the outer scope and their result is not connected to a target. A guard
// that fails to parse or resolve does not stop its branch, whose body is still read below.
void PlsqlBodyVisitor::process_if_block(const Tokens& tokens, Scope& scope) {
  for (const Branch& branch : extract_branches(tokens)) {
    if (!branch.condition.empty()) {
      try {
        sqlkit::ParseResult parsed = strategy().parse_expression(branch.condition);
        context().parsed_arenas.push_back(parsed.arena);
        if (!parsed.statements.empty()) resolver().resolve(parsed.statements.front(), scope);
      } catch (const std::exception&) {
        // A guard that does not read adds nothing.
      }
    }
    if (branch.body.empty()) continue;
    // The branches are siblings: each body gets its own child of the outer scope, released before
    // the next branch is read.
    std::unique_ptr<Scope> child = scope.push();
    process_nested(branch.body, *child);
  }
}

void PlsqlBodyVisitor::process_return(const Tokens& tokens, Scope& scope) {
  std::string statement_text = text::strip(tokens_to_text(tokens));
  // Six is the length of RETURN. RETURN QUERY SELECT a FROM t ; becomes QUERY SELECT a FROM t ;
  // here, and the next line takes off the semicolon and the blank before it.
  std::string expression = text::upper(statement_text).starts_with("RETURN")
                               ? text::strip(std::string_view(statement_text).substr(6))
                               : statement_text;
  std::string bare = text::strip(text::rstrip(expression, ";"));
  std::string upper = text::upper(bare);
  // A plain RETURN leaves nothing to parse, and NEXT or QUERY standing alone are keywords, not
  // values.
  if (!bare.empty() && upper != "NEXT" && upper != "QUERY") {
    try {
      sqlkit::ParseResult parsed = strategy().parse_expression(bare);
      context().parsed_arenas.push_back(parsed.arena);
      if (!parsed.statements.empty()) resolver().resolve(parsed.statements.front(), scope);
    } catch (const std::exception&) {
      // RETURN QUERY and RETURN NEXT read as expressions fail here; the query step follows.
    }
  }
  if (!upper.starts_with("QUERY")) return;
  try {
    // Five is the length of QUERY, so the parser gets the bare query. A tree whose root is not a
    // Select ends the handler on the next line.
    const sqlkit::Expr* query = parse_one(text::strip(std::string_view(bare).substr(5)));
    if (query == nullptr || !query->is(exp::Select)) return;
    for (const sqlkit::Expr* item : query->expressions()) {
      // An alias is unwrapped first: for a AS b, the expression a is resolved, not the name b.
      resolver().resolve(item->is(exp::Alias) ? item->this_() : item, scope);
    }
  } catch (const std::exception&) {
    // A query that does not read resolves nothing.
  }
}

// Acts when the root of the tree is a Call node. Any other tree is passed over and does not fall
// back to the general route.
void PlsqlBodyVisitor::process_call(const Tokens& tokens, Scope& scope) {
  try {
    const sqlkit::Expr* call = parse_one(tokens_to_text(tokens));
    if (call != nullptr && call->is(parser::dialects::procedural_nodes().Call)) {
      visit_call(*call, scope);
    }
  } catch (const std::exception&) {
    // An unreadable CALL adds nothing.
  }
}

// The warning carries at most the first 200 characters of the statement, at INFO severity. The
// text is not parsed, so it adds no edges.
void PlsqlBodyVisitor::process_execute_immediate(const Tokens& tokens, Scope&) {
  // Dynamic SQL is reported, never run.
  graph().add_warning(
      "Dynamic SQL (EXECUTE IMMEDIATE): " + text::slice(tokens_to_text(tokens), 0, 200),
      WarningSeverity::INFO);
}

// Last stop for statements no other handler claims, and for a BEGIN that opens no block. Errors
// end here, so one bad statement does not stop the ones after it.
void PlsqlBodyVisitor::process_sql_statement(const std::string& statement_text, Scope& scope) {
  try {
    const sqlkit::Expr* stmt = parse_one(statement_text);
    if (stmt != nullptr) visit_general(stmt, scope);
  } catch (const std::exception&) {
    // A statement the grammar does not read, or cannot resolve, is passed over.
  }
}

PlsqlBodyVisitor::Tokens PlsqlBodyVisitor::extract_loop_body(const Tokens& tokens) {
  plsql_body::BlockStructure blocks = plsql_body::scan_blocks(tokens);
  std::size_t header_end = tokens.size();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::string word = upper_word(tokens[i]);
    // The body word lies at depth 0 when it opens the block itself, and at depth 1 when an earlier
    // word such as FOR already did. A deeper one belongs to a nested block.
    bool loop_word = (word == "LOOP" || word == "DO" || word == "REPEAT") && blocks.depth[i] <= 1;
    if (loop_word || (word == "BEGIN" && blocks.opens[i])) {
      header_end = i;
      break;
    }
  }
  // Covers both a missing body word, where header_end is still the token count, and a body word
  // that is the last token.
  if (header_end + 1 >= tokens.size()) return {};
  // Taking the depth from the first token after the body word makes the end test independent of
  // which word opened the block. In FOR i IN 1 .. 3 LOOP x := i ; END LOOP ; the END at that same
  // depth stops the copy, leaving x := i ;.
  int level = blocks.depth[header_end + 1];
  Tokens body;
  for (std::size_t i = header_end + 1; i < tokens.size(); ++i) {
    if (blocks.closes[i] && blocks.depth[i] == level) break;
    std::string word = upper_word(tokens[i]);
    // REPEAT ... UNTIL: the condition is no statement of the body.
    if (word == "UNTIL" && blocks.depth[i] == level) break;
    body.push_back(tokens[i]);
  }
  return body;
}

// A single pass that is either collecting a guard or filling the latest branch. IF a > 0 THEN b :=
// 1 ; ELSE c := 2 ; END IF ; gives the pair a > 0 with b := 1 ; and the pair of an empty guard
// with c := 2 ;. Without an IF the list is empty.
std::vector<PlsqlBodyVisitor::Branch> PlsqlBodyVisitor::extract_branches(const Tokens& tokens) {
  plsql_body::BlockStructure blocks = plsql_body::scan_blocks(tokens);
  std::vector<Branch> branches;
  std::size_t start = 0;
  while (start < tokens.size() && upper_word(tokens[start]) != "IF") ++start;
  if (start == tokens.size()) return branches;
  // The depth of the tokens directly inside this IF. THEN, ELSIF, ELSE and END count at this level
  // alone, so those of a nested block stay in the body as ordinary tokens.
  int level = blocks.depth[start] + (blocks.opens[start] ? 1 : 0);
  Tokens condition;
  bool in_condition = true;
  bool in_body = false;
  auto open_branch = [&](std::string guard) {
    branches.push_back({std::move(guard), {}});
    in_body = true;
  };
  for (std::size_t i = start + 1; i < tokens.size(); ++i) {
    std::string word = upper_word(tokens[i]);
    bool own_level = blocks.depth[i] == level;
    if (own_level && blocks.closes[i]) break;
    if (own_level && in_condition && word == "THEN") {
      in_condition = false;
      open_branch(text::strip(tokens_to_text(condition)));
      // Emptied here so that the guard of a following ELSIF starts from nothing.
      condition.clear();
      continue;
    }
    if (own_level && (word == "ELSIF" || word == "ELSEIF")) {
      in_condition = true;
      in_body = false;
      continue;
    }
    if (own_level && word == "ELSE") {
      in_condition = false;
      // The empty guard marks ELSE, and process_if_block resolves no condition for it.
      open_branch("");
      continue;
    }
    // An IF(...) function inside a guard is no part of the guard's text.
    if (in_condition) {
      if (word != "IF") condition.push_back(tokens[i]);
    } else if (in_body) {
      branches.back().body.push_back(tokens[i]);
    }
  }
  return branches;
}

// An empty result can mean that no branch was found, not just that the guard had no text.
std::string PlsqlBodyVisitor::extract_if_condition(const Tokens& tokens) {
  std::vector<Branch> branches = extract_branches(tokens);
  return branches.empty() ? "" : branches.front().condition;
}

PlsqlBodyVisitor::Tokens PlsqlBodyVisitor::extract_then_body(const Tokens& tokens) {
  std::vector<Branch> branches = extract_branches(tokens);
  return branches.empty() ? Tokens{} : branches.front().body;
}

}  // namespace ostrel::lineage::resolver
