// The dialects sqlkit ships, registered under their lower-cased class names.
#include "sqlkit/dialects/clickhouse.hpp"
#include "sqlkit/dialects/databricks.hpp"
#include "sqlkit/dialects/doris.hpp"
#include "sqlkit/dialects/duckdb.hpp"
#include "sqlkit/dialects/hive.hpp"
#include "sqlkit/dialects/mysql.hpp"
#include "sqlkit/dialects/oracle.hpp"
#include "sqlkit/dialects/postgres.hpp"
#include "sqlkit/dialects/presto.hpp"
#include "sqlkit/dialects/redshift.hpp"
#include "sqlkit/dialects/registry.hpp"
#include "sqlkit/dialects/spark.hpp"
#include "sqlkit/dialects/spark2.hpp"
#include "sqlkit/dialects/sqlite.hpp"
#include "sqlkit/dialects/starrocks.hpp"
#include "sqlkit/dialects/teradata.hpp"
#include "sqlkit/dialects/trino.hpp"
#include "sqlkit/dialects/tsql.hpp"

namespace sqlkit {
namespace {

// Returns a callable that builds a new D on each call, so registering a dialect constructs
// nothing. D needs a public default constructor and must derive publicly from Dialect, because the
// unique_ptr<D> is converted to the base pointer that DialectFactory returns.
template <class D>
DialectFactory factory() {
  return [] { return std::make_unique<D>(); };
}

}  // namespace

// Adds one factory per key to the given registry. The key and the name a constructor passes to
// Dialect are separate strings, so renaming a dialect means changing both; otherwise name() would
// differ from the key it was found under.
void register_builtin_dialects(DialectRegistry& registry) {
  // The empty key matches the empty name that Dialect's default constructor passes.
  registry.add("", factory<Dialect>());
  registry.add("clickhouse", factory<ClickHouse>());
  registry.add("databricks", factory<Databricks>());
  registry.add("doris", factory<Doris>());
  registry.add("duckdb", factory<DuckDB>());
  registry.add("hive", factory<Hive>());
  registry.add("mysql", factory<MySQL>());
  registry.add("oracle", factory<Oracle>());
  registry.add("postgres", factory<Postgres>());
  registry.add("presto", factory<Presto>());
  registry.add("redshift", factory<Redshift>());
  registry.add("spark", factory<Spark>());
  registry.add("spark2", factory<Spark2>());
  registry.add("sqlite", factory<SQLite>());
  registry.add("starrocks", factory<StarRocks>());
  registry.add("teradata", factory<Teradata>());
  registry.add("trino", factory<Trino>());
  registry.add("tsql", factory<TSQL>());
}

}  // namespace sqlkit
