/*
 * Cleans PostgreSQL script text ahead of parsing and reshapes the parsed trees afterwards.
 * parse_script lets the base class parse, swaps each TABLE shorthand for a query in place, then
 * expands each CREATE SCHEMA that has elements into separate statements while keeping the facts
 * list in step. The inject methods edit trees in place and leave names that already have a schema
 * alone. New nodes come from the arena of the tree they join, so they live as long as it does.
 */
#include "ostrel/lineage/parser/dialects/postgresql/adapter.hpp"

#include <set>

#include "ostrel/lineage/parser/dialects/postgresql/client_lines.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/tablespace.hpp"
#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;

bool has_schema(const Expr* table) { return !table->text(key::db).empty(); }

std::string_view kind_of(const Expr* statement) { return statement->text(key::kind); }

bool is_view_kind(std::string_view kind) { return kind == "VIEW" || kind == "MATERIALIZED VIEW"; }

// TABLE name reaches us as an alias of a column named TABLE.
Expr* table_shorthand_as_query(Expr* statement) {
  // For table orders the tree is an Alias named orders over a Column named table, and the result
  // is SELECT * FROM orders. Every other statement is returned as the same pointer.
  if (!statement->is(exp::Alias)) return statement;
  const Expr* aliased = statement->this_();
  if (aliased == nullptr || !aliased->is(exp::Column) || text::upper(aliased->name()) != "TABLE") {
    return statement;
  }
  const std::string_view table_name = statement->alias();
  if (table_name.empty()) return statement;
  sqlkit::Arena& arena = statement->arena();
  Expr* from = arena.make(exp::From, {{key::this_, sqlkit::to_table(arena, table_name)}});
  return arena.make(exp::Select, {{key::expressions, {arena.make(exp::Star)}}, {key::from_, from}});
}

// A CREATE SCHEMA with elements: the bare CREATE SCHEMA, then each element in the schema.
void expand_create_schema(Expr* statement, std::vector<Expr*>& out) {
  // A plain CREATE SCHEMA has no list here, so it goes through unchanged, like statements of other
  // kinds.
  const sqlkit::Arg elements = statement->arg(key::expression);
  if (kind_of(statement) != "SCHEMA" || !elements.is_list()) {
    out.push_back(statement);
    return;
  }
  Expr* schema = statement->this_();
  // The schema node may have no name of its own; its SQL text then stands in for it.
  const std::string schema_name =
      schema == nullptr
          ? std::string()
          : std::string(schema->name().empty() ? schema->sql("postgres") : schema->name());
  const std::vector<Expr*> items(elements.list().begin(), elements.list().end());
  sqlkit::Arena& arena = statement->arena();
  out.push_back(arena.make(exp::Create, {{key::this_, schema}, {key::kind, "SCHEMA"}}));
  for (Expr* element : items) {
    // This qualifies only the object being created. A view also reads tables, so its query needs
    // the second pass: in schema sales, CREATE VIEW v AS SELECT id FROM orders becomes sales.v
    // over sales.orders.
    PostgreSQLAdapter::inject_schema(element, schema_name);
    if (is_view_kind(kind_of(element))) {
      PostgreSQLAdapter::inject_schema_into_expression(element->expression(), schema_name);
    }
    out.push_back(element);
  }
}

}  // namespace

PostgreSQLAdapter::PostgreSQLAdapter() { dialects::register_postgresql_dialect(); }

std::string PostgreSQLAdapter::name() const { return "postgres"; }

std::vector<std::string> PostgreSQLAdapter::aliases() const {
  return {"postgres", "postgresql", "pg", "opengauss"};
}

std::string PostgreSQLAdapter::base_dialect() const { return "custompostgres"; }

std::string PostgreSQLAdapter::preprocess_sql(std::string_view sql) const {
  return pg::drop_tablespace_clauses(pg::blank_client_lines(sql));
}

bool PostgreSQLAdapter::reads_statements_apart(std::string_view text) const {
  return !preprocess::may_contain_any_word(text, {"prepare"});
}

NormalizedAST PostgreSQLAdapter::parse_script(std::string_view sql) const {
  NormalizedAST record = DialectAdapter::parse_script(sql);
  // Replaces one for one, so index i still pairs a statement with its facts in the loop below.
  for (Expr*& statement : record.statements) statement = table_shorthand_as_query(statement);

  std::vector<Expr*> expanded;
  expanded.reserve(record.statements.size());
  std::vector<protocol::StatementFacts> expanded_facts;
  // The resize fills just the new slots with facts i. If statement 0 is a CREATE SCHEMA with two
  // elements, `expanded` grows to 3 and its facts are stored three times; the next ordinary
  // statement adds a fourth entry. An empty facts list stays empty.
  for (std::size_t i = 0; i < record.statements.size(); ++i) {
    expand_create_schema(record.statements[i], expanded);
    // Statements a CREATE SCHEMA holds are its own: they share its facts.
    if (!record.statement_facts.empty()) expanded_facts.resize(expanded.size(), record.facts_of(i));
  }
  // Assigned only now because the loop reads the old statements and facts by index.
  record.statements = std::move(expanded);
  record.statement_facts = std::move(expanded_facts);
  return record;
}

void PostgreSQLAdapter::inject_schema(Expr* stmt, std::string_view schema_name) {
  Expr* target = stmt == nullptr ? nullptr : stmt->this_();
  if (target == nullptr) return;
  // CREATE TABLE t (id INT) wraps its table in a Schema node with the columns, while a view
  // without a column list has the table directly.
  if (target->is(exp::Schema)) target = target->this_();
  if (target == nullptr || !target->is(exp::Table) || has_schema(target)) return;
  target->set(key::db, sqlkit::to_identifier(target->arena(), schema_name));
}

void PostgreSQLAdapter::inject_schema_into_expression(Expr* expr, std::string_view schema_name) {
  if (expr == nullptr) return;
  // A reference to the query's own WITH name is no table of the schema.
  std::set<std::string> cte_names;
  // Names are gathered from the whole tree, nested queries included, and in lower case, so Recent
  // matches WITH recent. In schema sales, WITH recent AS (SELECT * FROM orders) SELECT * FROM
  // Recent gets sales.orders and keeps Recent as it is.
  for (const Expr* cte : expr->find_all(exp::CTE).to_vector()) {
    cte_names.insert(text::lower(cte->alias()));
  }
  // The tables are collected into a vector first, so the walk is over before the loop changes any
  // node.
  for (Expr* table : expr->find_all(exp::Table).to_vector()) {
    if (has_schema(table) || table->name().empty()) continue;
    if (cte_names.contains(text::lower(table->name()))) continue;
    table->set(key::db, sqlkit::to_identifier(table->arena(), schema_name));
  }
}

}  // namespace ostrel::lineage::parser
