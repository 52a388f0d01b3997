// A table reference in FROM: an alias of a visible CTE or derived table, a reference to one, or
// a physical table with the columns the catalogue reports.
#include <string>
#include <utility>

#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

bool is_derived(const TableSource& source) {
  return source.is_cte || source.is_subquery || source.is_tvf;
}

// Names are mostly lower-case ASCII already, which compare without lowering.
bool same_lowered(std::string_view left, std::string_view right) {
  if (text::is_lower_ascii(left) && text::is_lower_ascii(right)) return left == right;
  return text::lower(left) == text::lower(right);
}

// Functions the parser knows by a class of their own (read_parquet) are table functions too.
bool is_table_function_call(const sqlkit::Expr& call) {
  return call.is(exp::Func) && !call.is(exp::Unnest);
}

}  // namespace

std::pair<std::string, std::string> split_dblink_name(const sqlkit::Expr& tbl) {
  std::string name(tbl.name());
  const sqlkit::Expr* identifier = tbl.this_();
  bool quoted = identifier != nullptr && identifier->find_arg(key::quoted).truthy();
  std::size_t at = name.find('@');
  if (quoted || at == std::string::npos) return {name, ""};
  return {name.substr(0, at), name.substr(at + 1)};
}

std::string SelectVisitor::reference_fqn(const sqlkit::Expr& tbl) const {
  std::string table_fqn = table_node_fqn(tbl, context());
  if (!split_dblink_name(tbl).second.empty()) {
    std::size_t at = table_fqn.rfind('@');
    if (at != std::string::npos) table_fqn.erase(at);
  }
  return indexed_table_fqn(std::move(table_fqn));
}

void SelectVisitor::register_table_source(const sqlkit::Expr& tbl, Scope& scope) {
  if (!tbl.arg(key::rows_from).list().empty()) return register_rows_from(tbl, scope);
  std::string table_fqn = reference_fqn(tbl);
  auto [bare_name, link] = split_dblink_name(tbl);
  if (strategy().is_virtual_table(bare_name)) return;
  std::string alias(tbl.alias());
  std::string reference = alias.empty() ? bare_name : alias;
  if (!link.empty()) {
    Json& servers = graph().graph().metadata["dblink_servers"];
    if (!servers.is_object()) servers = Json::object();
    servers[text::lower(table_fqn)] = link;
  }

  if (const sqlkit::Expr* call = tbl.this_(); call != nullptr && is_table_function_call(*call)) {
    if (call->is(exp::Anonymous) && text::lower(call->name()) == "table" &&
        text::lower(strategy().grammar()).find("oracle") != std::string::npos &&
        register_oracle_table_unnest(tbl, scope)) {
      return;
    }
    if (call->is(exp::JSONTable)) return register_json_table_source(tbl, scope);
    return register_tvf_source(tbl, scope);
  }

  // A CTE or derived table is read by its own name, never through a schema; an alias names only
  // what it stands for, whatever CTE shares its name.
  const bool may_read_derived = tbl.text(key::db).empty();
  TableSource* existing = alias.empty() && may_read_derived ? scope.get_table(reference) : nullptr;
  if (!alias.empty() && may_read_derived) {
    if (TableSource* derived = scope.get_table(bare_name);
        derived != nullptr && is_derived(*derived)) {
      scope.register_table(TableSource::create({.name = reference,
                                                .columns = derived->columns,
                                                .fqn = derived->fqn,
                                                .is_physical = false,
                                                .is_cte = derived->is_cte,
                                                .is_subquery = derived->is_subquery,
                                                .is_tvf = derived->is_tvf,
                                                .node_type = derived->node_type}));
      return;
    }
  }
  if (existing != nullptr && is_derived(*existing)) {
    scope.register_table(TableSource::create({.name = existing->name,
                                              .columns = existing->columns,
                                              .fqn = existing->fqn,
                                              .is_physical = false,
                                              .is_cte = existing->is_cte,
                                              .is_subquery = existing->is_subquery,
                                              .node_type = existing->node_type}));
    return;
  }

  bool temporary = strategy().is_temp_table(&tbl);
  std::string external_location(
      tbl.find_arg(parser::dialects::oracle_keys::kExternalLocation).text());
  ColumnMap columns;
  if (temporary) {
    // The columns the script wrote into it so far: no catalogue knows a temporary table.
    std::string lowered_name;
    for (LineageNode* node : graph().nodes_of_table(table_fqn)) {
      if (node->type != NodeType::COLUMN || node->name == "*" || graph().is_removed(*node)) {
        continue;
      }
      columns.insert_or_assign(text::lower_into(node->name, lowered_name), node);
    }
  } else if (scope.metadata() != nullptr) {
    // Schema and database first, so that sales.orders and hr.orders keep their own columns.
    auto [database, schema, table] = parse_fqn_parts(table_fqn);
    metadata::ColumnList known;
    if (!schema.empty() || !database.empty()) {
      known = scope.metadata()->get_columns(bare_name, schema, database);
    }
    if (!known) known = scope.metadata()->get_columns(bare_name);
    std::string column_fqn;
    std::string lowered_name;
    for (const ColumnMeta& column : known ? *known : std::vector<ColumnMeta>{}) {
      column_fqn.assign(table_fqn).append(".").append(column.name);
      NodeSpec facts{.type = NodeType::COLUMN,
                     .data_type = column.data_type.empty()
                                      ? std::nullopt
                                      : std::optional<std::string>(column.data_type),
                     .is_nullable = column.is_nullable,
                     .is_primary_key = column.is_primary_key};
      // A table read again meets its column nodes already made.
      LineageNode* node = graph().enrich_node(column_fqn, facts);
      if (node == nullptr) {
        facts.name = column.name;
        facts.fqn = column_fqn;
        facts.table = table_fqn;
        facts.parent_id = table_fqn;
        node = &graph().add_node(std::move(facts));
      }
      columns.insert_or_assign(text::lower_into(column.name, lowered_name), node);
    }
  }
  bool filed_under_fqn_too = !same_lowered(table_fqn, reference);
  // Made in place rather than through TableSource::create, whose fqn default it spells out.
  TableSource source{.name = reference,
                     .columns = std::move(columns),
                     .fqn = table_fqn.empty() ? reference : table_fqn,
                     .is_physical = true,
                     .node_type = temporary ? "TEMP_TABLE" : "TABLE",
                     .external_location = std::move(external_location)};
  if (filed_under_fqn_too) {
    scope.register_table_also_as(std::move(source), std::move(table_fqn));
  } else {
    scope.register_table(std::move(source));
  }
}

}  // namespace ostrel::lineage::resolver
