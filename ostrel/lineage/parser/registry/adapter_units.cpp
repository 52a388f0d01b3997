/*
 * Maps the name of an engine family to factories for its adapter classes. The table holds function
 * pointers, so looking a unit up creates no adapter; calling a factory makes a new shared one. The
 * key is the unit's name, which can differ from the name its adapter reports: the unit
 * "postgresql" makes the adapter "postgres", and "saphana" makes "hana". A new engine needs its
 * include and its entry here, and its unit name in ADAPTER_MODULES for the unit tests to reach it.
 */
#include "ostrel/lineage/parser/registry/adapter_units.hpp"

#include <map>
#include <string>

#include "ostrel/lineage/parser/dialects/clickhouse/adapter.hpp"
#include "ostrel/lineage/parser/dialects/dameng/adapter.hpp"
#include "ostrel/lineage/parser/dialects/db2/adapter.hpp"
#include "ostrel/lineage/parser/dialects/doris/adapter.hpp"
#include "ostrel/lineage/parser/dialects/duckdb/adapter.hpp"
#include "ostrel/lineage/parser/dialects/gbase/adapter.hpp"
#include "ostrel/lineage/parser/dialects/highgo/adapter.hpp"
#include "ostrel/lineage/parser/dialects/hive/adapter.hpp"
#include "ostrel/lineage/parser/dialects/informix/adapter.hpp"
#include "ostrel/lineage/parser/dialects/kingbase/adapter.hpp"
#include "ostrel/lineage/parser/dialects/mysql/adapter.hpp"
#include "ostrel/lineage/parser/dialects/oceanbase/adapter.hpp"
#include "ostrel/lineage/parser/dialects/oracle/adapter.hpp"
#include "ostrel/lineage/parser/dialects/oscar/adapter.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/adapter.hpp"
#include "ostrel/lineage/parser/dialects/presto/adapter.hpp"
#include "ostrel/lineage/parser/dialects/redshift/adapter.hpp"
#include "ostrel/lineage/parser/dialects/saphana/adapter.hpp"
#include "ostrel/lineage/parser/dialects/spark/adapter.hpp"
#include "ostrel/lineage/parser/dialects/sqlite/adapter.hpp"
#include "ostrel/lineage/parser/dialects/starrocks/adapter.hpp"
#include "ostrel/lineage/parser/dialects/sybase/adapter.hpp"
#include "ostrel/lineage/parser/dialects/teradata/adapter.hpp"
#include "ostrel/lineage/parser/dialects/tsql/adapter.hpp"

namespace ostrel::lineage::parser {

// The table is built on the first call and not changed afterwards, so a returned pointer stays
// valid until the program's static objects are destroyed, and threads can read it without a lock.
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
  // The transparent std::less<> lets the string_view be compared with the keys without making a
  // std::string. The match is exact, case included.
  auto it = kUnits.find(name);
  return it == kUnits.end() ? nullptr : &it->second;
}

}  // namespace ostrel::lineage::parser
