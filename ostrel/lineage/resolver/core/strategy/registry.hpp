#pragma once
// The process-wide table from dialect name to strategy, filled on first use from the compiled-in
// strategy units, and the fallback strategy that answers for any other name.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/resolver/core/ordered_map.hpp"
#include "ostrel/lineage/resolver/core/strategy/base.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::lineage::resolver {

// Neutral answers for a dialect without a strategy: case-insensitive names, generic parsing, no
// dialect features (Spark keeps LATERAL VIEW).
class FallbackStrategy : public StrategyInterface {
 public:
  explicit FallbackStrategy(std::string dialect_name = "unknown");

  // The name it was made for, exactly as asked.
  std::string grammar() const override { return dialect_name_; }
  CaseFolding case_folding() const override { return CaseFolding::INSENSITIVE; }
  std::string variable_prefix() const override { return ""; }
  std::string temp_table_prefix() const override { return ""; }
  bool is_builtin(std::string_view) const override { return false; }
  bool is_no_source_function(std::string_view) const override { return false; }
  // Lower-cased, quotes and all.
  std::string normalize_identifier(std::string_view name) const override;
  sqlkit::ParseResult parse_expression(std::string_view sql) const override;
  std::vector<sqlkit::Token> tokenize_body(std::string_view body) const override;
  bool supports_select_without_from() const override { return true; }
  bool is_array_subscript(const sqlkit::Expr&) const override { return false; }
  bool is_variable_reference(const sqlkit::Expr&) const override { return false; }
  bool is_temp_table(const sqlkit::Expr*) const override { return false; }
  bool is_virtual_table(std::string_view) const override { return false; }
  bool supports_hierarchical_query() const override { return false; }
  bool supports_lateral_view() const override;
  bool supports_array_join() const override { return false; }
  bool supports_cross_apply() const override { return false; }
  bool supports_returning() const override { return false; }
  bool supports_bulk_collect() const override { return false; }
  std::optional<EdgeType> classify_aggregate(std::string_view func_name) const override;
  std::optional<EdgeType> classify_window_function(std::string_view func_name) const override;
  std::string param_naming_convention() const override { return "$"; }
  bool is_return_table_function(const sqlkit::Expr&) const override { return false; }
  RoutineLanguage routine_language() const override { return RoutineLanguage::NONE; }

 private:
  std::string dialect_name_;
};

using StrategyPtr = std::shared_ptr<const StrategyInterface>;

// One concrete strategy class of a unit.
struct StrategyClass {
  std::string class_name;
  std::function<StrategyPtr()> factory;
};

// A unit cannot be loaded: something it needs is missing from this build.
class StrategyUnitLoadError : public Error {
 public:
  using Error::Error;
};

// One strategy module: its name and what loading it yields. `load` throws StrategyUnitLoadError
// when the unit cannot be loaded.
struct StrategyUnit {
  std::string module_name;
  std::function<std::vector<StrategyClass>()> load;
};

// The strategy units of this build.
std::vector<StrategyUnit> strategy_units();

// A lookup table over a list of units. One lock guards discovery and every operation, so that
// concurrent first callers wait for the whole table and discovery runs once.
class StrategyTable {
 public:
  explicit StrategyTable(std::vector<StrategyUnit> units);

  // The strategy filed under `dialect` lower-cased (no trimming), else the first whose aliases
  // hold it, else a new fallback for `dialect` as given.
  StrategyPtr get(std::string_view dialect);
  // As `get`, but null where it would hand out a fallback.
  StrategyPtr find(std::string_view dialect);
  // Files `strategy` under `name` lower-cased; discovery may replace it if it has not run.
  void register_(std::string_view name, StrategyPtr strategy);
  // Every key, ascending.
  std::vector<std::string> list_all();
  // Empty and undiscovered again; runs keep the strategies they hold.
  void reset();

 private:
  void _discover();
  void _register_from_module(const StrategyUnit& unit, std::vector<StrategyClass> classes);

  std::mutex mutex_;
  std::vector<StrategyUnit> units_;
  OrderedMap<StrategyPtr> strategies_;
  bool initialized_ = false;
};

// The one table of the process, over `strategy_units()`.
class StrategyRegistry {
 public:
  static StrategyPtr get(std::string_view dialect) { return table().get(dialect); }
  static StrategyPtr find(std::string_view dialect) { return table().find(dialect); }
  static void register_(std::string_view name, StrategyPtr strategy) {
    table().register_(name, std::move(strategy));
  }
  static std::vector<std::string> list_all() { return table().list_all(); }
  static void reset() { table().reset(); }

 private:
  static StrategyTable& table();
};

}  // namespace ostrel::lineage::resolver
