// CREATE SERVER (held by name), CREATE EVENT with a one-statement body, ALTER EVENT with its
// RENAME TO.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

// The db.name of an event as a table node (a catalog part is dropped); none without a name.
Expr* event_table(sqlkit::Arena& arena, const Expr* name) {
  if (name == nullptr || !name->is(exp::Table) || name->name().empty()) return nullptr;
  std::string db;
  if (sqlkit::Arg part = name->arg(key::db)) {
    db = part.is_node() && !part.node()->name().empty() ? part.node()->name() : part.text();
  }
  return sqlkit::table_(arena, name->name(), db);
}

}  // namespace

// The db part's name, else its text; no catalog, no default database (see the declaration).
std::string CustomMySQLParser::event_name_text(const Expr* tbl) {
  std::vector<std::string> parts;
  if (sqlkit::Arg db = tbl->arg(key::db)) {
    parts.emplace_back(db.is_node() && !db.node()->name().empty() ? db.node()->name()
                                                                  : std::string(db.text()));
  }
  parts.emplace_back(tbl->name());
  return text::join(parts, ".");
}

Expr* CustomMySQLParser::parse_create_server() {
  match_token(TT::CREATE);
  advance_cursor();
  Expr* name = present(curr_token) ? parse_var(true) : nullptr;
  // The options (FOREIGN DATA WRAPPER, OPTIONS (...), passwords among them) are not kept.
  while (present(curr_token) && curr_token->token_type != TT::SEMICOLON) advance_cursor();
  return ddl_statement("CREATE SERVER " + (name != nullptr ? name->sql() : std::string("server")));
}

// CREATE EVENT [IF NOT EXISTS] [db.]name ... DO body.
Expr* CustomMySQLParser::parse_create_event() {
  match_token(TT::CREATE);
  skip_definer();
  advance_cursor();
  match_text_seq({"IF", "NOT", "EXISTS"});
  if (!present(curr_token)) return parse_as_command(prev_token);
  Expr* name = parse_table_parts(true);
  if (name == nullptr) return parse_as_command(prev_token);

  while (present(curr_token) && word(curr_token) != "DO") advance_cursor();
  if (!present(curr_token)) return parse_as_command(prev_token);
  advance_cursor();

  if (present(curr_token) && !at_compound_body()) {
    Expr* body = parse_statement();
    if (body != nullptr && !body->is({exp::Command, exp::Semicolon})) {
      return build(exp::Create,
                   {{key::this_, name}, {key::kind, "EVENT"}, {key::expression, body}});
    }
    return ddl_statement(event_name_text(name));
  }

  // The compound body is read from the script text by the stored-routine parser.
  skip_labeled_block();
  match_token(TT::SEMICOLON);
  return build(exp::Create, {{key::this_, name}, {key::kind, "EVENT"}});
}

bool CustomMySQLParser::is_block_word(const sqlkit::Token& token) {
  // A string or quoted name that reads BEGIN or END opens or closes nothing.
  return token.token_type != TT::STRING && token.token_type != TT::IDENTIFIER;
}

void CustomMySQLParser::skip_compound_block() {
  if (present(curr_token)) advance_cursor();
  int depth = 1;
  while (present(curr_token) && depth > 0) {
    if (!is_block_word(*curr_token)) {
      advance_cursor();
      continue;
    }
    std::string current = word(curr_token);
    if (current == "BEGIN" || (current == "CASE" && word(prev_token) != "END")) {
      ++depth;
    } else if (current == "END") {
      std::string next = word(next_token);
      if (next != "IF" && next != "LOOP" && next != "WHILE" && next != "REPEAT") --depth;
    }
    advance_cursor();
  }
}

Expr* CustomMySQLParser::parse_alter_event() {
  advance_cursor(2);
  const sqlkit::Token* start = prev_token;
  Expr* name = present(curr_token) ? parse_table(true) : nullptr;
  if (name == nullptr) return parse_as_command(start);

  Expr* event = event_table(arena(), name);
  if (event == nullptr) return parse_as_command(start);
  Expr* renamed = nullptr;
  while (present(curr_token) && curr_token->token_type != TT::SEMICOLON) {
    if (word(curr_token) == "RENAME" && word(next_token) == "TO") {
      advance_cursor(2);
      if (present(curr_token) && curr_token->token_type != TT::SEMICOLON) {
        if (Expr* target = event_table(arena(), parse_table(true))) renamed = target;
      }
      continue;
    }
    advance_cursor();
  }

  sqlkit::Exprs actions;
  if (renamed != nullptr) actions.push_back(make(exp::AlterRename, {{key::this_, renamed}}));
  Expr* alter =
      make(exp::Alter, {{key::this_, event}, {key::kind, "EVENT"}, {key::actions, actions}});
  // An ALTER EVENT that renames nothing has no action, which is no fault of the statement.
  return actions.empty() ? alter : expression(alter);
}

}  // namespace ostrel::lineage::parser::dialects
