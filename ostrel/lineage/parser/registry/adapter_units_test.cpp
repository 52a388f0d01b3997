/*
 * Checks the built adapters against a table written out by hand. The same rows are walked against
 * the factories, the default registry and the parser, so a change to a name, alias, base dialect
 * or registration order has to be made in the table too. Tests that depend on a freshly built
 * registry reset it first; the others take the default one as they find it.
 */
#include "ostrel/lineage/parser/registry/adapter_units.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

#include "ostrel/lineage/parser/dialects/hive/grammar.hpp"
#include "ostrel/lineage/parser/dialects/spark/grammar.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser {
namespace {

// One row stands for one adapter class, so a unit with two classes, such as presto, has two rows
// next to each other.
struct CatalogueRow {
  const char* unit;
  std::string name;
  std::vector<std::string> aliases;
  std::string base_dialect;
};

// The whole vocabulary of accepted dialect names, in registration order.
const std::vector<CatalogueRow>& catalogue() {
  static const std::vector<CatalogueRow> rows = {
      {"clickhouse", "clickhouse", {"clickhouse", "ch"}, "customclickhouse"},
      {"dameng", "dameng", {"dameng", "dm", "dm7", "dm8"}, "customoracle"},
      {"db2", "db2", {"db2", "ibm db2"}, "db2"},
      {"doris", "doris", {"doris", "apachedoris"}, "doris"},
      {"duckdb", "duckdb", {"duckdb"}, "customduckdb"},
      {"gbase", "gbase", {"gbase", "gbase8s", "gbase8a"}, "mysql"},
      {"highgo", "highgo", {"highgo"}, "postgres"},
      {"hive", "hive", {"hive", "hiveql"}, "hive"},
      {"informix", "informix", {"informix", "ibm informix"}, "informix"},
      {"kingbase", "kingbase", {"kingbase", "kingbasees", "kes"}, "postgres"},
      {"mysql", "mysql", {"mysql", "tidb", "mariadb"}, "custommysql"},
      {"oceanbase", "oceanbase", {"oceanbase", "ob", "oceanbase_mysql"}, "mysql"},
      {"oceanbase", "oceanbase_oracle", {"oceanbase_oracle"}, "customoracle"},
      {"oracle", "oracle", {"oracle", "oracledb"}, "customoracle"},
      {"oscar", "oscar", {"oscar", "shentong"}, "postgres"},
      {"postgresql", "postgres", {"postgres", "postgresql", "pg", "opengauss"}, "custompostgres"},
      {"presto", "presto", {"presto", "prestodb", "prestosql"}, "presto"},
      {"presto", "trino", {"trino"}, "trino"},
      {"redshift", "redshift", {"redshift", "amazon redshift"}, "redshift"},
      {"saphana", "hana", {"hana", "saphana", "sap hana"}, "saphana"},
      {"spark", "spark", {"spark", "sparksql", "databricks", "delta"}, "spark"},
      {"sqlite", "sqlite", {"sqlite", "sqlite3"}, "sqlite"},
      {"starrocks", "starrocks", {"starrocks"}, "starrocks"},
      {"sybase", "sybase", {"sybase", "ase"}, "customtsql"},
      {"teradata", "teradata", {"teradata", "td"}, "teradata"},
      {"tsql", "tsql", {"tsql", "sqlserver", "mssql", "sql server"}, "customtsql"},
  };
  return rows;
}

TEST(AdapterUnits, EveryUnitIsBuiltWithItsClassesInOrder) {
  // A single iterator runs through the rows while the loops go over units and classes, so a class
  // that is missing, added or out of order puts the following rows out of step.
  std::vector<CatalogueRow>::const_iterator row = catalogue().begin();
  for (std::string_view unit : ADAPTER_MODULES) {
    const std::vector<AdapterFactory>* classes = find_adapter_unit(unit);
    ASSERT_NE(classes, nullptr) << unit;
    for (AdapterFactory make : *classes) {
      // Stops before the row is read, since a class beyond the table would otherwise dereference
      // the end.
      ASSERT_NE(row, catalogue().end());
      EXPECT_EQ(row->unit, unit);
      auto adapter = make();
      EXPECT_EQ(adapter->name(), row->name);
      EXPECT_EQ(adapter->aliases(), row->aliases);
      EXPECT_EQ(adapter->base_dialect(), row->base_dialect) << row->name;
      ++row;
    }
  }
  // Rows left over mean that a class at the end of the list was not built.
  EXPECT_EQ(row, catalogue().end());
}

TEST(AdapterUnits, DefaultRegistryHasEveryNameWithNoLoadWarning) {
  reset_default_registry();
  // Compared as a difference, because warnings from earlier tests may already be recorded.
  std::size_t before = adapter_load_warnings().size();
  auto reg = get_default_registry();
  EXPECT_EQ(adapter_load_warnings().size(), before);
  EXPECT_EQ(reg->canonical_names().size(), 26u);
  // Counts accepted names, aliases included: the 26 rows above list 61 aliases, and each adapter's
  // own name is among them.
  EXPECT_EQ(reg->available().size(), 61u);
  for (const CatalogueRow& row : catalogue()) {
    for (const std::string& alias : row.aliases) {
      EXPECT_EQ(reg->get(alias)->name(), row.name) << alias;
      // Compares the pointers, so both spellings must lead to one shared adapter and not just to
      // equal ones.
      EXPECT_EQ(reg->get(text::upper(alias)), reg->get(alias)) << alias;
      // No standard row stands in for a built adapter.
      EXPECT_EQ(dynamic_cast<const StandardAdapter*>(reg->get(alias).get()), nullptr) << alias;
    }
  }
}

TEST(AdapterUnits, BuildingTheRegistryFilesTheSystemsHiveAndSpark) {
  // Building the registry creates the adapters, and the dialects looked up below must be in place
  // afterwards.
  reset_default_registry();
  get_default_registry();
  // The type is checked and not just the key, since a different class filed under "hive" would
  // satisfy a plain lookup.
  EXPECT_NE(dynamic_cast<const dialects::Hive*>(&sqlkit::Dialect::get_or_raise("hive")), nullptr);
  EXPECT_NE(dynamic_cast<const dialects::Spark*>(&sqlkit::Dialect::get_or_raise("spark")), nullptr);
  for (std::string_view key :
       {"db2", "informix", "saphana", "customtsql", "customoracle", "custompostgres", "redshift"}) {
    EXPECT_NE(sqlkit::Dialect::get(key), nullptr) << key;
  }
}

TEST(AdapterUnits, LookupFoldsCaseButNothingElse) {
  auto reg = get_default_registry();
  const std::vector<std::pair<std::string, std::string>> found = {
      {"ClickHouse", "clickhouse"},
      {"CH", "clickhouse"},
      {"SQL Server", "tsql"},
      {"MSSQL", "tsql"},
      {"PostgreSQL", "postgres"},
      {"openGauss", "postgres"},
      {"SAP HANA", "hana"},
      {"IBM DB2", "db2"},
      {"Amazon Redshift", "redshift"},
      {"OB", "oceanbase"},
      {"TiDB", "mysql"},
      {"Databricks", "spark"},
  };
  for (const auto& [alias, name] : found) EXPECT_EQ(reg->get(alias)->name(), name) << alias;
  // Blanks are neither trimmed nor merged: "sql  server" has two and is refused. "auto" is
  // accepted by parse() but is no adapter, so get() throws for it.
  for (std::string_view missing : {"sql  server", " mysql", "auto", "AUTO", "gaussdb"}) {
    EXPECT_THROW(reg->get(missing), MissingKey) << missing;
  }
  // Adapters that share a unit are still separate objects.
  EXPECT_NE(reg->get("presto"), reg->get("trino"));
  EXPECT_NE(reg->get("oceanbase"), reg->get("oceanbase_oracle"));
}

TEST(AdapterUnits, EveryAdapterParsesAPlainQueryWithItsGrammar) {
  auto reg = get_default_registry();
  for (const CatalogueRow& row : catalogue()) {
    // The last alias is used so that the result must translate it back: "delta" has to report
    // "spark".
    NormalizedAST ast = reg->parse("SELECT a FROM t", row.aliases.back());
    EXPECT_EQ(ast.dialect, row.name);
    EXPECT_EQ(ast.statements.size(), 1u) << row.name;
    EXPECT_TRUE(ast.warnings.empty()) << row.name;
  }
}

TEST(AdapterUnits, PlainAdaptersParseUnchangedUnderTheirNames) {
  auto reg = get_default_registry();
  const std::string sql = "SELECT a, b FROM t WHERE a > 1";
  for (std::string_view alias : {"CH", "GBase8a", "HighGo", "HiveQL", "KES", "ShenTong",
                                 "PrestoSQL", "Trino", "Delta", "StarRocks"}) {
    NormalizedAST ast = reg->parse(sql, alias);
    EXPECT_EQ(ast.dialect, reg->get(alias)->name());
    EXPECT_EQ(ast.raw_sql, sql);
    ASSERT_EQ(ast.statements.size(), 1u) << alias;
    // The message is evaluated just when the check fails, that is when there is a first warning,
    // so front() is not called on an empty list.
    EXPECT_TRUE(ast.warnings.empty()) << alias << ": " << ast.warnings.front().message;
    // These adapters must hand this query on as it is.
    EXPECT_EQ(reg->get(alias)->preprocess_sql(sql), sql);
    EXPECT_TRUE(ast.extra.empty()) << alias;
  }
}

TEST(AdapterUnits, AutoDetectChoosesAmongTheCatalogue) {
  auto reg = get_default_registry();
  NormalizedAST ast = reg->parse("SELECT TOP 5 name FROM dbo.users", "auto");
  // Which dialect wins for TOP 5 is left open; the test asks that the choice be a name the
  // registry knows, and not "auto".
  EXPECT_FALSE(ast.dialect.empty());
  EXPECT_TRUE(reg->has_key(ast.dialect));
}

}  // namespace
}  // namespace ostrel::lineage::parser
