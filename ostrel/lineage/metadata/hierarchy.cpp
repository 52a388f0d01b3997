#include "ostrel/lineage/metadata/hierarchy.hpp"

#include <algorithm>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::metadata {
namespace {

using lineage::CaseFolding;

const std::vector<std::string> kDatabaseSchemaTable = {"database", "schema", "table"};
const std::vector<std::string> kDatabaseTable = {"database", "table"};
const std::vector<std::string> kSchemaTable = {"schema", "table"};

DialectHierarchyTable build_table() {
  using Def = DialectHierarchyDef;
  const auto& dst = kDatabaseSchemaTable;
  const auto& dt = kDatabaseTable;
  const auto& st = kSchemaTable;
  DialectHierarchyTable table;
  auto add = [&table](std::string key, Def::Fields fields) {
    table.emplace_back(std::move(key), Def(std::move(fields)));
  };
  add("tsql", {.levels = dst, .case_folding = CaseFolding::INSENSITIVE});
  add("sybase", {.levels = dst,
                 .notes = "Sybase ASE — T-SQL compatible",
                 .case_folding = CaseFolding::INSENSITIVE});
  add("postgres", {.levels = dst, .datasource_display = "cluster"});
  add("postgresql", {.levels = dst, .datasource_display = "cluster"});
  add("gaussdb", {.levels = dst,
                  .datasource_display = "instance",
                  .notes = "华为云 GaussDB — PostgreSQL compatible"});
  add("highgo", {.levels = dst,
                 .datasource_display = "instance",
                 .notes = "瀚高数据库 HighGo — PostgreSQL compatible"});
  add("kingbase", {.levels = dst,
                   .datasource_display = "instance",
                   .notes = "人大金仓 KingbaseES — PostgreSQL compatible"});
  add("oscar", {.levels = dst,
                .datasource_display = "instance",
                .notes = "神通数据库 Oscar — PostgreSQL compatible"});
  add("redshift", {.levels = dst,
                   .datasource_display = "cluster",
                   .notes = "AWS Redshift — PostgreSQL compatible"});
  add("mysql", {.levels = dt,
                .display_names = {{"database", "database/schema"}},
                .notes = "database and schema are the same concept in MySQL",
                .case_folding = CaseFolding::INSENSITIVE});
  add("doris", {.levels = dt,
                .notes = "Apache Doris — MySQL compatible",
                .case_folding = CaseFolding::INSENSITIVE});
  add("starrocks", {.levels = dt,
                    .notes = "StarRocks — MySQL compatible",
                    .case_folding = CaseFolding::INSENSITIVE});
  add("gbase", {.levels = dt,
                .notes = "南大通用 GBase 8s/8a — MySQL compatible",
                .case_folding = CaseFolding::INSENSITIVE});
  add("oceanbase",
      {.levels = dt, .notes = "OceanBase MySQL mode", .case_folding = CaseFolding::INSENSITIVE});
  add("oracle", {.levels = st,
                 .display_names = {{"schema", "schema/user"}},
                 .case_folding = CaseFolding::UPPER});
  add("dameng", {.levels = st,
                 .display_names = {{"schema", "schema/user"}},
                 .notes = "达梦 DM7/DM8 — Oracle compatible",
                 .case_folding = CaseFolding::UPPER});
  add("oceanbase_oracle", {.levels = st,
                           .display_names = {{"schema", "schema/user"}},
                           .notes = "OceanBase Oracle mode",
                           .case_folding = CaseFolding::UPPER});
  add("db2", {.levels = dst, .datasource_display = "instance", .case_folding = CaseFolding::UPPER});
  add("informix", {.levels = dst});
  add("hive", {.levels = dt, .datasource_display = "metastore"});
  add("spark", {.levels = dst,
                .display_names = {{"database", "catalog/database"}},
                .datasource_display = "metastore",
                .notes = "schema layer only exists when Unity Catalog is enabled"});
  add("presto", {.levels = dst,
                 .display_names = {{"database", "catalog"}},
                 .datasource_display = "coordinator",
                 .notes = "catalog identifies the connector (hive/mysql/pg…); datasource = the "
                          "Presto coordinator itself"});
  add("trino", {.levels = dst,
                .display_names = {{"database", "catalog"}},
                .datasource_display = "coordinator",
                .notes = "Open-source fork of Presto"});
  add("clickhouse", {.levels = dt, .case_folding = CaseFolding::SENSITIVE});
  add("saphana", {.levels = st,
                  .notes = "MDC multi-tenant mode adds a database layer above schema",
                  .case_folding = CaseFolding::UPPER});
  add("teradata", {.levels = dt,
                   .display_names = {{"database", "database/user"}},
                   .notes = "database acts as the schema-equivalent namespace",
                   .case_folding = CaseFolding::INSENSITIVE});
  add("sqlite", {.levels = dt,
                 .display_names = {{"database", "file/database"}},
                 .datasource_display = "",
                 .notes = "each file IS a database; ATTACH DATABASE enables multi-file queries",
                 .case_folding = CaseFolding::INSENSITIVE});
  add("duckdb", {.levels = dst,
                 .display_names = {{"database", "database(ATTACH)"}},
                 .datasource_display = "",
                 .notes = "default database = memory; ATTACH adds named databases"});
  return table;
}

bool has_level(const std::vector<std::string>& levels, std::string_view level) {
  return std::find(levels.begin(), levels.end(), level) != levels.end();
}

}  // namespace

std::string DialectHierarchyDef::display_name(std::string_view canonical_layer) const {
  auto found = fields_.display_names.find(std::string(canonical_layer));
  return found == fields_.display_names.end() ? std::string(canonical_layer) : found->second;
}

bool DialectHierarchyDef::has_database() const { return has_level(fields_.levels, "database"); }

bool DialectHierarchyDef::has_schema() const { return has_level(fields_.levels, "schema"); }

const DialectHierarchyTable& DIALECT_HIERARCHY() {
  static const DialectHierarchyTable table = build_table();
  return table;
}

const DialectHierarchyDef* get_hierarchy(std::string_view dialect) {
  const std::string key = text::lower(dialect);
  for (const auto& [name, def] : DIALECT_HIERARCHY()) {
    if (name == key) return &def;
  }
  return nullptr;
}

}  // namespace ostrel::lineage::metadata
