/*
 * Holds one table of facts per SQL dialect: its naming levels, display labels, case folding,
 * procedural styles and built-in identifiers, and for some dialects a ready description of a
 * standard adapter. The table is built on first use and does not change afterwards. Lookups by
 * name go through an index of pointers into that table, so the rows must stay where they are for
 * as long as the index is used.
 */
#include "ostrel/lineage/parser/dialects/dialect_profile.hpp"

#include <functional>

namespace ostrel::lineage::parser {
namespace {

// Levels run from the outermost to the innermost, and every list ends in the table. The choice of
// list decides how many parts a full name has: three here, two in the lists below.
const std::vector<std::string> kDatabaseSchemaTable = {"database", "schema", "table"};
const std::vector<std::string> kDatabaseTable = {"database", "table"};
// For dialects whose outer level is the schema, such as oracle and dameng. It has as many levels
// as the database and table list, but display_names must then use the key schema, not database.
const std::vector<std::string> kSchemaTable = {"schema", "table"};

// Copies the level lists above into the rows, so the first call must come after this file's
// globals have been initialised, not from another file's static initialiser.
std::vector<DialectProfile> build_profiles() {
  const auto& dst = kDatabaseSchemaTable;
  const auto& dt = kDatabaseTable;
  const auto& st = kSchemaTable;
  // Style lists are shared by the rows that have a single style. gaussdb and oscar write theirs
  // out, since they take both plsql and pgpl.
  const std::vector<std::string> plsql = {"plsql"};
  const std::vector<std::string> pgpl = {"pgpl"};
  const std::vector<std::string> tsql = {"tsql"};
  const std::vector<std::string> mysql = {"mysql"};
  // Spelled with two underscores. The hive, spark and presto rows share this set; trino's row does
  // not.
  const std::set<std::string> grouping_id = {"GROUPING__ID"};
  // Describes an adapter by its canonical name, the dialect that parses for it and the names it
  // answers to. In every row that uses it, the canonical name equals the row's name and is
  // repeated among the aliases. The base may differ: gbase is parsed as mysql, and highgo,
  // kingbase and oscar as postgres.
  auto standard = [](std::string canonical, std::string base_dialect,
                     std::vector<std::string> aliases) {
    // The parameters are taken by value and moved on, so the strings and the vector are not copied
    // a second time.
    return StandardDialect{std::move(canonical), std::move(base_dialect), std::move(aliases)};
  };
  // Designated initialisers must follow the order in which the struct declares its fields, and a
  // field left out keeps its default. Rows without .standard include db2 and dameng, which have
  // adapter classes of their own. Each key in display_names is one of the row's levels: presto
  // keeps the level database but shows it as catalog. postgres and postgresql are separate rows
  // with equal layers and styles, and only the first carries the standard adapter, whose aliases
  // include postgresql. A change to the layers of one therefore has to be made in the other too.
  return {
      {.name = "tsql",
       .layers = {.levels = dst, .case_folding = CaseFolding::INSENSITIVE},
       .styles = tsql},
      {.name = "sybase",
       .layers = {.levels = dst,
                  .notes = "Sybase ASE — T-SQL compatible",
                  .case_folding = CaseFolding::INSENSITIVE},
       .styles = tsql},
      {.name = "postgres",
       .layers = {.levels = dst, .datasource_display = "cluster"},
       .standard = standard("postgres", "postgres", {"postgres", "postgresql", "pg", "opengauss"}),
       .styles = pgpl},
      {.name = "postgresql",
       .layers = {.levels = dst, .datasource_display = "cluster"},
       .styles = pgpl},
      {.name = "gaussdb",
       .layers = {.levels = dst,
                  .datasource_display = "instance",
                  .notes = "华为云 GaussDB — PostgreSQL compatible"},
       .styles = {"plsql", "pgpl"},
       .builtin_identifiers = {"ANALYZE", "CONNECT_BY_ISCYCLE", "CONNECT_BY_ISLEAF", "CURRENT_DATE",
                               "CURRENT_ROLE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRVAL",
                               "DBTIMEZONE", "LEVEL", "LOCALTIME", "LOCALTIMESTAMP", "NEXTVAL",
                               "ROWNUM", "SESSIONTIMEZONE", "SYSDATE", "SYSTIMESTAMP", "USER",
                               "VACUUM"}},
      {.name = "highgo",
       .layers = {.levels = dst,
                  .datasource_display = "instance",
                  .notes = "瀚高数据库 HighGo — PostgreSQL compatible"},
       .standard = standard("highgo", "postgres", {"highgo"}),
       .styles = pgpl},
      {.name = "kingbase",
       .layers = {.levels = dst,
                  .datasource_display = "instance",
                  .notes = "人大金仓 KingbaseES — PostgreSQL compatible"},
       .standard = standard("kingbase", "postgres", {"kingbase", "kingbasees", "kes"}),
       .styles = pgpl},
      {.name = "oscar",
       .layers = {.levels = dst,
                  .datasource_display = "instance",
                  .notes = "神通数据库 Oscar — PostgreSQL compatible"},
       .standard = standard("oscar", "postgres", {"oscar", "shentong"}),
       .styles = {"plsql", "pgpl"}},
      {.name = "redshift",
       .layers = {.levels = dst,
                  .datasource_display = "cluster",
                  .notes = "AWS Redshift — PostgreSQL compatible"},
       .styles = pgpl},
      {.name = "mysql",
       .layers = {.levels = dt,
                  .display_names = {{"database", "database/schema"}},
                  .notes = "database and schema are the same concept in MySQL",
                  .case_folding = CaseFolding::INSENSITIVE},
       .styles = mysql},
      {.name = "doris",
       .layers = {.levels = dt,
                  .notes = "Apache Doris — MySQL compatible",
                  .case_folding = CaseFolding::INSENSITIVE},
       .styles = mysql},
      {.name = "starrocks",
       .layers = {.levels = dt,
                  .notes = "StarRocks — MySQL compatible",
                  .case_folding = CaseFolding::INSENSITIVE},
       .standard = standard("starrocks", "starrocks", {"starrocks"}),
       .styles = mysql},
      {.name = "gbase",
       .layers = {.levels = dt,
                  .notes = "南大通用 GBase 8s/8a — MySQL compatible",
                  .case_folding = CaseFolding::INSENSITIVE},
       .standard = standard("gbase", "mysql", {"gbase", "gbase8s", "gbase8a"}),
       .styles = mysql},
      {.name = "oceanbase",
       .layers = {.levels = dt,
                  .notes = "OceanBase MySQL mode",
                  .case_folding = CaseFolding::INSENSITIVE},
       .styles = mysql},
      {.name = "oracle",
       .layers = {.levels = st,
                  .display_names = {{"schema", "schema/user"}},
                  .case_folding = CaseFolding::UPPER},
       .styles = plsql,
       .builtin_identifiers = {"LEVEL", "ORA_ROWSCN", "ROWID", "ROWNUM"}},
      {.name = "dameng",
       .layers = {.levels = st,
                  .display_names = {{"schema", "schema/user"}},
                  .notes = "达梦 DM7/DM8 — Oracle compatible",
                  .case_folding = CaseFolding::UPPER},
       .styles = plsql},
      {.name = "oceanbase_oracle",
       .layers = {.levels = st,
                  .display_names = {{"schema", "schema/user"}},
                  .notes = "OceanBase Oracle mode",
                  .case_folding = CaseFolding::UPPER},
       .standard = standard("oceanbase_oracle", "oracle", {"oceanbase_oracle"}),
       .styles = plsql},
      {.name = "db2",
       .layers = {.levels = dst,
                  .datasource_display = "instance",
                  .case_folding = CaseFolding::UPPER}},
      {.name = "informix", .layers = {.levels = dst}},
      {.name = "hive",
       .layers = {.levels = dt, .datasource_display = "metastore"},
       .standard = standard("hive", "hive", {"hive", "hiveql"}),
       .builtin_identifiers = grouping_id},
      {.name = "spark",
       .layers = {.levels = dst,
                  .display_names = {{"database", "catalog/database"}},
                  .datasource_display = "metastore",
                  .notes = "schema layer only exists when Unity Catalog is enabled"},
       .standard = standard("spark", "spark", {"spark", "sparksql", "databricks", "delta"}),
       .builtin_identifiers = grouping_id},
      {.name = "presto",
       .layers = {.levels = dst,
                  .display_names = {{"database", "catalog"}},
                  .datasource_display = "coordinator",
                  .notes = "catalog identifies the connector (hive/mysql/pg…); datasource = the "
                           "Presto coordinator itself"},
       .standard = standard("presto", "presto", {"presto", "prestodb", "prestosql"}),
       .builtin_identifiers = grouping_id},
      {.name = "trino",
       .layers = {.levels = dst,
                  .display_names = {{"database", "catalog"}},
                  .datasource_display = "coordinator",
                  .notes = "Open-source fork of Presto"},
       .standard = standard("trino", "trino", {"trino"})},
      {.name = "clickhouse",
       .layers = {.levels = dt, .case_folding = CaseFolding::SENSITIVE},
       .standard = standard("clickhouse", "clickhouse", {"clickhouse", "ch"})},
      {.name = "saphana",
       .layers = {.levels = st,
                  .notes = "MDC multi-tenant mode adds a database layer above schema",
                  .case_folding = CaseFolding::UPPER}},
      {.name = "teradata",
       .layers = {.levels = dt,
                  .display_names = {{"database", "database/user"}},
                  .notes = "database acts as the schema-equivalent namespace",
                  .case_folding = CaseFolding::INSENSITIVE}},
      {.name = "sqlite",
       .layers = {.levels = dt,
                  .display_names = {{"database", "file/database"}},
                  .datasource_display = "",
                  .notes = "each file IS a database; ATTACH DATABASE enables multi-file queries",
                  .case_folding = CaseFolding::INSENSITIVE}},
      {.name = "duckdb",
       .layers = {.levels = dst,
                  .display_names = {{"database", "database(ATTACH)"}},
                  .datasource_display = "",
                  .notes = "default database = memory; ATTACH adds named databases"}},
  };
}

}  // namespace

const std::vector<DialectProfile>& DIALECT_PROFILES() {
  // Initialised once, even when several threads make the first call together. The vector is const,
  // so it never reallocates, and references and pointers to its rows stay valid until the
  // program's statics are destroyed.
  static const std::vector<DialectProfile> profiles = build_profiles();
  return profiles;
}

// Matches the row's name exactly, case included, and does not consult aliases: mysql finds its
// row, while MySQL and pg give null. postgresql is found only because it has a row of its own.
// Callers must handle null for an unknown name.
const DialectProfile* find_dialect_profile(std::string_view name) {
  // Asked for every bare column name: an index, not a scan of the rows.
  static const std::map<std::string_view, const DialectProfile*, std::less<>> index = [] {
    // Stores views and pointers, not copies of rows. Building it calls DIALECT_PROFILES(), so the
    // rows are complete before the index is and, as statics are destroyed in reverse order,
    // outlive it.
    std::map<std::string_view, const DialectProfile*, std::less<>> by_name;
    // The loop variable has to be a reference: the address of a copy would dangle after each pass.
    // emplace keeps the first entry when a name occurs twice, so a later row with the same name
    // would never be found.
    for (const DialectProfile& profile : DIALECT_PROFILES())
      by_name.emplace(profile.name, &profile);
    return by_name;
  }();
  // The key type is already string_view, so a lookup allocates no string.
  auto found = index.find(name);
  return found == index.end() ? nullptr : found->second;
}

}  // namespace ostrel::lineage::parser
