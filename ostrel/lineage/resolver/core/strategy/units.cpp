// The strategy units compiled into this build, one per strategy module.
#include "ostrel/lineage/resolver/core/strategy/clickhouse.hpp"
#include "ostrel/lineage/resolver/core/strategy/gaussdb.hpp"
#include "ostrel/lineage/resolver/core/strategy/hive.hpp"
#include "ostrel/lineage/resolver/core/strategy/mysql.hpp"
#include "ostrel/lineage/resolver/core/strategy/oracle.hpp"
#include "ostrel/lineage/resolver/core/strategy/postgresql.hpp"
#include "ostrel/lineage/resolver/core/strategy/registry.hpp"
#include "ostrel/lineage/resolver/core/strategy/tsql.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Wraps strategy S as a unit in two lazy steps: running the unit's callable lists one class entry,
// and running that entry's factory creates a new const S. Building the list of units therefore
// constructs no strategy.
template <class S>
StrategyUnit unit(std::string module_name, std::string class_name) {
  return {
      std::move(module_name), [class_name = std::move(class_name)] {
        // The name is copied out of the closure, not moved, so a repeated call lists the same
        // class again.
        return std::vector<StrategyClass>{{class_name, [] { return std::make_shared<const S>(); }}};
      }};
}

}  // namespace

// The compiler does not check the two strings against the template argument; keep all three in
// step when adding an entry.
std::vector<StrategyUnit> strategy_units() {
  return {
      unit<ClickHouseStrategy>("clickhouse", "ClickHouseStrategy"),
      unit<GaussDBStrategy>("gaussdb", "GaussDBStrategy"),
      unit<HiveStrategy>("hive", "HiveStrategy"),
      unit<MySQLStrategy>("mysql", "MySQLStrategy"),
      unit<OracleStrategy>("oracle", "OracleStrategy"),
      unit<PostgreSQLStrategy>("postgresql", "PostgreSQLStrategy"),
      unit<TSQLStrategy>("tsql", "TSQLStrategy"),
  };
}

}  // namespace ostrel::lineage::resolver
