/*
 * Maps the name of an adapter unit to the factories of the adapter classes in it. The table is
 * built on the first call and then only read, so callers share one copy. It holds addresses of
 * factories, so a lookup constructs no adapter. A new unit needs both its include and a row in the
 * table.
 */
#include "ostrel/lineage/parser/adapter_units.hpp"

#include <map>
#include <string>

#include "ostrel/lineage/parser/clickhouse.hpp"
#include "ostrel/lineage/parser/dameng.hpp"
#include "ostrel/lineage/parser/db2.hpp"
#include "ostrel/lineage/parser/doris.hpp"
#include "ostrel/lineage/parser/duckdb.hpp"
#include "ostrel/lineage/parser/gbase.hpp"
#include "ostrel/lineage/parser/highgo.hpp"
#include "ostrel/lineage/parser/hive.hpp"
#include "ostrel/lineage/parser/informix.hpp"
#include "ostrel/lineage/parser/kingbase.hpp"
#include "ostrel/lineage/parser/mysql.hpp"
#include "ostrel/lineage/parser/oceanbase.hpp"
#include "ostrel/lineage/parser/oracle.hpp"
#include "ostrel/lineage/parser/oscar.hpp"
#include "ostrel/lineage/parser/postgresql.hpp"
#include "ostrel/lineage/parser/presto.hpp"
#include "ostrel/lineage/parser/redshift.hpp"
#include "ostrel/lineage/parser/saphana.hpp"
#include "ostrel/lineage/parser/spark.hpp"
#include "ostrel/lineage/parser/sqlite.hpp"
#include "ostrel/lineage/parser/starrocks.hpp"
#include "ostrel/lineage/parser/sybase.hpp"
#include "ostrel/lineage/parser/teradata.hpp"
#include "ostrel/lineage/parser/tsql.hpp"

namespace ostrel::lineage::parser {

// Names match exactly, case included, and a unit is not the same as a dialect: the Trino adapter
// is listed under "presto", so asking for "trino" gives null. Each row has at least one factory,
// so a result that is not null is never an empty list.
const std::vector<AdapterFactory>* find_adapter_unit(std::string_view name) {
  // Classes of a unit in definition order: that is the order they are registered in.
  static const std::map<std::string, std::vector<AdapterFactory>, std::less<>> kUnits = {
      {"clickhouse", {&make_adapter<ClickHouseAdapter>}},
      {"dameng", {&make_adapter<DamengAdapter>}},
      {"db2", {&make_adapter<DB2Adapter>}},
      {"doris", {&make_adapter<DorisAdapter>}},
      {"duckdb", {&make_adapter<DuckDBAdapter>}},
      {"gbase", {&make_adapter<GBaseAdapter>}},
      {"highgo", {&make_adapter<HighGoAdapter>}},
      {"hive", {&make_adapter<HiveAdapter>}},
      {"informix", {&make_adapter<InformixAdapter>}},
      {"kingbase", {&make_adapter<KingbaseAdapter>}},
      {"mysql", {&make_adapter<MySQLAdapter>}},
      {"oceanbase", {&make_adapter<OceanBaseMySQLAdapter>, &make_adapter<OceanBaseOracleAdapter>}},
      {"oracle", {&make_adapter<OracleAdapter>}},
      {"oscar", {&make_adapter<OscarAdapter>}},
      {"postgresql", {&make_adapter<PostgreSQLAdapter>}},
      {"presto", {&make_adapter<PrestoAdapter>, &make_adapter<TrinoAdapter>}},
      {"redshift", {&make_adapter<RedshiftAdapter>}},
      {"saphana", {&make_adapter<SAPHanaAdapter>}},
      {"spark", {&make_adapter<SparkAdapter>}},
      {"sqlite", {&make_adapter<SQLiteAdapter>}},
      {"starrocks", {&make_adapter<StarRocksAdapter>}},
      {"sybase", {&make_adapter<SybaseAdapter>}},
      {"teradata", {&make_adapter<TeradataAdapter>}},
      {"tsql", {&make_adapter<TSQLAdapter>}},
  };
  // The transparent std::less<> in the map's type lets find compare the string_view with the keys
  // directly, without building a std::string.
  auto it = kUnits.find(name);
  // Points into the static map, so the caller does not own the list and may keep the pointer while
  // the program runs.
  return it == kUnits.end() ? nullptr : &it->second;
}

}  // namespace ostrel::lineage::parser
