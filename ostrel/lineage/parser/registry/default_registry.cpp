// The process-wide dialect registry: built once, under a lock, from the compiled-in adapter
// units and the standard dialects, and read-only afterwards.
#include <mutex>

#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::parser {
namespace {

// Collects for the whole process and is not emptied by reset_default_registry, so a rebuilt
// registry adds its warnings after the earlier ones.
struct LoadWarnings {
  std::mutex mutex;
  std::vector<std::string> lines;
};

LoadWarnings& load_warnings() {
  static LoadWarnings instance;
  return instance;
}

void warn_unit_failed(std::string_view unit, std::string_view error) {
  std::string line = "Could not load adapter from ostrel.lineage.parser.";
  line.append(unit).append(": ").append(error);
  std::lock_guard lock(load_warnings().mutex);
  load_warnings().lines.push_back(std::move(line));
}

struct DefaultRegistry {
  std::mutex mutex;
  std::shared_ptr<const DialectRegistry> registry;
};

DefaultRegistry& default_registry() {
  static DefaultRegistry instance;
  return instance;
}

}  // namespace

// Order matters: register_ replaces the earlier holder of an alias, so a later unit wins a shared
// one.
const std::array<std::string_view, 24> ADAPTER_MODULES = {
    "clickhouse", "dameng",   "db2",   "doris",     "duckdb",    "gbase",  "highgo",     "hive",
    "informix",   "kingbase", "mysql", "oceanbase", "oracle",    "oscar",  "postgresql", "presto",
    "redshift",   "saphana",  "spark", "sqlite",    "starrocks", "sybase", "teradata",   "tsql"};

void load_adapter_units(DialectRegistry& reg, std::span<const std::string_view> unit_names,
                        const AdapterUnitLookup& lookup) {
  for (std::string_view unit : unit_names) {
    const std::vector<AdapterFactory>* classes = lookup(unit);
    // Null means that there is no such unit; an empty list is a unit that registers nothing and
    // gives no warning.
    if (classes == nullptr) {
      std::string error = "No module named 'ostrel.lineage.parser.";
      error.append(unit).append("'");
      warn_unit_failed(unit, error);
      continue;
    }
    // The try surrounds the whole unit, so the first factory that throws ends it: the unit's later
    // factories are not run, but the next unit is.
    try {
      for (AdapterFactory make : *classes) reg.register_(make());
    } catch (const std::exception& error) {
      warn_unit_failed(unit, error.what());
    }
  }
}

std::shared_ptr<const DialectRegistry> get_default_registry() {
  DefaultRegistry& cache = default_registry();
  // Held through the whole build, so nothing called from here may ask for or reset the default
  // registry: the mutex is not recursive.
  std::lock_guard lock(cache.mutex);
  if (cache.registry) return cache.registry;
  auto reg = std::make_shared<DialectRegistry>();
  load_adapter_units(*reg, ADAPTER_MODULES, &find_adapter_unit);
  // Comes after the units because it skips canonical names that are already keys.
  register_standard_dialects(*reg);
  // Stored last, so a build that throws leaves the cache empty and the next caller starts again.
  cache.registry = std::move(reg);
  return cache.registry;
}

void reset_default_registry() {
  DefaultRegistry& cache = default_registry();
  std::lock_guard lock(cache.mutex);
  cache.registry.reset();
}

std::vector<std::string> adapter_load_warnings() {
  std::lock_guard lock(load_warnings().mutex);
  return load_warnings().lines;
}

}  // namespace ostrel::lineage::parser
