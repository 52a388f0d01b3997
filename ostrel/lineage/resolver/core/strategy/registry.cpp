/*
 * Maps dialect names to shared strategy objects. The first lookup or listing runs discovery under
 * the table's lock: units load in module-name order, their classes are built in class-name order,
 * and each strategy is filed under its grammar and a key cut from its class name. Lookups try the
 * keys, then the aliases, and get() ends with a fallback. Standard exceptions during discovery are
 * logged, not passed on, so a lookup still answers from what was filed.
 */
#include "ostrel/lineage/resolver/core/strategy/registry.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::resolver {

FallbackStrategy::FallbackStrategy(std::string dialect_name)
    : dialect_name_(std::move(dialect_name)) {}

std::string FallbackStrategy::normalize_identifier(std::string_view name) const {
  return text::lower(name);
}

sqlkit::ParseResult FallbackStrategy::parse_expression(std::string_view sql) const {
  return sqlkit::parse_one(sql);
}

std::vector<sqlkit::Token> FallbackStrategy::tokenize_body(std::string_view body) const {
  return sqlkit::Dialect::get_or_raise("").tokenize(body);
}

bool FallbackStrategy::supports_lateral_view() const {
  return text::lower(dialect_name_) == "spark";
}

std::optional<EdgeType> FallbackStrategy::classify_aggregate(std::string_view func_name) const {
  return default_classify_aggregate(func_name);
}

std::optional<EdgeType> FallbackStrategy::classify_window_function(
    std::string_view func_name) const {
  // Goes through the virtual classify_aggregate, so an override in a subclass also counts for
  // window calls.
  return default_classify_window_function(
      func_name, [this](std::string_view name) { return classify_aggregate(name); });
}

StrategyTable::StrategyTable(std::vector<StrategyUnit> units) : units_(std::move(units)) {}

StrategyPtr StrategyTable::get(std::string_view dialect) {
  // The fallback is not stored: two calls for "db2" return two objects.
  if (StrategyPtr found = find(dialect)) return found;
  return std::make_shared<const FallbackStrategy>(std::string(dialect));
}

StrategyPtr StrategyTable::find(std::string_view dialect) {
  std::lock_guard lock(mutex_);
  // Needs mutex_ held by the caller; it must not lock again, as std::mutex is not recursive.
  _discover();
  std::string key = text::lower(dialect);
  if (const StrategyPtr* exact = strategies_.find(key)) return *exact;
  for (const auto& [name, strategy] : strategies_) {
    for (const std::string& alias : strategy->aliases()) {
      if (text::lower(alias) == key) return strategy;
    }
  }
  return nullptr;
}

void StrategyTable::register_(std::string_view name, StrategyPtr strategy) {
  std::lock_guard lock(mutex_);
  strategies_.insert_or_assign(text::lower(name), std::move(strategy));
}

std::vector<std::string> StrategyTable::list_all() {
  std::lock_guard lock(mutex_);
  _discover();
  std::vector<std::string> keys;
  for (const auto& [key, strategy] : strategies_) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

void StrategyTable::reset() {
  std::lock_guard lock(mutex_);
  strategies_ = {};
  initialized_ = false;
}

void StrategyTable::_discover() {
  if (initialized_) return;
  // Set before the work, so a discovery that fails is not tried again until reset().
  initialized_ = true;
  try {
    std::vector<const StrategyUnit*> ordered;
    for (const StrategyUnit& unit : units_) ordered.push_back(&unit);
    std::sort(ordered.begin(), ordered.end(), [](const StrategyUnit* a, const StrategyUnit* b) {
      return a->module_name < b->module_name;
    });
    for (const StrategyUnit* unit : ordered) {
      std::vector<StrategyClass> classes;
      try {
        classes = unit->load();
      } catch (const StrategyUnitLoadError& error) {
        // Its dialect then runs on fallback answers, which is worth an operator's attention.
        spdlog::error("StrategyRegistry: skipped {} ({})", unit->module_name, error.what());
        // Only a load error skips a single unit; another exception leaves the loop, and the units
        // after it are not loaded.
        continue;
      }
      _register_from_module(*unit, std::move(classes));
    }
  } catch (const std::exception& error) {
    spdlog::debug("StrategyRegistry: discovery failed ({})", error.what());
  }
}

void StrategyTable::_register_from_module(const StrategyUnit& unit,
                                          std::vector<StrategyClass> classes) {
  std::sort(classes.begin(), classes.end(), [](const StrategyClass& a, const StrategyClass& b) {
    return a.class_name < b.class_name;
  });
  for (const StrategyClass& cls : classes) {
    try {
      StrategyPtr strategy = cls.factory();
      std::string name = text::lower(strategy->grammar());
      strategies_.insert_or_assign(name, strategy);
      // OracleStrategy with grammar "customoracle" is filed as "customoracle" and "oracle". A
      // class name made up of nothing but "strategy" leaves an empty key, which is not filed.
      std::string class_key = text::replace(text::lower(cls.class_name), "strategy", "");
      if (!class_key.empty() && class_key != name) {
        strategies_.insert_or_assign(class_key, strategy);
      }
    } catch (const std::exception& error) {
      // Caught per class, so the unit's remaining classes are still registered.
      spdlog::error("StrategyRegistry: skipped {} ({})", unit.module_name, error.what());
    }
  }
}

StrategyTable& StrategyRegistry::table() {
  static StrategyTable instance(strategy_units());
  return instance;
}

}  // namespace ostrel::lineage::resolver
