// CREATE SERVER (held by name), CREATE EVENT with a one-statement body, ALTER EVENT with its
// RENAME TO.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/parser.hpp"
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
std::string CustomMySQLParser::_event_name_text(const Expr* tbl) {
  std::vector<std::string> parts;
  if (sqlkit::Arg db = tbl->arg(key::db)) {
    parts.emplace_back(db.is_node() && !db.node()->name().empty() ? db.node()->name()
                                                                  : std::string(db.text()));
  }
  parts.emplace_back(tbl->name());
  return text::join(parts, ".");
}

Expr* CustomMySQLParser::_parse_create_server() {
  _match(TT::CREATE);
  _advance();
  Expr* name = present(_curr) ? _parse_var(true) : nullptr;
  // The options (FOREIGN DATA WRAPPER, OPTIONS (...), passwords among them) are not kept.
  while (present(_curr) && _curr->token_type != TT::SEMICOLON) _advance();
  return ddl_statement("CREATE SERVER " + (name != nullptr ? name->sql() : std::string("server")));
}

// CREATE EVENT [IF NOT EXISTS] [db.]name ... DO body.
Expr* CustomMySQLParser::_parse_create_event() {
  _match(TT::CREATE);
  skip_definer();
  _advance();
  _match_text_seq({"IF", "NOT", "EXISTS"});
  if (!present(_curr)) return _parse_as_command(_prev);
  Expr* name = _parse_table_parts(true);
  if (name == nullptr) return _parse_as_command(_prev);

  while (present(_curr) && word(_curr) != "DO") _advance();
  if (!present(_curr)) return _parse_as_command(_prev);
  _advance();

  if (present(_curr) && !at_compound_body()) {
    Expr* body = _parse_statement();
    if (body != nullptr && !body->is({exp::Command, exp::Semicolon})) {
      return build(exp::Create,
                   {{key::this_, name}, {key::kind, "EVENT"}, {key::expression, body}});
    }
    return ddl_statement(_event_name_text(name));
  }

  // The compound body is read from the script text by the stored-routine parser.
  skip_labeled_block();
  _match(TT::SEMICOLON);
  return build(exp::Create, {{key::this_, name}, {key::kind, "EVENT"}});
}

bool CustomMySQLParser::is_block_word(const sqlkit::Token& token) {
  // A string or quoted name that reads BEGIN or END opens or closes nothing.
  return token.token_type != TT::STRING && token.token_type != TT::IDENTIFIER;
}

void CustomMySQLParser::skip_compound_block() {
  if (present(_curr)) _advance();
  int depth = 1;
  while (present(_curr) && depth > 0) {
    if (!is_block_word(*_curr)) {
      _advance();
      continue;
    }
    std::string current = word(_curr);
    if (current == "BEGIN" || (current == "CASE" && word(_prev) != "END")) {
      ++depth;
    } else if (current == "END") {
      std::string next = word(_next);
      if (next != "IF" && next != "LOOP" && next != "WHILE" && next != "REPEAT") --depth;
    }
    _advance();
  }
}

Expr* CustomMySQLParser::_parse_alter_event() {
  _advance(2);
  const sqlkit::Token* start = _prev;
  Expr* name = present(_curr) ? _parse_table(true) : nullptr;
  if (name == nullptr) return _parse_as_command(start);

  Expr* event = event_table(arena(), name);
  if (event == nullptr) return _parse_as_command(start);
  Expr* renamed = nullptr;
  while (present(_curr) && _curr->token_type != TT::SEMICOLON) {
    if (word(_curr) == "RENAME" && word(_next) == "TO") {
      _advance(2);
      if (present(_curr) && _curr->token_type != TT::SEMICOLON) {
        if (Expr* target = event_table(arena(), _parse_table(true))) renamed = target;
      }
      continue;
    }
    _advance();
  }

  sqlkit::Exprs actions;
  if (renamed != nullptr) actions.push_back(make(exp::AlterRename, {{key::this_, renamed}}));
  Expr* alter =
      make(exp::Alter, {{key::this_, event}, {key::kind, "EVENT"}, {key::actions, actions}});
  // An ALTER EVENT that renames nothing has no action, which is no fault of the statement.
  return actions.empty() ? alter : expression(alter);
}

}  // namespace ostrel::lineage::parser::dialects
