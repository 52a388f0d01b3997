/*
 * Tests the strategy tables at two levels. The StrategyRegistry tests use the process-wide table
 * with the units of the build and reset it where they need a first lookup; the StrategyTable tests
 * build private tables from made-up units, so that order, failures and load counts can be set
 * exactly. Log output is checked by swapping the default logger for the length of a test.
 * Strategies are mostly compared by pointer, which tells a shared object from one that merely
 * gives equal answers.
 */
#include "ostrel/lineage/resolver/core/strategy/registry.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <thread>

#include "ostrel/lineage/resolver/core/strategy/oracle.hpp"
#include "ostrel/lineage/resolver/core/strategy/postgresql.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::ElementsAre;

// Captures what the root logger receives while it lives, as "level message" lines.
class CapturedLog {
 public:
  // Keeps the last 32 messages; a test that logs more would lose the oldest ones.
  CapturedLog() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(32)) {
    previous_ = spdlog::default_logger();
    auto logger = std::make_shared<spdlog::logger>("", sink_);
    logger->set_pattern("%l %v");
    // Trace level lets debug messages through, which the test of an aborted discovery relies on.
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
  }
  // Puts the earlier logger back even when an assertion returns early, so later tests do not write
  // into this sink.
  ~CapturedLog() { spdlog::set_default_logger(previous_); }
  std::vector<std::string> lines() const {
    std::vector<std::string> lines = sink_->last_formatted();
    for (std::string& line : lines) {
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    }
    return lines;
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  std::shared_ptr<spdlog::logger> previous_;
};

// A strategy whose grammar and aliases the test picks, and with them the keys it is filed and
// found under.
class NamedStrategy : public DialectStrategy {
 public:
  explicit NamedStrategy(std::string dialect, std::vector<std::string> aliases = {})
      : dialect_(std::move(dialect)), aliases_(std::move(aliases)) {}
  std::string grammar() const override { return dialect_; }
  CaseFolding case_folding() const override { return CaseFolding::LOWER; }
  std::vector<std::string> aliases() const override { return aliases_; }

 private:
  std::string dialect_;
  std::vector<std::string> aliases_;
};

// The loader returns a copy of its classes, so a unit can be loaded again after a reset. The
// counter is held by pointer and must outlive the unit.
StrategyUnit unit_of(std::string module, std::vector<StrategyClass> classes,
                     std::atomic<int>* loads = nullptr) {
  return {std::move(module), [classes = std::move(classes), loads] {
            if (loads != nullptr) ++*loads;
            return classes;
          }};
}

// Each factory call makes a new object, so pointer comparisons show which store a key holds.
StrategyClass class_of(std::string class_name, std::string dialect) {
  return {std::move(class_name),
          [dialect = std::move(dialect)] { return std::make_shared<NamedStrategy>(dialect); }};
}

// Seven strategies give twelve keys: hive and clickhouse have a class key equal to their grammar
// and are filed once, the other five twice.
TEST(StrategyRegistry, TheBuildsUnitsGiveTwelveKeys) {
  // The table is shared by the whole process, so entries left by earlier tests are dropped first.
  StrategyRegistry::reset();
  EXPECT_THAT(
      StrategyRegistry::list_all(),
      ElementsAre("clickhouse", "customgaussdb", "custommysql", "customoracle", "customtsql",
                  "gaussdb", "hive", "mysql", "oracle", "postgres", "postgresql", "tsql"));
  StrategyPtr oracle = StrategyRegistry::get("ORACLE");
  EXPECT_NE(dynamic_cast<const OracleStrategy*>(oracle.get()), nullptr);
  EXPECT_EQ(StrategyRegistry::get("customoracle"), oracle);
  EXPECT_EQ(StrategyRegistry::get("PostgreSQL"), StrategyRegistry::get("postgres"));
  EXPECT_EQ(StrategyRegistry::get("GaussDB"), StrategyRegistry::get("customgaussdb"));
  EXPECT_EQ(StrategyRegistry::get("TSQL"), StrategyRegistry::get("customtsql"));
  EXPECT_EQ(StrategyRegistry::get("mysql"), StrategyRegistry::get("custommysql"));
  // The PostgreSQL adapter's grammar key is an alias.
  EXPECT_EQ(StrategyRegistry::get("CustomPostgres"), StrategyRegistry::get("postgres"));
  EXPECT_EQ(StrategyRegistry::find("custompostgres"), StrategyRegistry::get("postgres"));
  // find() reports an unknown name as null, where get() would return a fallback.
  EXPECT_EQ(StrategyRegistry::find("db2"), nullptr);

  // A run keeps its strategy across a reset; the next lookup makes a new one.
  StrategyRegistry::reset();
  StrategyPtr after = StrategyRegistry::get("oracle");
  // The old strategy is still held here, so the new one cannot reuse its address and the
  // comparison is reliable.
  EXPECT_NE(after, oracle);
  EXPECT_EQ(oracle->grammar(), "customoracle");
}

TEST(StrategyRegistry, ConcurrentFirstLookupsSeeTheWholeTable) {
  StrategyRegistry::reset();
  std::atomic<int> complete = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      bool found = dynamic_cast<const OracleStrategy*>(StrategyRegistry::get("oracle").get());
      // A thread that got in while the table was half filled would count fewer than 12 keys.
      if (found && StrategyRegistry::list_all().size() == 12) ++complete;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(complete, 8);
}

TEST(StrategyRegistry, UnknownNamesGetTheirOwnFallback) {
  // Names are not trimmed, so the leading space is enough to miss the "oracle" key.
  StrategyPtr padded = StrategyRegistry::get(" oracle");
  ASSERT_NE(dynamic_cast<const FallbackStrategy*>(padded.get()), nullptr);
  EXPECT_EQ(padded->grammar(), " oracle");
  StrategyPtr spark = StrategyRegistry::get("Spark");
  ASSERT_NE(dynamic_cast<const FallbackStrategy*>(spark.get()), nullptr);
  // The fallback keeps the spelling it was asked with, though its Spark test ignores case.
  EXPECT_EQ(spark->grammar(), "Spark");
  EXPECT_TRUE(spark->supports_lateral_view());
  EXPECT_FALSE(StrategyRegistry::get("")->supports_lateral_view());
  EXPECT_EQ(StrategyRegistry::get("")->grammar(), "");
  EXPECT_NE(StrategyRegistry::get("db2"), StrategyRegistry::get("db2"));
}

TEST(FallbackStrategy, NeutralAnswers) {
  FallbackStrategy fallback;
  EXPECT_EQ(fallback.grammar(), "unknown");
  EXPECT_EQ(fallback.case_folding(), CaseFolding::INSENSITIVE);
  EXPECT_EQ(fallback.normalize_identifier("\"MiXed\""), "\"mixed\"");
  EXPECT_EQ(fallback.classify_aggregate("sum"), EdgeType::AGGREGATION);
  EXPECT_EQ(fallback.classify_aggregate("UPPER"), std::nullopt);
  EXPECT_EQ(fallback.classify_window_function("ROW_NUMBER"), EdgeType::TRANSFORM);
  // LISTAGG is not settled as a window function, so the answer comes from the aggregate
  // classification.
  EXPECT_EQ(fallback.classify_window_function("LISTAGG"), EdgeType::AGGREGATION);
  EXPECT_TRUE(fallback.supports_select_without_from());
  EXPECT_FALSE(fallback.supports_hierarchical_query() || fallback.supports_lateral_view() ||
               fallback.supports_array_join() || fallback.supports_cross_apply() ||
               fallback.supports_returning() || fallback.supports_bulk_collect());
  EXPECT_FALSE(fallback.is_builtin("ROWNUM") || fallback.is_virtual_table("DUAL"));
  EXPECT_EQ(fallback.param_naming_convention(), "$");
  // A name that is no parser dialect still parses and tokenizes, generically.
  FallbackStrategy db2("db2");
  EXPECT_NO_THROW(db2.parse_expression("a + 1"));
  // The three tokens are a, the semicolon and b.
  EXPECT_EQ(db2.tokenize_body("a; b").size(), 3u);
}

// Four classes, five keys. Same is filed once because both its keys agree, and StrategyStrategy
// only under its grammar because its class key is empty.
TEST(StrategyTable, KeysFromDialectAndClassNameLaterStoresWinning) {
  StrategyTable table({
      unit_of("b_unit", {class_of("ZedStrategy", "shared"), class_of("AlphaStrategy", "shared")}),
      unit_of("a_unit", {class_of("StrategyStrategy", "only"), class_of("Same", "same")}),
  });
  EXPECT_THAT(table.list_all(), ElementsAre("alpha", "only", "same", "shared", "zed"));
  // Classes in ascending name order within a unit: Zed's store comes last.
  EXPECT_EQ(table.get("shared"), table.get("zed"));
}

// Registering does not start discovery, so an early entry under "oracle" is replaced when the
// first lookup files OracleStrategy. The same call after that lookup replaces the discovered one.
TEST(StrategyTable, RegisterBeforeDiscoveryIsOverwrittenAfterItStays) {
  auto mine = std::make_shared<NamedStrategy>("mine");
  StrategyTable table({unit_of("u", {class_of("OracleStrategy", "customoracle")})});
  table.register_("Oracle", mine);
  EXPECT_NE(table.get("oracle"), mine);
  table.register_("MiXed", mine);
  table.register_("oracle", mine);
  EXPECT_EQ(table.get("MIXED"), mine);
  EXPECT_EQ(table.get("oracle"), mine);
  table.reset();
  // After the reset "mixed" is unknown again, so the answer is a fallback that calls itself
  // "mixed".
  EXPECT_NE(table.get("mixed")->grammar(), "mine");
}

// With no units, discovery adds nothing, and "alt" can only be found through the alias "ALT",
// compared in lower case.
TEST(StrategyTable, AliasesAreConsultedWhenNoKeyMatches) {
  StrategyTable table({});
  auto aliased = std::make_shared<NamedStrategy>("main", std::vector<std::string>{"ALT"});
  table.register_("main", aliased);
  EXPECT_EQ(table.get("alt"), aliased);
}

TEST(StrategyTable, EightThreadsSeeOneDiscoveryAndTheWholeTable) {
  std::atomic<int> loads = 0;
  std::vector<StrategyUnit> units;
  for (int i = 0; i < 20; ++i) {
    // Numbers from 100 up keep the module names equally long, so they sort in the order of i and
    // d19 is filed last.
    std::string name = "d" + std::to_string(i);
    units.push_back(unit_of("unit" + std::to_string(100 + i), {class_of(name, name)}, &loads));
  }
  StrategyTable table(std::move(units));
  std::atomic<int> complete = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      bool all = true;
      // Asks for the last strategy first: a thread let in during discovery would most likely miss
      // it and get a fallback.
      for (int i = 19; i >= 0; --i) {
        StrategyPtr found = table.get("d" + std::to_string(i));
        all &= dynamic_cast<const FallbackStrategy*>(found.get()) == nullptr;
      }
      if (all) ++complete;
    });
  }
  for (std::thread& thread : threads) thread.join();
  // One load for each of the 20 units; a second discovery would push the count higher.
  EXPECT_EQ(loads, 20);
  EXPECT_EQ(complete, 8);
}

TEST(StrategyTable, AUnitThatCannotLoadIsSkippedLoudlyAndDiscoveryGoesOn) {
  CapturedLog log;
  StrategyTable table({
      {"broken",
       []() -> std::vector<StrategyClass> { throw StrategyUnitLoadError("grammar missing"); }},
      unit_of("later", {class_of("LaterStrategy", "later")}),
  });
  EXPECT_THAT(table.list_all(), ElementsAre("later"));
  EXPECT_THAT(log.lines(), ElementsAre("error StrategyRegistry: skipped broken (grammar missing)"));
}

// AStrategy sorts first, so finding "b" proves that the loop went on after the failure.
TEST(StrategyTable, AFactoryThatThrowsIsSkippedLoudlyAndItsUnitGoesOn) {
  CapturedLog log;
  StrategyTable table({unit_of(
      "mixed", {{"AStrategy", []() -> StrategyPtr { throw std::runtime_error("no luck"); }},
                class_of("BStrategy", "b")})});
  EXPECT_THAT(table.list_all(), ElementsAre("b"));
  EXPECT_THAT(log.lines(), ElementsAre("error StrategyRegistry: skipped mixed (no luck)"));
}

// A logic_error is not a load error, so it ends the loop over units. What "a" filed stays, "c" is
// never loaded, and the message comes at debug level.
TEST(StrategyTable, AnyOtherFailureEndsDiscoveryKeepingWhatWasRegistered) {
  CapturedLog log;
  std::atomic<int> later_loads = 0;
  StrategyTable table({
      unit_of("a", {class_of("AStrategy", "a")}),
      {"b", []() -> std::vector<StrategyClass> { throw std::logic_error("bad unit"); }},
      unit_of("c", {class_of("CStrategy", "c")}, &later_loads),
  });
  EXPECT_THAT(table.list_all(), ElementsAre("a"));
  EXPECT_EQ(later_loads, 0);
  EXPECT_THAT(log.lines(), ElementsAre("debug StrategyRegistry: discovery failed (bad unit)"));
  // Discovery is not repeated until a reset.
  EXPECT_NE(dynamic_cast<const FallbackStrategy*>(table.get("c").get()), nullptr);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
