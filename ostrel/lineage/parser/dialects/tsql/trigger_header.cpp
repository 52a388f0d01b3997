/*
 * Reads a T-SQL trigger header token by token into a Create node, then makes the trigger's row
 * tables stand for the table it watches. trigger_create moves one cursor forward over the
 * trigger's name, ON, the table, the timing and the events, and returns nothing when a part it
 * needs is missing. The table_parts it returns are the input of read_trigger_rows, so the header
 * has to be read before the body is rewritten. The new nodes are made through the caller's arena.
 */
#include "ostrel/lineage/parser/dialects/tsql/trigger_header.hpp"

#include <string>

#include "ostrel/lineage/parser/dialects/tsql/blocks.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::tsql {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using TT = sqlkit::TokenType;
using sqlkit::Token;

bool is_name_part(const Token& token) {
  return token.token_type == TT::VAR || token.token_type == TT::IDENTIFIER;
}

// A dotted name from `at`, which is left past it; empty when none stands there.
std::vector<const Token*> dotted_name(const std::vector<Token>& tokens, std::size_t& at,
                                      std::size_t end) {
  // The pointers lead into `tokens`, so they hold only while that vector is left unchanged.
  std::vector<const Token*> parts;
  while (at < end && is_name_part(tokens[at])) {
    parts.push_back(&tokens[at++]);
    // A dot is consumed only if another token follows it before `end`. For a.b with `end` at 3 the
    // cursor goes 0, 1, 2, 3 and both names are kept.
    if (at + 1 < end && tokens[at].token_type == TT::DOT) {
      ++at;
      continue;
    }
    break;
  }
  return parts;
}

sqlkit::Expr* identifier(sqlkit::Arena& arena, const Token& token) {
  // An IDENTIFIER token is a quoted name, and the flag keeps it quoted in the node; a VAR stays
  // unquoted.
  return sqlkit::to_identifier(arena, arena.store(token.text), token.token_type == TT::IDENTIFIER);
}

// A Table of one to three name parts, catalog first.
sqlkit::Expr* table_of(sqlkit::Arena& arena, const std::vector<const Token*>& parts) {
  // Parts are counted from the end because the table name comes last: {sales, dbo, orders} gives
  // orders, dbo, sales, and {orders} alone leaves db and catalog null. An empty list would index
  // before the start, so callers check the size first.
  const std::size_t n = parts.size();
  return arena.make(exp::Table,
                    {{key::this_, identifier(arena, *parts[n - 1])},
                     {key::db, n > 1 ? identifier(arena, *parts[n - 2]) : nullptr},
                     {key::catalog, n > 2 ? identifier(arena, *parts[n - 3]) : nullptr}});
}

bool is_row_table(const sqlkit::Expr& table) {
  // A name with a schema, such as dbo.inserted, is an ordinary table and not the trigger's rows.
  if (table.find_arg(key::db).node() != nullptr) return false;
  const std::string name = text::lower(table.name());
  return name == "inserted" || name == "deleted";
}

}  // namespace

std::optional<TriggerCreate> trigger_create(const std::vector<Token>& tokens, std::size_t as,
                                            sqlkit::Arena& arena) {
  std::size_t at = 0;
  while (at < as && !upper_equals(tokens[at].text, "TRIGGER")) ++at;
  // Without TRIGGER before `as`, this leaves the cursor at as + 1; dotted_name then reads nothing,
  // and the empty name ends the function before a token is read.
  ++at;
  const std::vector<const Token*> name = dotted_name(tokens, at, as);
  if (name.empty() || name.size() > 3 || at >= as || tokens[at].token_type != TT::ON) {
    return std::nullopt;
  }
  ++at;
  // ON DATABASE and ON ALL SERVER triggers watch no table: their bodies log or check DDL events.
  if (at < as &&
      (upper_equals(tokens[at].text, "DATABASE") || upper_equals(tokens[at].text, "ALL"))) {
    // What it is on (DATABASE or ALL SERVER) marks it: no schema holds it.
    const std::string scope = upper_equals(tokens[at].text, "DATABASE") ? "DATABASE" : "ALL SERVER";
    sqlkit::Expr* on =
        arena.make(exp::OnProperty, {{key::this_, sqlkit::var(arena, arena.store(scope))}});
    // table_parts stays empty here, which tells the caller that no table is watched.
    TriggerCreate created;
    created.create = arena.make(
        exp::Create,
        {{key::this_, table_of(arena, name)},
         {key::kind, "TRIGGER"},
         {key::properties, arena.make(exp::Properties, {{key::expressions, sqlkit::Exprs{on}}})}});
    return created;
  }
  const std::vector<const Token*> table = dotted_name(tokens, at, as);
  if (table.empty() || table.size() > 3) return std::nullopt;
  // WITH options stand between the table and the timing.
  while (at < as && !upper_equals(tokens[at].text, "FOR") &&
         !upper_equals(tokens[at].text, "AFTER") && !upper_equals(tokens[at].text, "INSTEAD")) {
    ++at;
  }
  // The loop ran to the body without meeting a timing word.
  if (at >= as) return std::nullopt;
  // FOR is AFTER under its older name.
  std::string timing = upper_equals(tokens[at].text, "INSTEAD") ? "INSTEAD OF" : "AFTER";
  // INSTEAD OF is two tokens, FOR and AFTER are one.
  at += timing == "INSTEAD OF" ? 2 : 1;
  sqlkit::Exprs events;
  // Commas are skipped and the first other word ends the list: INSERT, UPDATE NOT FOR REPLICATION
  // gives two events and stops at NOT.
  for (; at < as; ++at) {
    if (tokens[at].token_type == TT::COMMA) continue;
    const std::string word = text::upper(tokens[at].text);
    if (word != "INSERT" && word != "UPDATE" && word != "DELETE") break;
    events.push_back(arena.make(exp::TriggerEvent, {{key::this_, arena.store(word)}}));
  }
  TriggerCreate created;
  for (const Token* part : table) created.table_parts.push_back(part->text);
  // A T-SQL trigger fires once per statement, not once per row, hence the fixed STATEMENT.
  sqlkit::Expr* properties =
      arena.make(exp::TriggerProperties, {{key::table, table_of(arena, table)},
                                          {key::timing, arena.store(timing)},
                                          {key::events, events},
                                          {key::for_each, "STATEMENT"}});
  created.create =
      arena.make(exp::Create,
                 {{key::this_, table_of(arena, name)},
                  {key::kind, "TRIGGER"},
                  {key::properties,
                   arena.make(exp::Properties, {{key::expressions, sqlkit::Exprs{properties}}})}});
  return created;
}

void read_trigger_rows(sqlkit::Expr& body, const std::vector<std::string>& table_parts,
                       sqlkit::Arena& arena) {
  // The row tables are gathered before one is replaced, so the tree does not change under the
  // search.
  std::vector<sqlkit::Expr*> rows;
  for (sqlkit::Expr* table : body.find_all(exp::Table)) {
    if (is_row_table(*table)) rows.push_back(table);
  }
  // Once a row table is found, `table_parts` must hold at least one name, as the last one is read
  // unchecked.
  const std::size_t n = table_parts.size();
  for (sqlkit::Expr* row : rows) {
    // Columns written as inserted.id need that name to live on as the alias. For a trigger on
    // dbo.orders, FROM inserted becomes dbo.orders AS inserted, and FROM inserted i becomes
    // dbo.orders AS i.
    const std::string_view alias = row->alias().empty() ? row->name() : row->alias();
    row->replace(sqlkit::table_(arena, arena.store(table_parts[n - 1]),
                                n > 1 ? arena.store(table_parts[n - 2]) : std::string_view(),
                                n > 2 ? arena.store(table_parts[n - 3]) : std::string_view(),
                                std::nullopt, arena.store(alias)));
  }
}

}  // namespace ostrel::lineage::parser::tsql
