// Field paths into a struct column (widget.asset.id, e.payload.user.name, item.sku): the
// qualifiers the parser read as table, schema and catalog are the column and its fields, so the
// reference reads that column of its FROM table and invents no table.
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/expression_resolver/column_ref.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

bool expression_resolver_detail::has_struct_fields(std::string_view grammar) {
  // ClickHouse's tuples and nested columns and Redshift's SUPER values are read so too.
  static const std::set<std::string, std::less<>> kGrammars = {
      "spark",  "spark2", "databricks", "hive",       "duckdb",  "trino",
      "presto", "athena", "bigquery",   "clickhouse", "redshift"};
  return kGrammars.contains(grammar);
}

namespace {

std::vector<std::string> qualifier_parts(const std::string& qualifiers) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = qualifiers.find('.', start);
    parts.push_back(qualifiers.substr(start, dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

bool some_source_has(const Scope& scope, const std::string& column) {
  for (const TableSource* source : scope.all_tables()) {
    if (source->get_column(column) != nullptr) return true;
  }
  return false;
}

// The query block reads one table of its own, under whatever names (db.src and src), beside
// any derived sources (an UNNEST).
bool reads_one_table(const Scope& scope) {
  std::string_view table;
  for (const auto& [name, source] : scope.tables()) {
    if (!source->is_physical) continue;
    if (!table.empty() && table != source->fqn) return false;
    table = source->fqn;
  }
  return !table.empty();
}

}  // namespace

ExpressionResolver::StepResult ExpressionResolver::struct_field_path(const ColumnRef& ref,
                                                                     Scope& scope) {
  if (ref.qualifier_source != nullptr || ref.table_name.empty() ||
      !expression_resolver_detail::has_struct_fields(strategy_.grammar())) {
    return std::nullopt;
  }
  std::vector<std::string> parts = qualifier_parts(ref.tbl_alias);
  sqlkit::Arena& arena = ref.col.arena();
  auto read_column = [&](const std::string& table, const std::string& column) {
    sqlkit::Expr* name = arena.make(exp::Identifier, {{key::this_, column}});
    sqlkit::Expr* reference =
        table.empty()
            ? arena.make(exp::Column, {{key::this_, name}})
            : arena.make(exp::Column,
                         {{key::this_, name},
                          {key::table, arena.make(exp::Identifier, {{key::this_, table}})}});
    return resolve_column(*reference, scope);
  };
  // alias.column.field...
  if (parts.size() >= 2 && scope.get_table(parts[0]) != nullptr) {
    return read_column(parts[0], parts[1]);
  }
  // column.field...: a column a source is known to have, or, past one field or behind a name no
  // source has, a column of the query's only table.
  if (some_source_has(scope, parts[0]) || (parts.size() >= 2 && !scope.infer_table().empty()) ||
      (scope.get_table(parts[0]) == nullptr && reads_one_table(scope))) {
    return read_column("", parts[0]);
  }
  return std::nullopt;
}

}  // namespace ostrel::lineage::resolver
